#pragma once

// What the grid pages (miners, containers, IP ranges, pools, power, inspection) share: the paging
// of a list with its load generations, the scroll-end trigger, the grid settings, the copy toast,
// the clock of the click debounce and the opening of a miner's own web page.

#include "app/even/events.h"
#include "list_page/load_failure.h"
#include "models/record_support.h"
#include "net/dio_utils.h"
#include "net/load_generation.h"
#include "net/response_info.h"
#include "tv_items_view/tv_items_view_settings.h"
#include "widgets/wheel_past_edge.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "net/json_instance.h"

#include <functional>
#include <memory>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

namespace ListPageSupport {

// Milliseconds on a monotonic clock. Tests put in their own clock to step through debounces.
using Clock = std::function<qint64()>;
void setClock(Clock clock); // an empty clock restores the real one
qint64 now();

// Opens an address in the default browser. Tests answer it themselves.
using UrlOpener = std::function<void(const QUrl &)>;
void setUrlOpener(UrlOpener opener); // an empty opener restores QDesktopServices::openUrl
// "http://" + the address, for a valid IPv4 or IPv6 address only; an invalid QUrl otherwise.
QUrl minerWebPageUrl(const QString &ip);
// Opens the miner's own web page; false (and nothing opened) when ip is not an address.
bool openMinerWebPage(const QString &ip);

// "Copy_Text_Success" for 3 s at the top of the window.
void showToastCellText(QWidget *context);

// The number of the record a change names, or none for an id that names no record: then the error
// toast of an unreadable reply says so over context, and the caller sends nothing. The toast waits
// until a dialog that asked has closed, since a notice shown over a dialog goes with it.
std::optional<qint64> usableId(QWidget *context, const RecordId &id);

// Appends page to rows, numbering the appended rows on from the rows held (index 1..n in list
// order). The rows held keep their numbers and the list grows into its spare room (by half and more
// at a time), so an append costs what it appends however many rows are held.
template <class Row> void appendNumbered(QList<Row> &rows, const QList<Row> &page)
{
    qint64 index = rows.size();
    rows.append(page);
    for (auto row = rows.begin() + index; row != rows.end(); ++row)
        (*row)->index = ++index;
}

// Header and row height 40, full-row multiple selection, the default texts and drag settings.
TvItemsViewSettings<MinerListPageItemsPtr> gridSettings(bool showSelectBox);

} // namespace ListPageSupport

// A click acted on at most once per interval (the interval itself counts as within).
class ClickDebounce
{
public:
    explicit ClickDebounce(qint64 intervalMs) : m_intervalMs(intervalMs) {}
    // True when the click is to be acted on; then it becomes the last acted-on click.
    bool accept();
    std::optional<qint64> lastAccepted() const { return m_last; }

private:
    qint64 m_intervalMs;
    std::optional<qint64> m_last;
};

// The paging of one list: the next page number, the rows of all pages loaded since the last
// restart, and whether a page is on its way.
class ListPager
{
public:
    explicit ListPager(int pageSize) : m_pageSize(pageSize) {}

    int pageSize() const { return m_pageSize; }
    // The number of the next page to request.
    int page = 0;
    bool isLoading = false;
    // The grid's row list; a restart puts a new list in place, so a grid showing the old one lets
    // it go.
    std::shared_ptr<MinerRowList> rowList = std::make_shared<MinerRowList>();
    // Total of the last successful reply.
    qint64 totalCount = 0;
    // The last page asked for failed; cleared when the next one is asked for.
    std::optional<LoadFailure> failure;

    // A reload from page 1: page 1, a new empty row list, and replies of earlier requests dropped.
    void restart();
    quint64 generation() const { return m_generation.current(); }

    // Posts body to url for the page and hands a successful reply of the current load to
    // onSuccess; read, when given, reads the reply's body in place of the client. With showLoading
    // the loading dialog covers host while the request runs; it closes even when the reply is
    // dropped. A failed reply of the current load keeps the rows, records the failure and tells
    // onFailure.
    void post(QWidget *host, const RequestTarget &target, const nlohmann::ordered_json &body, bool showLoading,
              std::function<void(const ResponseInfo &)> onSuccess, std::function<void()> onFailure = {},
              DioUtils::BodyReader read = {});
    // The page asked for failed with message: paging may try it again.
    void fail(const QString &message);

    // A page's rows arrived: page 1 replaces the rows, later pages append (numbered on from the rows
    // held); the page number rises and the loading mark clears.
    void applyPage(const MinerRowList &items, qint64 total);

    // Scrolled to the end: the next page is due when no page is on its way and at least one full
    // page is held.
    bool wantsNextPage() const { return !isLoading && rowList->size() >= m_pageSize; }

private:
    int m_pageSize;
    LoadGeneration m_generation;
};

// Reports a scroll that ended exactly at the bottom of a scroll area, the end of its vertical bar: a
// released slider, or a wheel, key or page step that lands there. Sideways scrolling, to the columns
// on the right, is no scroll to the end of the rows and reports nothing. A wheel gesture that pushes
// past a bottom the view already stands at is a scroll end too, once per gesture (the pull-to-refresh
// rule), so the end can be asked again without moving away. An end that a wheel step reaches is said
// to be the gesture's first or a later one (the view moved off its end under the gesture: rows came,
// or a notice showed below them).
class ScrollEndWatcher : public QObject
{
    Q_OBJECT

public:
    // laterInGesture: a wheel step reached the end for a gesture that had a scroll end already.
    using OnEnd = std::function<void(bool laterInGesture)>;

    // Watches the area's vertical bar and the wheel over its viewport for as long as the area lives.
    ScrollEndWatcher(QAbstractScrollArea *area, OnEnd onEnd);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QScrollBar *bar);
    void check(QScrollBar *bar);
    // The wheel step seen over the viewport, on its way to the bar the area scrolls with it.
    struct WheelStep
    {
        const QEvent *event = nullptr;
        QScrollBar *bar = nullptr;
        WheelPastEdge *gesture = nullptr;
    };
    bool scrollByStep(QScrollBar *bar, QEvent *event);

    QAbstractScrollArea *m_area;
    OnEnd m_onEnd;
    // The range just changed under the value, which is about to follow it.
    bool m_rangeClamps = false;
    WheelPastEdge m_wheel;
    WheelStep m_step;
    // The gesture whose step the bar is scrolling by at this moment.
    WheelPastEdge *m_scrollingGesture = nullptr;
};
