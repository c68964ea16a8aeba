/*
 * Builds signed request paths and upload fields for the file service. Each request appends the
 * user's uid to its fields. It then signs every field plus the salt, which is never sent, and
 * appends the signature as "sign". The path text is assembled from the percent-encoded values.
 */
#include "services/file_requests.h"

#include "services/sign_services.h"

#include <QUrl>

namespace FileRequests {

namespace {

// Signs the fields with the salt added; the salt itself is not among the fields sent.
QString sign(const Fields &fields, const User &user)
{
    // A QMap orders the names for getSign, and a repeated name keeps only its last value.
    QMap<QString, std::optional<QString>> parameters;
    for (const auto &[name, value] : fields)
        parameters.insert(name, value);
    parameters.insert(QStringLiteral("salt"), user.salt);
    return SignServices::getSign(parameters);
}

QString signedPath(const char *path, Fields fields, const User &user)
{
    // uid is appended before signing so it is covered by the signature; sign comes after and is
    // not part of its own input.
    fields.append({QStringLiteral("uid"), user.uid});
    fields.append({QStringLiteral("sign"), sign(fields, user)});
    return QLatin1String(path) + QLatin1Char('?') + queryText(fields);
}

} // namespace

QString queryText(const Fields &fields)
{
    QStringList items;
    for (const auto &[name, value] : fields)
        items << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value, "/"));
    return items.join(QLatin1Char('&'));
}

QString listFolder(const QString &folderName, const QString &order, const QString &orderType, const User &user)
{
    return signedPath("api/getFile",
                      {{QStringLiteral("folderName"), folderName},
                       {QStringLiteral("order"), order},
                       {QStringLiteral("orderType"), orderType}},
                      user);
}

QString downloadList(const QString &folderName, const User &user)
{
    return signedPath("api/getDownloadFiles", {{QStringLiteral("folderName"), folderName}}, user);
}

QString downloadFile(const QString &fileName, const User &user)
{
    return signedPath("api/downlodFile", {{QStringLiteral("fileName"), fileName}}, user);
}

Fields uploadFields(const QString &dst, const User &user)
{
    // Same order as signedPath, but returned as fields instead of a query.
    Fields fields{{QStringLiteral("dst"), dst}, {QStringLiteral("uid"), user.uid}};
    fields.append({QStringLiteral("sign"), sign(fields, user)});
    return fields;
}

} // namespace FileRequests
