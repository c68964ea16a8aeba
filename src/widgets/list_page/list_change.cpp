/*
 * Sends list changes through the shared DioUtils client and reports every reply the same way. A
 * success shows a toast when success text is given; a failure shows an error toast with the
 * reply's message. The caller's Outcome then runs with the reply.
 */
#include "list_page/list_change.h"

#include "info_toast/info_toast.h"
#include "net/dio_utils.h"

#include <QPointer>

namespace ListChange {

namespace {

DioUtils::Callback reporter(QWidget *page, const QString &successText, Outcome done)
{
    // The callback runs after this call returns, so it holds the page through a QPointer rather
    // than a raw pointer.
    return [toastContext = QPointer<QWidget>(page), successText, done = std::move(done)](const ResponseInfo &info) {
        if (info.success) {
            if (!successText.isEmpty())
                InfoToast::success(successText, successToastMs)->show(toastContext);
        } else {
            InfoToast::error(info.message)->show(toastContext);
        }
        if (done)
            done(info);
    };
}

} // namespace

void postChange(QWidget *page, const RequestTarget &target, const nlohmann::ordered_json &body,
                const QString &successText, Outcome done)
{
    // Without a page nothing is sent and done never runs.
    if (!page)
        return;
    // A batch (an array) goes as the client's list body, anything else as its object body.
    const bool batch = body.is_array();
    // Only one of the two bodies carries the data; the other is passed as a null json value.
    DioUtils::getInstance().postRequest(target, batch ? body : nlohmann::ordered_json(),
                                        batch ? nlohmann::ordered_json() : body, page,
                                        reporter(page, successText, std::move(done)));
}

void putChange(QWidget *page, const RequestTarget &target, const nlohmann::ordered_json &body,
               const QString &successText, Outcome done)
{
    if (!page)
        return;
    DioUtils::getInstance().putRequest(body, target, page, reporter(page, successText, std::move(done)));
}

void deleteChange(QWidget *page, const RequestTarget &target, const QString &successText, Outcome done)
{
    if (!page)
        return;
    DioUtils::getInstance().deleteRequest(target, page, reporter(page, successText, std::move(done)));
}

} // namespace ListChange
