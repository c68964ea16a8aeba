/*
 * Registers the login and token-refresh routes. Login checks the body against the server's demo
 * credentials and asks the server to issue a token pair. Refresh hands the presented tokens back
 * to the server to exchange for a new pair.
 */
#include "sim_server.h"

namespace sim {

void registerAuthRoutes(SimServer &server)
{
    server.addRoute(
        "POST", QStringLiteral("auth/login"),
        [](const RouteContext &c) {
            const json body = c.request.jsonBody();
            // Both fields must be present and be strings; a numeric password such as 1234 is
            // refused here and never compared.
            if (!body.is_object() || !body.contains("username") || !body.contains("password") ||
                !body["username"].is_string() || !body["password"].is_string())
                return SimReply::error(400, QStringLiteral("请输入账号和密码"));
            const QString user = QString::fromStdString(body["username"].get<std::string>());
            const QString password = QString::fromStdString(body["password"].get<std::string>());
            if (user != QLatin1String(SimServer::demoUser) || password != QLatin1String(SimServer::demoPassword))
                return SimReply::error(400, QStringLiteral("账号或密码错误"));
            const auto pair = c.server.issueTokens(user);
            return SimReply::ok(json{{"token", pair.token.toStdString()},
                                     {"refresh_token", pair.refreshToken.toStdString()},
                                     {"username", user.toStdString()}});
        },
        false);

    server.addRoute(
        "POST", QStringLiteral("auth/refresh"),
        [](const RouteContext &c) {
            const json body = c.request.jsonBody();
            // A missing or non-string value, or a body that is not an object, becomes an empty
            // string, and the server's refresh then judges it.
            const auto text = [&](const char *key) {
                return body.is_object() && body.contains(key) && body[key].is_string()
                           ? QString::fromStdString(body[key].get<std::string>())
                           : QString();
            };
            const auto pair = c.server.refresh(text("refresh_token"), text("token"));
            // Any rejection from refresh answers 401, unlike the 400 refusals that login gives.
            if (!pair)
                return SimReply::error(401, QStringLiteral("refresh token invalid"));
            return SimReply::ok(
                json{{"refresh_token", pair->refreshToken.toStdString()}, {"token", pair->token.toStdString()}});
        },
        false);
}

} // namespace sim
