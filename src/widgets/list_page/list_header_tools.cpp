/*
 * Builds the header cells of a list grid and runs their sort, search and value-filter tools
 * against the page's filter fields, which it reaches through the pointers in ListHeaderFields. A
 * tap on a sortable title cycles the sort. A press on a search or filter icon opens a
 * ListHeaderPopup placed in the page's window, and only one pop-up is open at a time. The search
 * pop-up writes its text into the search object when submitted. The filter pop-up edits a copy of
 * the column's chosen values and writes it back on closing, and only if it differs. Each change
 * keeps a "title,key" tag and calls the reload callback.
 */
#include "list_page/list_header_tools.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/list_filter.h"
#include "tv_items_view/utils/tv_cell_painter.h"
#include "ui/app_images.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using json = nlohmann::ordered_json;

// Room kept between a pop-up and the window's edges, and the pop-up's own padding.
constexpr int windowPadding = 8;
constexpr int popupPaddingV = 8;
constexpr int itemPaddingH = 16;
// Bounds for the value-filter pop-up's width with its padding: a 60 px list becomes 112 wide, and
// a 300 px list 280.
constexpr int popupMinWidth = 112;
constexpr int popupMaxWidth = 280;

// Copies each element of a JSON array into the list as it is; anything that is not an array gives
// an empty list.
FilterValueList valuesOf(const json &list)
{
    FilterValueList values;
    if (list.is_array()) {
        for (const json &value : list)
            values.append(value);
    }
    return values;
}

// Looks the key up without inserting it, and gives null for a null or non-object value or a
// missing key.
const json *member(const json *object, const QString &key)
{
    if (!object || !object->is_object())
        return nullptr;
    const auto it = object->find(key.toStdString());
    return it == object->end() ? nullptr : &*it;
}

// The filterTags entry of a column: title "Name" with key "name" gives "Name,name". applyFilter
// removes a tag by this exact text.
QString tagOf(const QString &title, const QString &key)
{
    return title + QLatin1Char(',') + key;
}

} // namespace

// Points every field at the filter's own members and at the page's tags and value lists, so the
// header edits those objects in place; they must outlive the tools.
ListHeaderFields ListHeaderFields::of(ListFilter &filter, QStringList &filterTags,
                                      const nlohmann::ordered_json &selectorOptions)
{
    ListHeaderFields fields;
    fields.sortKey = &filter.sortKey;
    fields.sortDesc = &filter.sortDesc;
    fields.search = &filter.search;
    fields.selector = &filter.selector;
    fields.filterTags = &filterTags;
    fields.selectorOptions = &selectorOptions;
    return fields;
}

// ---------------------------------------------------------------------------------------------

ListHeaderPopup::ListHeaderPopup(QWidget *window) : QFrame(window, Qt::Popup | Qt::FramelessWindowHint)
{
    // Each pop-up frees itself once closed; newPopup and the destructor only close it, and the
    // QPointer m_popup then drops to null.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("ListHeaderPopup { background: white; border: 1px solid #E3E3E3; }"));
}

void ListHeaderPopup::openAt(const QPoint &windowPos, const QPoint &windowOrigin, const QSize &windowSize)
{
    // Lays the pop-up out first, so that own holds the real size used for placing and clamping.
    adjustSize();
    const QSize own = size();
    const int left = windowPos.x() - 150;
    const int right = windowSize.width() - windowPos.x();
    // Towards the side with more room, as menus opened against a point do.
    int x = left > right ? windowPos.x() - own.width() : left;
    int y = windowPos.y() - 22;
    // Keeps windowPadding on each side; a pop-up too wide for the window lands at 8.
    x = qMax(windowPadding, qMin(x, windowSize.width() - own.width() - windowPadding));
    y = qMax(windowPadding, qMin(y, windowSize.height() - own.height() - windowPadding));
    // windowOrigin is the window's global top-left, which turns the window-relative point into the
    // global one this top-level pop-up needs.
    move(windowOrigin + QPoint(x, y));
    show();
}

void ListHeaderPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // dismissed fires once per pop-up even if it is hidden again, so the filter handler connected
    // to it applies a choice only once.
    if (!m_reported) {
        m_reported = true;
        Q_EMIT dismissed();
    }
}

// ---------------------------------------------------------------------------------------------

ListHeaderTools::ListHeaderTools(const ListHeaderFields &fields, QWidget *context, std::function<void()> reload,
                                 QObject *parent)
    : QObject(parent), m_fields(fields), m_context(context), m_reload(std::move(reload))
{
    // The tools dereference every field without further checks.
    Q_ASSERT(m_fields.sortKey && m_fields.sortDesc && m_fields.search && m_fields.selector && m_fields.filterTags &&
             m_fields.selectorOptions);
}

ListHeaderTools::~ListHeaderTools()
{
    // A pop-up left open must not act on fields that are going away.
    if (m_popup) {
        // Without this, close() would reach the dismissed handler, which would apply a filter to
        // fields while this object is being destroyed.
        disconnect(m_popup, nullptr, this, nullptr);
        m_popup->close();
    }
}

TvCellContent ListHeaderTools::buildTableHeader(const QString &title, const QString &search, const QString &selector,
                                                const QString &sortKey)
{
    TvCellContent content;
    content.text = title;
    content.fontSize = 14;
    content.alignment = Qt::AlignCenter;
    // The colour tells which columns can be sorted, not how they are sorted now.
    content.textColor = sortKey.isEmpty() ? QColor::fromRgba(unsortableGrey) : AppColor::main();
    // Every callback holds this guard, so a press or tap after the tools are gone does nothing.
    const QPointer<ListHeaderTools> self(this);

    // Only the column whose key equals the current sort key gets an arrow, and it is the first
    // icon, ahead of the search and filter icons.
    const bool sorted = !sortKey.isEmpty() && sortKey == *m_fields.sortKey;
    if (sorted) {
        TvCellIcon arrow;
        arrow.image = *m_fields.sortDesc ? QStringLiteral("images/icon_kj_sort_down.png")
                                         : QStringLiteral("images/icon_kj_sort_up.png");
        arrow.name = *m_fields.sortDesc ? QStringLiteral("sortDescending") : QStringLiteral("sortAscending");
        arrow.tint = AppColor::main();
        arrow.width = arrow.height = 16;
        content.icons.append(arrow);
    }
    // Adds a pressable icon named, for example, "headerSearch_ip" for key "ip"; its press opens
    // that column's search or filter pop-up.
    const auto tool = [&](const QString &name, const QString &key, bool isSearch) {
        TvCellIcon icon;
        icon.image = QStringLiteral("images/icon_kj_px.png");
        icon.name = name + QLatin1Char('_') + key;
        icon.tint = AppColor::main();
        icon.width = icon.height = 15;
        icon.spaceBefore = 2;
        icon.onPress = [self, title, key, isSearch](const TvPointerInfo &pointer) {
            if (!self)
                return;
            if (isSearch)
                self->searchPressed(title, key, pointer);
            else
                self->filterPressed(title, key, pointer);
        };
        content.icons.append(icon);
    };
    if (!search.isEmpty())
        tool(QStringLiteral("headerSearch"), search, true);
    if (!selector.isEmpty())
        tool(QStringLiteral("headerFilter"), selector, false);

    if (!sortKey.isEmpty()) {
        content.onTap = [self, title, search, selector, sortKey, sorted](const TvPointerInfo &pointer) {
            if (!self)
                return;
            // Only the title and its arrow sort; the free space around them is for dragging.
            const TvCellContent shown = self->buildTableHeader(title, search, selector, sortKey);
            const TvCellLayout layout =
                TvCellPainter::layout(QRect(QPoint(0, 0), pointer.globalRect.size()), shown, true);
            QRect area = layout.textRect;
            // The first icon counts only when this column was sorted at build time, since only
            // then is that icon the arrow.
            if (sorted && !layout.iconRects.isEmpty())
                area |= layout.iconRects.first();
            // The press is taken relative to the cell, with 2 px of slack on either side of the
            // title.
            if (area.adjusted(-2, 0, 2, 0).contains(pointer.globalPos - pointer.globalRect.topLeft()))
                self->sortTapped(sortKey);
        };
    }
    return content;
}

void ListHeaderTools::sortTapped(const QString &columnSortKey)
{
    if (columnSortKey.isEmpty())
        return;
    QString &key = *m_fields.sortKey;
    bool &desc = *m_fields.sortDesc;
    // With nothing sorted, taps on "ip" give ip ascending, then ip descending, then no sort. A tap
    // on "name" while ip is ascending gives name ascending.
    if (!key.isEmpty() && desc) {
        // A descending sort is cleared by a click on any sortable title.
        key.clear();
        desc = false;
    } else {
        desc = key == columnSortKey ? !desc : false;
        key = columnSortKey;
    }
    // Every change of the sort reloads.
    if (m_reload)
        m_reload();
}

bool ListHeaderTools::opensPopup(const TvPointerInfo &pointer)
{
    // Only a left mouse button press opens a pop-up; any other press is ignored.
    return pointer.isMouse && pointer.button == Qt::LeftButton;
}

ListHeaderPopup *ListHeaderTools::newPopup(const QString &objectName)
{
    // Closing the earlier pop-up emits its dismissed signal first, so a pending value-filter
    // choice is applied and reloaded before the new pop-up opens.
    if (m_popup)
        m_popup->close();
    // Parented to the page's window; without a context the pop-up has no parent.
    auto *popup = new ListHeaderPopup(m_context ? m_context->window() : nullptr);
    popup->setObjectName(objectName);
    m_popup = popup;
    return popup;
}

void ListHeaderTools::placePopup(const TvPointerInfo &pointer)
{
    // The window's size if there is a context, else the primary screen's size, else an empty size.
    QSize windowSize;
    if (m_context)
        windowSize = m_context->window()->size();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        windowSize = screen->size();
    // globalPos minus windowPos gives the window's global origin.
    m_popup->openAt(pointer.windowPos, pointer.globalPos - pointer.windowPos, windowSize);
}

void ListHeaderTools::searchPressed(const QString &title, const QString &searchKey, const TvPointerInfo &pointer)
{
    if (!opensPopup(pointer) || searchKey.isEmpty())
        return;
    ListHeaderPopup *popup = newPopup(QStringLiteral("headerSearchPopup"));
    const QColor main = AppColor::main();

    auto *outer = new QVBoxLayout(popup);
    outer->setContentsMargins(1, popupPaddingV, 1, popupPaddingV);
    auto *item = new QWidget(popup);
    item->setFixedHeight(ListHeaderPopup::itemHeight);
    outer->addWidget(item);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(itemPaddingH, 0, itemPaddingH, 0);
    row->setSpacing(11);

    auto *box = new QFrame(item);
    box->setObjectName(QStringLiteral("headerSearchBox"));
    box->setFixedSize(179, 28);
    box->setStyleSheet(
        QStringLiteral("#headerSearchBox { border: 1px solid #C4C4C4; border-radius: 4px; background: white; }"));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(8, 0, 4, 0);
    boxRow->setSpacing(3);
    auto *glass = new QLabel(box);
    glass->setFixedSize(16, 16);
    glass->setPixmap(AppImages::tinted(QStringLiteral("images/icon_kj_search.png"), QSize(16, 16), main));
    boxRow->addWidget(glass);

    auto *field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("headerSearchField"));
    // Read as what it does: searching the column.
    field->setAccessibleName(lz(QStringLiteral("Search")) + QLatin1Char(' ') + title);
    field->setFrame(false);
    field->setPlaceholderText(QStringLiteral("请输入内容"));
    QFont fieldFont = field->font();
    fieldFont.setPixelSize(12);
    field->setFont(fieldFont);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, QColor(0xFF333333));
    palette.setColor(QPalette::PlaceholderText, QColor(0xFFC4C4C4));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, main);
    field->setPalette(palette);
    boxRow->addWidget(field, 1);
    row->addWidget(box);

    auto *button = new QPushButton(QStringLiteral("搜索"), item);
    button->setObjectName(QStringLiteral("headerSearchButton"));
    button->setFixedSize(48, 28);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                         " font-family: \"微软雅黑\", \"Microsoft YaHei\", \"Noto Sans CJK SC\";"
                                         " font-size: 12px; }")
                              .arg(main.name()));
    row->addWidget(button);
    row->addStretch(1);

    // The text typed since the pop-up opened; a column's earlier search is not shown again.
    auto pending = std::make_shared<QString>();
    connect(field, &QLineEdit::textChanged, popup, [pending](const QString &text) { *pending = text; });
    const QPointer<ListHeaderTools> self(this);
    // Empty text does nothing, so a column's search cannot be set to empty here. The pop-up closes
    // before the search is applied and reloaded.
    const auto submit = [self, popup, pending, title, searchKey] {
        if (!self || pending->isEmpty())
            return;
        const QString text = *pending;
        popup->close();
        self->applySearch(title, searchKey, text);
    };
    // The button and Enter both submit; the connections have the pop-up as context, so they end
    // with it.
    connect(button, &QPushButton::clicked, popup, submit);
    connect(field, &QLineEdit::returnPressed, popup, submit);

    placePopup(pointer);
    field->setFocus(Qt::PopupFocusReason);
}

void ListHeaderTools::filterPressed(const QString &title, const QString &selectorKey, const TvPointerInfo &pointer)
{
    if (!opensPopup(pointer) || selectorKey.isEmpty())
        return;
    // Nothing to offer before the value lists have loaded.
    const json &options = *m_fields.selectorOptions;
    if (!options.is_object() || options.empty())
        return;
    // With no entry for this key in the value lists, the list offers nothing.
    const json *offered = member(&options, selectorKey);
    const json *chosen = member(m_fields.selector, selectorKey);
    // The column's choice as the pop-up opens; applyFilter compares it with the final choice.
    const FilterValueList snapshot = chosen ? valuesOf(*chosen) : FilterValueList();
    auto pending = std::make_shared<FilterValueList>(snapshot);

    ListHeaderPopup *popup = newPopup(QStringLiteral("headerFilterPopup"));
    auto *outer = new QVBoxLayout(popup);
    outer->setContentsMargins(1, popupPaddingV, 1, popupPaddingV);
    // The list ticks a copy of the column's choice: the page's own values change only when the
    // pop-up closes with a different choice.
    auto *list = new MultiSelectDropdown(
        selectorKey, offered ? valuesOf(*offered) : FilterValueList(),
        [pending](const std::shared_ptr<FilterValueList> &values) { *pending = values ? *values : FilterValueList(); },
        std::make_shared<FilterValueList>(snapshot));
    list->setAutoFillBackground(true);
    QPalette white = list->palette();
    white.setColor(QPalette::Window, Qt::white);
    list->setPalette(white);

    const QSize natural = list->sizeHint();
    const int width = qBound(popupMinWidth, natural.width() + 2 * itemPaddingH, popupMaxWidth);
    int room = natural.height();
    // room is the window's height less the padding and the frame: a 600 px window gives 600 - 16 -
    // 16 - 2 = 566, and a taller list scrolls.
    if (m_context)
        room = m_context->window()->height() - 2 * windowPadding - 2 * popupPaddingV - 2;
    if (natural.height() <= room) {
        list->setFixedWidth(width);
        outer->addWidget(list);
    } else {
        // Long value lists scroll inside a pop-up as high as the window allows.
        auto *scroll = new QScrollArea(popup);
        scroll->setObjectName(QStringLiteral("headerFilterScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setWidgetResizable(true);
        scroll->setWidget(list);
        // The width adds room for the scroll bar; the height stays at least one item high even in
        // a very small window.
        scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width(),
                             qMax(ListHeaderPopup::itemHeight, room));
        outer->addWidget(scroll);
    }

    const QPointer<ListHeaderTools> self(this);
    // The choice is applied however the pop-up closes: a click outside, Escape, or another pop-up
    // opening.
    connect(popup, &ListHeaderPopup::dismissed, this, [self, title, selectorKey, snapshot, pending] {
        if (self)
            self->applyFilter(title, selectorKey, snapshot, *pending);
    });
    placePopup(pointer);
}

void ListHeaderTools::addTag(const QString &tag)
{
    // A repeated search or filter on the same column keeps a single tag.
    if (!m_fields.filterTags->contains(tag))
        m_fields.filterTags->append(tag);
}

void ListHeaderTools::applySearch(const QString &title, const QString &searchKey, const QString &text)
{
    // The text goes out as typed, spaces included.
    (*m_fields.search)[searchKey.toStdString()] = text.toStdString();
    // The search's tag is kept even when an earlier search on the column already set one.
    addTag(tagOf(title, searchKey));
    if (m_reload)
        m_reload();
}

void ListHeaderTools::applyFilter(const QString &title, const QString &selectorKey, const FilterValueList &snapshot,
                                  const FilterValueList &pending)
{
    // Same values in the same order: nothing to load. A value unticked and ticked again moved to
    // the end, which is a change.
    if (snapshot == pending)
        return;
    const std::string key = selectorKey.toStdString();
    // Unticking every value drops the column's key and its tag. Otherwise the values replace the
    // column's entry in the order they were ticked.
    if (pending.isEmpty()) {
        m_fields.selector->erase(key);
        m_fields.filterTags->removeAll(tagOf(title, selectorKey));
    } else {
        json values = json::array();
        for (const json &value : pending)
            values.push_back(value);
        (*m_fields.selector)[key] = std::move(values);
        addTag(tagOf(title, selectorKey));
    }
    if (m_reload)
        m_reload();
}
