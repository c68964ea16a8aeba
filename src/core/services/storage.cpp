#include "services/storage.h"

#include "services/pref_keys.h"
#include "services/regular_file.h"
#include "services/token_protection.h"

#include <QDebug>
#include <QDir>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

// The open preferences: the settings file, or, for a run whose file cannot be used, values held in
// memory that nothing writes to disk.
class OpenStore
{
public:
    explicit OpenStore(const QString &file) : m_fileName(file)
    {
        // QSettings opens the file and its lock file as they stand: a FIFO there would hold the UI
        // thread in open() for ever, and a folder there would keep every change from the disk.
        for (const QString &path : {file, file + QStringLiteral(".lock")}) {
            const QString what = RegularFile::whatElse(path);
            if (what.isEmpty())
                continue;
            QString why;
            const QString aside = RegularFile::moveAside(path, &why);
            if (aside.isEmpty()) {
                qWarning().noquote() << QStringLiteral("preferences: %1 is %2 and cannot be moved aside (%3); the "
                                                       "settings of this run are kept in memory only")
                                            .arg(path, what, why);
                return;
            }
            qWarning().noquote() << QStringLiteral("preferences: %1 is %2, not a settings file; moved to %3%4")
                                        .arg(path, what, aside,
                                             path == file ? QStringLiteral(", starting with default settings")
                                                          : QString());
        }
        m_file = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }

    // Nothing reaches the disk: no file, and no key file needed to seal what is kept.
    bool inMemory() const { return !m_file; }
    QString fileName() const { return m_fileName; }

    QVariant value(const QString &key) const { return m_file ? m_file->value(key) : m_memory.value(key); }
    void setValue(const QString &key, const QVariant &value)
    {
        if (m_file)
            m_file->setValue(key, value);
        else
            m_memory.insert(key, value);
    }
    bool contains(const QString &key) const { return m_file ? m_file->contains(key) : m_memory.contains(key); }
    void remove(const QString &key)
    {
        if (m_file)
            m_file->remove(key);
        else
            m_memory.remove(key);
    }
    QStringList keys() const { return m_file ? m_file->allKeys() : m_memory.keys(); }
    void sync()
    {
        if (m_file)
            m_file->sync();
    }

private:
    QString m_fileName;
    std::unique_ptr<QSettings> m_file;
    QMap<QString, QVariant> m_memory;
};

struct StoreState
{
    QString dir;
    std::unique_ptr<OpenStore> settings;
    int together = 0; // Storage::Together alive
};

StoreState &state()
{
    static StoreState s;
    return s;
}

QString defaultDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zorvek");
}

OpenStore &settings()
{
    StoreState &s = state();
    if (!s.settings) {
        if (s.dir.isEmpty())
            s.dir = defaultDir();
        QDir().mkpath(s.dir);
        s.settings = std::make_unique<OpenStore>(s.dir + QStringLiteral("/Zorvek.ini"));
    }
    return *s.settings;
}

QString keyFile()
{
    settings(); // settles the folder
    return state().dir + QLatin1Char('/') + QLatin1String(TokenProtection::keyFileName);
}

// Sealing protects a value at rest; one kept in memory rests nowhere.
bool sealed(const QString &key)
{
    return Storage::isSecretKey(key) && !settings().inMemory();
}

// A change goes to disk at once, unless it is written together with others later.
void written()
{
    if (state().together == 0)
        settings().sync();
}

} // namespace

Storage::Together::Together()
{
    ++state().together;
}

Storage::Together::~Together()
{
    if (--state().together == 0)
        settings().sync();
}

void Storage::setLocation(const QString &dir)
{
    state().settings.reset();
    state().dir = dir;
}

QString Storage::location()
{
    settings();
    return state().dir;
}

QString Storage::filePath()
{
    return settings().fileName();
}

void Storage::reset()
{
    state().settings.reset();
}

bool Storage::isSecretKey(const QString &key)
{
    if (PrefKeys::secretKeys.contains(key))
        return true;
    // The pieces of the chunked copies, but not their clear count.
    for (const QString &base : PrefKeys::secretChunkedKeys) {
        if (key.startsWith(base + QLatin1Char('_')) && key != PrefKeys::chunkCount(base))
            return true;
    }
    return false;
}

QString Storage::getString(const QString &key)
{
    const QVariant value = settings().value(key);
    if (!value.isValid())
        return {};
    const QString text = value.toString();
    return sealed(key) ? TokenProtection::unprotect(text, keyFile()) : text;
}

bool Storage::setString(const QString &key, const QString &value)
{
    QString stored = value;
    if (sealed(key) && !value.isEmpty()) {
        stored = TokenProtection::protect(value, keyFile());
        if (stored.isEmpty()) {
            qWarning().noquote() << "preferences: cannot seal the value of" << key << "; it is not stored";
            return false;
        }
    }
    settings().setValue(key, stored);
    written();
    return true;
}

int Storage::getInt(const QString &key, int fallback)
{
    bool ok = false;
    const int value = settings().value(key).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void Storage::setInt(const QString &key, int value)
{
    settings().setValue(key, value);
    written();
}

bool Storage::contains(const QString &key)
{
    return settings().contains(key);
}

void Storage::remove(const QString &key)
{
    settings().remove(key);
    written();
}

QStringList Storage::keys()
{
    return settings().keys();
}

std::optional<nlohmann::ordered_json> Storage::getData()
{
    const QString text = getString(PrefKeys::siteSelect);
    if (text.isEmpty())
        return std::nullopt;
    auto value = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

void Storage::setData(const QString &key, const nlohmann::ordered_json &value)
{
    setString(key, QString::fromStdString(value.dump()));
}

void Storage::saveLargeString(const QString &value, const QString &key)
{
    constexpr int pieceLength = 10;
    const int count = (int(value.size()) + pieceLength - 1) / pieceLength;
    setInt(PrefKeys::chunkCount(key), count);
    for (int i = 0; i < count; ++i)
        setString(PrefKeys::chunkPiece(key, i), value.mid(i * pieceLength, pieceLength));
}

bool UserService::isLogin()
{
    return !Storage::getString(PrefKeys::token).isEmpty();
}

void UserService::clearLogin()
{
    for (const QString &key : PrefKeys::secretKeys)
        Storage::setString(key, QString());
    // The pieces of the copies hold a live refresh token and nobody reads them.
    const QStringList keys = Storage::keys();
    for (const QString &key : keys) {
        for (const QString &base : PrefKeys::secretChunkedKeys) {
            if (key.startsWith(base)) {
                Storage::remove(key);
                break;
            }
        }
    }
}
