#pragma once

// Adds, edits, deletes and commands of the list pages: one request, the outcome in a toast over
// the page (the success text for 1500 ms, none when no text is given; the back end's message on
// failure), then the page's callback told the outcome, failure included. Nothing is sent without
// a page to show the outcome on.
//
//     postChange(this, Endpoints::siteUrl(Endpoints::box, getSiteid()), body, QStringLiteral("添加成功!"),
//                [this](const ResponseInfo &info) { if (info.success) reloadFirstPage(); });

#include "net/address/request_target.h"
#include "net/response_info.h"

#include <QString>
#include <QWidget>

#include "net/json_instance.h"

#include <functional>

namespace ListChange {

inline constexpr int successToastMs = 1500;

using Outcome = std::function<void(const ResponseInfo &info)>;

void postChange(QWidget *page, const RequestTarget &target, const nlohmann::ordered_json &body,
                const QString &successText, Outcome done = {});
void putChange(QWidget *page, const RequestTarget &target, const nlohmann::ordered_json &body,
               const QString &successText, Outcome done = {});
void deleteChange(QWidget *page, const RequestTarget &target, const QString &successText, Outcome done = {});

} // namespace ListChange

using ListChange::deleteChange;
using ListChange::postChange;
using ListChange::putChange;
