/*
 * Works out the file service address, uid and salt from the environment and the settings file, in
 * that precedence. Each step either fills a field or sets problem and stops, so a result is usable
 * only when ok() holds. The resolved value is kept in one process-wide instance, which setCurrent
 * replaces and current copies out.
 */
#include "services/file_service_settings.h"

#include "net/address/backend_address.h"
#include "services/regular_file.h"

#include <QHostAddress>
#include <QSettings>

#include <memory>

namespace {

FileServiceSettings &currentSettings()
{
    // One shared instance for the process, created on first use.
    static FileServiceSettings settings;
    return settings;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

FileServiceSettings FileServiceSettings::parseUrl(const QString &value, const QString &source)
{
    FileServiceSettings r;
    const QString text = value.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    // Each refusal returns r with base still empty and problem prefixed by the source, e.g.
    // "ZORVEK_FILE_SERVICE_URL: empty".
    const auto refuse = [&](const QString &why) {
        r.problem = QStringLiteral("%1: %2").arg(source, why);
        return r;
    };
    if (text.isEmpty())
        return refuse(QStringLiteral("empty"));
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("not an address"));
    const bool https = url.scheme() == QLatin1String("https");
    const bool loopbackHttp = url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
    if (!https && !loopbackHttp)
        return refuse(QStringLiteral("https required (http only for a loopback host)"));
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("no user, query or fragment allowed"));
    QUrl base = url;
    QString path = base.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    base.setPath(path);
    r.base = base;
    return r;
}

FileServiceSettings FileServiceSettings::resolve(const Sources &sources)
{
    QSettings *ini = nullptr;
    std::unique_ptr<QSettings> holder;
    // Without a readable settings file, ini stays null and every fromIni lookup is an invalid
    // QVariant, so the file's values are simply absent.
    if (RegularFile::readableInstallationFile(sources.iniPath)) {
        holder = std::make_unique<QSettings>(sources.iniPath, QSettings::IniFormat);
        ini = holder.get();
    }
    const auto fromIni = [ini](const char *key) -> QVariant {
        return ini ? ini->value(QStringLiteral("fileservice/") + QLatin1String(key)) : QVariant();
    };

    FileServiceSettings r;
    // A set variable wins even when empty; it then fails as "empty" instead of falling back to the
    // file.
    if (!sources.url.isNull()) {
        r = parseUrl(QString::fromUtf8(sources.url), QStringLiteral("ZORVEK_FILE_SERVICE_URL"));
    } else if (const QVariant url = fromIni("url"); url.isValid()) {
        r = parseUrl(url.toString(), QStringLiteral("[fileservice] url in %1").arg(sources.iniPath));
    } else {
        r.problem = QStringLiteral("no address (ZORVEK_FILE_SERVICE_URL or [fileservice] url)");
        return r;
    }
    // An address problem ends resolution; uid and salt are not read.
    if (!r.ok())
        return r;

    // Same precedence as the address: the variable, even when empty, else the file; either is
    // trimmed.
    if (!sources.uid.isNull())
        r.uid = QString::fromUtf8(sources.uid).trimmed();
    else if (const QVariant uid = fromIni("uid"); uid.isValid())
        r.uid = uid.toString().trimmed();
    if (r.uid.isEmpty()) {
        r.problem = QStringLiteral("no uid (ZORVEK_FILE_SERVICE_UID or [fileservice] uid)");
        return r;
    }
    // The salt comes only from the environment and is not trimmed; when it is empty, base and uid
    // stay filled but ok() is false.
    r.salt = QString::fromUtf8(sources.salt);
    if (r.salt.isEmpty())
        r.problem = QStringLiteral("no salt (ZORVEK_FILE_SERVICE_SALT)");
    return r;
}

FileServiceSettings::Sources FileServiceSettings::programSources()
{
    Sources s;
    // A variable that is set but empty still counts as set (and is refused), so it cannot
    // silently fall back to the settings file.
    const auto variable = [](const char *name) {
        if (!qEnvironmentVariableIsSet(name))
            return QByteArray();
        const QByteArray value = qgetenv(name);
        // A set variable is returned as a non-null empty array, so resolve can tell it from the
        // null array used for an unset variable.
        return value.isNull() ? QByteArray("") : value;
    };
    s.url = variable("ZORVEK_FILE_SERVICE_URL");
    s.uid = variable("ZORVEK_FILE_SERVICE_UID");
    // Read directly, because an unset salt and an empty one are both refused alike.
    s.salt = qgetenv("ZORVEK_FILE_SERVICE_SALT");
    s.iniPath = BackendAddress::defaultIniPath();
    return s;
}

void FileServiceSettings::setCurrent(const FileServiceSettings &settings)
{
    // Replaces the shared copy; later current() calls return this value.
    currentSettings() = settings;
}

FileServiceSettings FileServiceSettings::current()
{
    return currentSettings();
}
