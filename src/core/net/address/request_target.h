#pragma once

#include <QString>

#include <utility>

// What a request does, as its caller knows it. The client sends each kind its own way: a read on a
// kept connection that the HTTP stack may send again; a write, the login and the refresh each at once
// on a connection of its own, a write and the login at most once (DioUtils).
enum class RequestKind {
    Read,    // changes nothing on the back end
    Write,   // changes something
    Login,   // the login: a write whose reply holds the tokens
    Refresh, // the token refresh
};

// A request's full URL and its kind, as the URL builders (Endpoints) give it. The kind has no
// default: a request written without it would become a read, the one kind that may go out twice.
struct RequestTarget
{
    RequestTarget(QString url, RequestKind kind) : url(std::move(url)), kind(kind) {}

    QString url;
    RequestKind kind;
};
