#pragma once

// The tools in the miners table's header labels: sorting by a click on a title, the search box and
// the value-filter list, each opened from its icon in a small pop-up.

#include "list_page/multi_select_dropdown.h"
#include "tv_items_view/tv_cell_content.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "net/json_instance.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
struct ListFilter;

// The page's fields the header reads and writes. The page owns them and outlives the header.
struct ListHeaderFields
{
    QString *sortKey = nullptr;
    bool *sortDesc = nullptr;
    // Column key → search text.
    nlohmann::ordered_json *search = nullptr;
    // Column key → chosen values.
    nlohmann::ordered_json *selector = nullptr;
    // "title,key" per column with an active search or value filter.
    QStringList *filterTags = nullptr;
    // Column key → values the value filters offer; empty until the value lists have loaded.
    const nlohmann::ordered_json *selectorOptions = nullptr;

    // The sort, searches and value filters of a filter object, with the page's tags and value lists.
    static ListHeaderFields of(ListFilter &filter, QStringList &filterTags,
                               const nlohmann::ordered_json &selectorOptions);
};

// The white pop-up of a header tool. It closes on a click outside it or on Escape and reports
// its closing once, however it came about.
class ListHeaderPopup : public QFrame
{
    Q_OBJECT

public:
    explicit ListHeaderPopup(QWidget *window);

    // Shows the pop-up against the pointer (in window coordinates) of the press that opened it:
    // its left edge 150 px left of the pointer (its right edge at the pointer in the window's right
    // half), its top 22 px above, kept inside the window.
    void openAt(const QPoint &windowPos, const QPoint &windowOrigin, const QSize &windowSize);

    static constexpr int itemHeight = 44;

Q_SIGNALS:
    void dismissed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    bool m_reported = false;
};

class ListHeaderTools : public QObject
{
    Q_OBJECT

public:
    // context: the widget whose window the pop-ups are placed in (the page). reload: loads page 1
    // again with the fields as they are now (and rebuilds the page).
    ListHeaderTools(const ListHeaderFields &fields, QWidget *context, std::function<void()> reload,
                    QObject *parent = nullptr);
    ~ListHeaderTools() override;

    // The header label of one column: its shown title, and its search, value-filter and sort keys
    // (empty: the column has no such tool).
    TvCellContent buildTableHeader(const QString &title, const QString &search = {}, const QString &selector = {},
                                   const QString &sortKey = {});

    // A click on the title of a column with that sort key: ascending, descending, then unsorted.
    void sortTapped(const QString &columnSortKey);
    // A press on a column's search or filter icon.
    void searchPressed(const QString &title, const QString &searchKey, const TvPointerInfo &pointer);
    void filterPressed(const QString &title, const QString &selectorKey, const TvPointerInfo &pointer);

    // The pop-up on screen, if any.
    ListHeaderPopup *popup() const { return m_popup; }

    static constexpr QRgb unsortableGrey = 0xFF999999;

private:
    static bool opensPopup(const TvPointerInfo &pointer);
    ListHeaderPopup *newPopup(const QString &objectName);
    void placePopup(const TvPointerInfo &pointer);
    void addTag(const QString &tag);
    void applySearch(const QString &title, const QString &searchKey, const QString &text);
    void applyFilter(const QString &title, const QString &selectorKey, const FilterValueList &snapshot,
                     const FilterValueList &pending);

    ListHeaderFields m_fields;
    QPointer<QWidget> m_context;
    std::function<void()> m_reload;
    QPointer<ListHeaderPopup> m_popup;
};
