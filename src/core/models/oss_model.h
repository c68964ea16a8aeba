#pragma once

// The file service's listing reply and one entry of a folder.
//
// Unlike the back end's records these are read strictly: a member of another kind than declared
// makes the whole reply unreadable, because a half-read listing would show or download the wrong
// things. A missing or null member leaves the field empty.

#include "models/record_support.h"

#include <QDateTime>

#define ZORVEK_OSS_MODEL_ITEMS_FIELDS(X)                                                                               \
    X(std::optional<QString>, title, std::nullopt)     /* a folder's name, or a file's name with its suffix */         \
    X(std::optional<QString>, full_path, std::nullopt) /* from the user's root, segments joined by "/" */              \
    X(std::optional<bool>, is_folder, std::nullopt)                                                                    \
    X(std::optional<bool>, is_file, std::nullopt)                                                                      \
    X(std::optional<QString>, suffix, std::nullopt) /* ".zip" */                                                       \
    X(std::optional<qint64>, size, std::nullopt)                                                                       \
    X(std::optional<qint64>, modify_time, std::nullopt) /* seconds since 1970-01-01 UTC */                             \
    X(std::optional<QString>, modify_time_str, std::nullopt)

class OssModelItems
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_OSS_MODEL_ITEMS_FIELDS)

    static std::optional<OssModelItems> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const OssModelItems &, const OssModelItems &) = default;

    // A folder by is_folder / is_file; only when both are missing, a name without extension.
    bool isFolderEntry() const;
    // The time of the last change as local "yyyy-MM-dd HH:mm:ss.zzz"; empty without modify_time.
    QString modifyTimeText() const;
};

#define ZORVEK_OSS_MODEL_FIELDS(X)                                                                                     \
    X(std::optional<QList<OssModelItems>>, files, std::nullopt)                                                        \
    X(std::optional<QString>, message, std::nullopt)                                                                   \
    X(std::optional<bool>, success, std::nullopt)

class OssModel
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_OSS_MODEL_FIELDS)

    static std::optional<OssModel> fromJson(const nlohmann::ordered_json &json);
    // The same members in the same order; "files" only when the list is present.
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const OssModel &, const OssModel &) = default;

    bool accepted() const { return success.value_or(false); }
};
