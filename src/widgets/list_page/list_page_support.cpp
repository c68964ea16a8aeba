#include "list_page/list_page_support.h"

#include "app/localization.h"
#include "info_toast/info_toast.h"
#include "models/miner_list_page_items.h"
#include "net/dio_utils.h"
#include "shell/app.h"
#include "utils/warn_util.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

namespace {

ListPageSupport::Clock &clockSeam()
{
    static ListPageSupport::Clock clock;
    return clock;
}

ListPageSupport::UrlOpener &openerSeam()
{
    static ListPageSupport::UrlOpener opener;
    return opener;
}

void openInBrowser(const QUrl &url)
{
    if (!QDesktopServices::openUrl(url))
        qWarning().noquote() << "Could not launch " + url.toString();
}

} // namespace

namespace ListPageSupport {

void setClock(Clock clock)
{
    clockSeam() = std::move(clock);
}

qint64 now()
{
    if (clockSeam())
        return clockSeam()();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void setUrlOpener(UrlOpener opener)
{
    openerSeam() = std::move(opener);
}

QUrl minerWebPageUrl(const QString &ip)
{
    // Only a bare address reaches the browser: no user, port, path or scope from the cell.
    static const QRegularExpression ipv4(
        QStringLiteral(R"(^(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}$)"));
    QHostAddress address;
    if (ipv4.match(ip).hasMatch()) {
        address.setAddress(ip);
    } else if (ip.contains(QLatin1Char(':')) && !ip.contains(QLatin1Char('%'))) {
        if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv6Protocol)
            return {};
    } else {
        return {};
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    return url.isValid() ? url : QUrl();
}

bool openMinerWebPage(const QString &ip)
{
    const QUrl url = minerWebPageUrl(ip);
    if (!url.isValid())
        return false;
    if (openerSeam())
        openerSeam()(url);
    else
        openInBrowser(url);
    return true;
}

void showToastCellText(QWidget *context)
{
    InfoToast::success(lz(QStringLiteral("Copy_Text_Success")), 3000)->show(context);
}

std::optional<qint64> usableId(QWidget *context, const RecordId &id)
{
    if (!id.usable())
        App::showErrorAfterDialog(context, DioUtils::unreadableText());
    return id.number();
}

TvItemsViewSettings<MinerListPageItemsPtr> gridSettings(bool showSelectBox)
{
    TvItemsViewSelectionSettings selection;
    selection.selectionType = TvItemsViewSelectionTypes::fullRow;
    selection.selectionMode = TvItemsViewSelectionModes::multiple;
    selection.showSelectBox = showSelectBox;
    selection.further = false;
    return TvItemsViewSettings<MinerListPageItemsPtr>(TvItemsViewDragDropSettings<MinerListPageItemsPtr>(), selection,
                                                      40, 40, TvItemsViewTextSettings());
}

} // namespace ListPageSupport

bool ClickDebounce::accept()
{
    const qint64 now = ListPageSupport::now();
    if (m_last && now - *m_last <= m_intervalMs)
        return false;
    m_last = now;
    return true;
}

void ListPager::restart()
{
    page = 1;
    rowList = std::make_shared<MinerRowList>();
    failure.reset();
    m_generation.restart();
}

void ListPager::fail(const QString &message)
{
    isLoading = false;
    failure = LoadFailure{message, page > 1};
}

void ListPager::post(QWidget *host, const RequestTarget &target, const nlohmann::ordered_json &body, bool showLoading,
                     std::function<void(const ResponseInfo &)> onSuccess, std::function<void()> onFailure,
                     DioUtils::BodyReader read)
{
    if (showLoading)
        WarnUtil::showLoading(host);
    isLoading = true;
    failure.reset();
    const quint64 generation = m_generation.current();
    DioUtils::getInstance().postRequest(target, nlohmann::ordered_json(), body, host, std::move(read),
                                        [this, generation, showLoading, onSuccess = std::move(onSuccess),
                                         onFailure = std::move(onFailure)](const ResponseInfo &info) {
                                            if (showLoading)
                                                WarnUtil::disLoading();
                                            if (!m_generation.isCurrent(generation))
                                                return; // a newer load has replaced this one
                                            if (!info.success) {
                                                // Paging must work again once the back end answers.
                                                fail(info.message);
                                                if (onFailure)
                                                    onFailure();
                                                return;
                                            }
                                            onSuccess(info);
                                        });
}

void ListPager::applyPage(const MinerRowList &items, qint64 total)
{
    if (page == 1)
        rowList = std::make_shared<MinerRowList>();
    totalCount = total;
    ListPageSupport::appendNumbered(*rowList, items);
    ++page;
    isLoading = false;
}

ScrollEndWatcher::ScrollEndWatcher(QAbstractScrollArea *area, OnEnd onEnd)
    : QObject(area), m_area(area), m_onEnd(std::move(onEnd))
{
    watch(area->verticalScrollBar());
    area->viewport()->installEventFilter(this);
}

void ScrollEndWatcher::watch(QScrollBar *bar)
{
    if (!bar)
        return;
    bar->installEventFilter(this);
    // A shorter range (the view grew as something beside it went) pulls the value onto its new end
    // right after saying so: that is no scroll of the operator's.
    connect(bar, &QScrollBar::rangeChanged, this,
            [this, bar](int min, int max) { m_rangeClamps = bar->value() > max || bar->value() < min; });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
        if (std::exchange(m_rangeClamps, false))
            return;
        // While the slider is held the scroll has not ended yet.
        if (!bar->isSliderDown())
            check(bar);
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar] { check(bar); });
}

void ScrollEndWatcher::check(QScrollBar *bar)
{
    if (bar->value() != bar->maximum() || !m_onEnd)
        return;
    m_onEnd(m_scrollingGesture && !m_scrollingGesture->reachEdge());
}

bool ScrollEndWatcher::scrollByStep(QScrollBar *bar, QEvent *event)
{
    const WheelStep step = std::exchange(m_step, {});
    if (step.event != event || step.bar != bar || m_scrollingGesture)
        return false;
    // The bar scrolls by the step here and now, so that an end it reaches is known as the step's.
    // The area hands the step on to the bar as sent, not spontaneous, so sending it again here
    // delivers it as the area would.
    m_scrollingGesture = step.gesture;
    QCoreApplication::sendEvent(bar, event);
    m_scrollingGesture = nullptr;
    return true;
}

bool ScrollEndWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    if (watched != m_area->viewport()) {
        auto *bar = qobject_cast<QScrollBar *>(watched);
        return (bar && scrollByStep(bar, event)) || QObject::eventFilter(watched, event);
    }
    // Seen before the view scrolls. The area turns the wheel into the bar of its larger component,
    // as here: a sideways step scrolls the columns and is left alone. A negative step scrolls on.
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint angle = wheel->angleDelta();
    if (qAbs(angle.x()) > qAbs(angle.y()))
        return QObject::eventFilter(watched, event);
    QScrollBar *bar = m_area->verticalScrollBar();
    const int onwards = -(wheel->inverted() ? -1 : 1) * angle.y();
    const bool atEnd = bar && bar->value() == bar->maximum();
    if (m_wheel.feed(*wheel, onwards, atEnd) && m_onEnd)
        m_onEnd(false);
    m_step = {event, bar, &m_wheel};
    return QObject::eventFilter(watched, event);
}
