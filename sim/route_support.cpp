/*
 * Shared helpers for site-scoped route handlers: siteOf resolves a path segment to a known site,
 * recordId parses "{id}" segments, and noSite, refused and written turn outcomes into 404 errors,
 * 400 refusals or empty success replies. listPageReply checks paging and filter input before
 * handing rows to the list query helpers.
 */
#include "route_support.h"

#include "sim_data.h"

#include <QDateTime>

namespace sim {

std::optional<int> siteOf(const RouteContext &c, qsizetype at)
{
    bool ok = false;
    // A negative at picks the last argument; an index past the end gives an empty string, which
    // fails toInt and so reports no site.
    const int id = c.args.value(at < 0 ? c.args.size() - 1 : at).toInt(&ok);
    if (!ok || !c.server.data().site(id))
        return std::nullopt;
    return id;
}

SimReply noSite()
{
    return SimReply::error(404, QStringLiteral("站点不存在"));
}

SimReply refused(const QString &message)
{
    return SimReply::error(400, message);
}

SimReply written(const std::optional<QString> &refusal)
{
    return refusal ? refused(*refusal) : SimReply::ok(nullptr);
}

SimReply listPageReply(const std::vector<json> &rows, const json &body, const list::Rules &rules,
                       const std::function<void(json &row)> &finish)
{
    if (!body.is_object())
        return refused(QStringLiteral("请求体须为 JSON 对象"));
    const auto page = list::wholeNumber(body.value("page", json()));
    const auto size = list::wholeNumber(body.value("page_size", json()));
    // Both values must be whole numbers, with page at least 1 and page_size from 1 to 1000;
    // page_size 0 or 1001 is refused.
    if (!page || !size || *page < 1 || *size < 1 || *size > 1000)
        return refused(QStringLiteral("分页参数错误"));
    QString error;
    const auto selected = list::select(rows, body.value("filter", json()), rules, &error);
    if (!error.isEmpty())
        return refused(error);
    json data = list::page(selected, *page, *size, true);
    // finish edits rows inside the local page JSON, so the stored rows stay as they were.
    if (finish) {
        for (json &row : data["items"])
            finish(row);
    }
    return SimReply::ok(data);
}

std::optional<qint64> recordId(const QString &segment)
{
    bool ok = false;
    // Only a whole segment parses: "12a" or an empty segment gives nothing.
    const qint64 id = segment.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::string nowText()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

} // namespace sim
