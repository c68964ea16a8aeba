#pragma once

#include "list_query.h"
#include "sim_server.h"

#include <functional>
#include <optional>
#include <vector>

namespace sim {

// The site of a site-scoped path (its last "{site}" segment, or the segment at `at`), or nothing
// for an id that is not a known site.
std::optional<int> siteOf(const RouteContext &c, qsizetype at = -1);
SimReply noSite();
// A refusal with the back end's "message".
SimReply refused(const QString &message);

// The reply to a write: an empty success, or the refusal's "message".
SimReply written(const std::optional<QString> &refusal);

// Pages, sorts and filters rows as the paged lists answer {"page", "page_size", "filter"}.
// `finish` may add members to each row of the page after it was cut.
SimReply listPageReply(const std::vector<json> &rows, const json &body, const list::Rules &rules = {},
                       const std::function<void(json &row)> &finish = {});

// The whole-number id of a "{id}" path segment.
std::optional<qint64> recordId(const QString &segment);

// "2026-12-14 08:20:00" in UTC, for the times a write stamps on a record.
std::string nowText();

} // namespace sim
