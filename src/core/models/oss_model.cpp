/*
 * Gives the file-service listing and its entries a JSON reader that accepts a member only in its
 * declared kind, and a writer that puts null for any empty field. Every item field and every
 * listing field goes through OssStrictCodec. A listing's files list hands each element to the item
 * reader, so one ill-kinded entry fails the whole reply. isFolderEntry and modifyTimeText then
 * interpret a decoded entry.
 */
#include "models/oss_model.h"

#include "record_json/base/json_convert.h"
#include "services/file_paths.h"

ZORVEK_DECLARE_JSON_RECORD(OssModelItems)
ZORVEK_DECLARE_JSON_RECORD(OssModel)

namespace {

using json = nlohmann::ordered_json;

// A member must already have its declared kind; nothing is converted.
template <class T> struct OssStrictCodec;

template <class T> struct OssStrictCodec<std::optional<T>>
{
    static bool read(std::optional<T> &field, const json &member, const JsonReadScope *scope, JsonReadFailure &failure)
    {
        if constexpr (std::is_same_v<T, QString>) {
            if (member.is_string()) {
                field = QString::fromStdString(member.get<std::string>());
                return true;
            }
        } else if constexpr (std::is_same_v<T, bool>) {
            if (member.is_boolean()) {
                field = member.get<bool>();
                return true;
            }
        } else if constexpr (std::is_same_v<T, qint64>) {
            // Only whole numbers pass. 3.0 is a real and fails, and an unsigned value above
            // 9223372036854775807 fails, while -5 is kept.
            if (member.is_number_integer() &&
                (!member.is_number_unsigned() ||
                 member.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))) {
                field = member.get<qint64>();
                return true;
            }
        } else {
            // Any other T here is the files list. Reading into a local and moving it in only on
            // success leaves the field untouched when an element fails.
            T list;
            if (!JsonFieldCodec<T>::read(list, member, scope, failure))
                return false;
            field = std::move(list);
            return true;
        }
        // Reached when a text, boolean or whole-number member has another kind. The message names
        // the kind found, the scope's trace if there is one, and the declared type.
        failure.message =
            QStringLiteral("TypeError: a %1 at %2 is not a %3")
                .arg(QLatin1String(jsonKindName(member)), scope ? scope->trace() : QString(),
                     QLatin1String(JsonTypeName<T>::value.data(), qsizetype(JsonTypeName<T>::value.size())));
        return false;
    }
    // nullopt writes JSON null, so the key is still present.
    static json write(const std::optional<T> &field) { return field ? JsonFieldCodec<T>::write(*field) : json(); }
};

} // namespace

#define ZORVEK_OSS_FIELD_SPEC(type, name, ...) jsonField<&Record::name, OssStrictCodec>(#name),

ZORVEK_DEFINE_JSON_RECORD_WITH(OssModelItems, ZORVEK_OSS_MODEL_ITEMS_FIELDS, ZORVEK_OSS_FIELD_SPEC)

const JsonRecordSpec<OssModel> &JsonRecordTraits<OssModel>::recordFields()
{
    using Record = OssModel;
    // Built once, on first call, with the same strict codec. OssModel's reader and writer follow
    // by hand rather than through the define macro.
    static const JsonRecordSpec<OssModel> recordFields("OssModel", {ZORVEK_OSS_MODEL_FIELDS(ZORVEK_OSS_FIELD_SPEC)});
    return recordFields;
}

std::optional<OssModel> OssModel::fromJson(const json &value)
{
    return readJsonRecord<OssModel>(value);
}

json OssModel::toJson() const
{
    json out = JsonRecordTraits<OssModel>::recordFields().write(*this);
    // Only "files" is dropped when empty; every other empty field still writes null.
    if (!files)
        out.erase("files");
    return out;
}

bool OssModelItems::isFolderEntry() const
{
    // is_folder wins over is_file. {is_folder:false, is_file:false} is a file, while
    // {is_file:false} alone is a folder.
    if (is_folder)
        return *is_folder;
    if (is_file)
        return !*is_file;
    // full_path is preferred over title; with neither, an empty name is tested.
    const QString name = full_path ? *full_path : title.value_or(QString());
    return FilePaths::extensionOf(name).isEmpty();
}

QString OssModelItems::modifyTimeText() const
{
    if (!modify_time)
        return {};
    // Local time built from whole seconds, so the .zzz part always reads 000.
    return QDateTime::fromSecsSinceEpoch(*modify_time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
