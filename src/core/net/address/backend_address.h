#pragma once

#include <QString>
#include <QUrl>

// The back end's address: scheme://host:port with no path. The client appends "/api/v1".
//
// Taken from ZORVEK_BACKEND_URL when set, else from "[backend] url=" in zorvek.ini beside the
// program, else the default. A zorvek.ini that is not a regular file (a FIFO, a folder) is not read:
// it is ignored with a line in the log.
class BackendAddress
{
public:
    static constexpr auto defaultUrl = "http://127.0.0.1:25608";
    static constexpr auto apiPrefix = "/api/v1";

    struct Resolved
    {
        QUrl origin;    // valid on success
        QString source; // where the value came from, for messages
        QString error;  // empty on success; shows no user name or password given in the address
        bool ok() const { return error.isEmpty(); }
    };

    // Checks one value; source names where it came from.
    static Resolved parse(const QString &value, const QString &source);
    // Applies the precedence: environment, then the settings file, then the default.
    static Resolved resolve(const QByteArray &environmentValue, const QString &iniPath);
    // The settings file beside the program.
    static QString defaultIniPath();

    // The largest JSON reply the client accepts, in bytes: "[backend] max_reply_mb=" of the
    // settings file (a whole number of MiB from 1 on), else 64 MiB.
    static constexpr int defaultMaxReplyMb = 64;
    static qint64 maxReplyBytes(const QString &iniPath);

    // The origin the client and every endpoint use.
    static void setOrigin(const QUrl &origin);
    static QUrl origin();
    // origin + "/api/v1", without a trailing slash.
    static QString apiBase();
};
