#include "models/operations_daily_report_json.h"

namespace {
// The report keeps its members as the back end wrote them: a text field takes only a text, a list field
// takes any list and keeps each element's text form ("null" for null). Nothing is converted, so a
// number where a text belongs fails the reader instead of being read.
template <class T> struct DailyReportFieldCodec;

template <> struct DailyReportFieldCodec<QString>
{
    static bool read(QString &field, const nlohmann::ordered_json &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        if (!member.is_string()) {
            if (JsonDiagnostics::enabled())
                failure.message = json_convert_detail::failureAt(
                    QStringLiteral("TypeError: a %1 is not a String").arg(QLatin1String(jsonKindName(member))), scope);
            return false;
        }
        field = jsonTextForm(member);
        return true;
    }
    static nlohmann::ordered_json write(const QString &field) { return field.toStdString(); }
};

template <> struct DailyReportFieldCodec<QList<QString>>
{
    static bool read(QList<QString> &field, const nlohmann::ordered_json &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        if (!member.is_array()) {
            json_convert_detail::raiseNotAList(member, scope, failure);
            return false;
        }
        QList<QString> list;
        list.reserve(qsizetype(member.size()));
        for (const auto &element : member)
            list.append(jsonTextForm(element));
        field = std::move(list);
        return true;
    }
    static nlohmann::ordered_json write(const QList<QString> &field)
    {
        return JsonFieldCodec<QList<QString>>::write(field);
    }
};
} // namespace

#define ZORVEK_DAILY_REPORT_FIELD_SPEC(type, name, ...) jsonField<&Record::name, DailyReportFieldCodec>(#name),

ZORVEK_DEFINE_JSON_RECORD_WITH(OperationsDailyReportListPageItemsEntity,
                               ZORVEK_OPERATIONS_DAILY_REPORT_LIST_PAGE_ITEMS_ENTITY_FIELDS,
                               ZORVEK_DAILY_REPORT_FIELD_SPEC)
