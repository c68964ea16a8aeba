#pragma once

#include <QString>
#include <QStringList>

#include "net/json_instance.h"
#include <optional>

// The small key-value preferences store: login state, selected site, page key, colour,
// first-start marker, column order and the chosen language.
//
// Reads and writes are synchronous on the one UI thread, so a read issued after a write always
// sees it. The tokens and their pieces are kept protected for the current user; callers see
// them in the clear.
//
// A settings file (or its lock file) that is not a regular file, nor a link to one, is moved aside,
// said in the log: when the store opens, where it then starts empty, and before each write. Where
// the settings cannot be written (what stands there cannot be moved, the folder or the file may not
// be written, or no key can be made to seal the tokens), the run keeps its settings in memory from
// then on, said once, starting from what it held: every write is read back during the run, and
// nothing secret reaches the disk unsealed.
class Storage
{
public:
    Storage() = delete;

    // Moves the store (and its key file) to dir. Tests call this before the first use.
    static void setLocation(const QString &dir);
    static QString location();
    static QString filePath();

    static QString getString(const QString &key);
    static void setString(const QString &key, const QString &value);
    static int getInt(const QString &key, int fallback = 0);
    static void setInt(const QString &key, int value);
    static bool contains(const QString &key);
    static void remove(const QString &key);
    static QStringList keys();

    // "site_select" decoded, or nothing when it is missing or not JSON.
    static std::optional<nlohmann::ordered_json> getData();
    static void setData(const QString &key, const nlohmann::ordered_json &value);

    // The value in pieces of 10 characters: the count under key_count, then key_0, key_1, ...
    static void saveLargeString(const QString &value, const QString &key);

    // Whether values of this key are kept protected at rest.
    static bool isSecretKey(const QString &key);

    // Forgets the open store so the next access opens it again (tests).
    static void reset();

    // While one lives, changes stay in memory; the last to end writes them all in one write, so
    // either all of them reach the disk or none does. It holds within one turn of the event loop
    // only: QSettings writes changed values by itself at the next.
    class Together
    {
    public:
        Together();
        ~Together();
        Together(const Together &) = delete;
        Together &operator=(const Together &) = delete;
    };
};

class UserService
{
public:
    UserService() = delete;

    static bool isLogin();
    // A logout on this computer: both tokens emptied and the chunked copies of both removed, so
    // the profile holds no live token any more. Nothing is sent; the other values stay.
    static void clearLogin();
    static QStringList getUserInfo() { return {}; }
};
