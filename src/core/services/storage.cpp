#include "services/storage.h"

#include "net/dio_utils.h"
#include "services/pref_keys.h"
#include "services/regular_file.h"
#include "services/token_protection.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

// The open preferences: the settings file, or, for a run whose settings cannot be written, values
// held in memory that nothing writes to disk. In memory the secrets are held in the clear: they rest
// nowhere, and no key is needed to read them back.
class OpenStore
{
public:
    explicit OpenStore(const QString &file)
        : m_fileName(file), m_keyFile(QFileInfo(file).dir().filePath(QLatin1String(TokenProtection::keyFileName)))
    {
        QString why;
        moveAsideWhatIsNoFile(&why, QStringLiteral(", starting with default settings"));
        if (!why.isEmpty()) {
            logInMemory(why);
            return;
        }
        m_file = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }

    bool inMemory() const { return !m_file; }
    QString fileName() const { return m_fileName; }
    QString keyFile() const { return m_keyFile; }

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

    // Writes the changes to the file, checked as at the start: what stands at the file's or its lock
    // file's place is looked at, opening nothing, since it may have been swapped while the run went
    // on. Where the settings cannot be written, the run goes on in memory with what it holds.
    void sync()
    {
        if (!m_file)
            return;
        QString why;
        const bool moved = moveAsideWhatIsNoFile(&why, QStringLiteral(", writing the settings anew"));
        if (!why.isEmpty())
            return keepInMemory(why);
        if (moved) {
            // What the run holds goes to a settings file written anew.
            const QMap<QString, QVariant> held = snapshot();
            m_file = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
            for (auto it = held.cbegin(); it != held.cend(); ++it)
                m_file->setValue(it.key(), it.value());
        }
        m_file->sync();
        if (m_file->status() == QSettings::AccessError)
            keepInMemory(QStringLiteral("%1 cannot be written").arg(m_fileName));
    }

    // From here on the run keeps its settings in memory, starting from what it holds now, the secrets
    // opened; said once in the log.
    void keepInMemory(const QString &why)
    {
        if (!m_file)
            return;
        QMap<QString, QVariant> held = snapshot();
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (Storage::isSecretKey(it.key()))
                it.value() = TokenProtection::unprotect(it.value().toString(), m_keyFile);
        }
        m_memory = std::move(held);
        m_file.reset();
        logInMemory(why);
    }

private:
    QMap<QString, QVariant> snapshot() const
    {
        QMap<QString, QVariant> held;
        for (const QString &key : m_file->allKeys())
            held.insert(key, m_file->value(key));
        return held;
    }

    // QSettings opens the file and its lock file as they stand: a FIFO there would hold the UI thread
    // in open() for ever, and a folder there would keep every change from the disk. What is no file
    // is moved aside: whether anything was, and in why what could not be.
    bool moveAsideWhatIsNoFile(QString *why, const QString &fileMovedNote)
    {
        bool moved = false;
        for (const QString &path : {m_fileName, m_fileName + QStringLiteral(".lock")}) {
            const QString what = RegularFile::whatElse(path);
            if (what.isEmpty())
                continue;
            QString reason;
            const QString aside = RegularFile::moveAside(path, &reason);
            if (aside.isEmpty()) {
                *why = QStringLiteral("%1 is %2 and cannot be moved aside (%3)").arg(path, what, reason);
                return moved;
            }
            qWarning().noquote() << QStringLiteral("preferences: %1 is %2, not a settings file; moved to %3%4")
                                        .arg(path, what, aside, path == m_fileName ? fileMovedNote : QString());
            moved = true;
        }
        return moved;
    }
    void logInMemory(const QString &why) const
    {
        qWarning().noquote() << QStringLiteral("preferences: %1; the settings of this run are kept in memory only, "
                                               "and what it changes is gone when it ends")
                                    .arg(why);
    }

    QString m_fileName;
    QString m_keyFile;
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
    // The pieces of the chunked copies are secrets, but not their clear count.
    return PrefKeys::secretKeys.contains(key) || PrefKeys::chunkedCopyPart(key) == PrefKeys::ChunkedCopyPart::Piece;
}

QString Storage::getString(const QString &key)
{
    OpenStore &store = settings();
    const QVariant value = store.value(key);
    if (!value.isValid())
        return {};
    const QString text = value.toString();
    return sealed(key) ? TokenProtection::unprotect(text, store.keyFile()) : text;
}

void Storage::setString(const QString &key, const QString &value)
{
    OpenStore &store = settings();
    QString stored = value;
    if (sealed(key) && !value.isEmpty()) {
        stored = TokenProtection::protect(value, store.keyFile());
        if (stored.isEmpty()) {
            // Nothing secret reaches the disk unsealed: the run keeps the token, in memory.
            store.keepInMemory(QStringLiteral("no key can be made at %1 to seal the tokens").arg(store.keyFile()));
            stored = value;
        }
    }
    store.setValue(key, stored);
    written();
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
    // Nothing of the ended session leaves after it.
    DioUtils::dropWaitingWrites();
    // The copies, counts and pieces, hold a live refresh token and nobody reads them.
    const QStringList keys = Storage::keys();
    for (const QString &key : keys) {
        if (PrefKeys::chunkedCopyPart(key) != PrefKeys::ChunkedCopyPart::None)
            Storage::remove(key);
    }
}
