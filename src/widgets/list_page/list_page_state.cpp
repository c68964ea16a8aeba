/*
 * Holds the shared state of a grid page: paging, filter, selection, site and columns. Each change
 * ends in rebuild, which emits changed. initData resets paging, filter and selection, then runs
 * the page's loader (getTvTableColumnId), which starts with beginLoad and asks for pages through
 * requestListPage. postListPage sends a page through the pager; a readable reply is applied,
 * handed to the page's onPage, and then the view is rebuilt. setColumns turns the page's column
 * table into the grid's shared column list, keeping that list untouched while its inputs stay the
 * same. Filter tags are "title,key" strings whose key indexes filter.search and filter.selector.
 */
#include "list_page/list_page_state.h"

#include "app/even/event_bus.h"
#include "app/localization.h"
#include "list_page/list_cells.h"
#include "list_page/list_header_tools.h"
#include "list_page/value_words.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"
#include "widgets/dialog_helper.h"

#include <QApplication>

#include <algorithm>

namespace {

// A string is returned without JSON quotes, null as the word null, and any other value as its JSON
// dump, so 3 gives "3" and true gives "true".
QString jsonValueText(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QStringLiteral("null");
    return QString::fromStdString(value.dump());
}

} // namespace

// The state is a child of the page, so it is deleted with the page; the grid's check-box column
// depends on showSelectBox.
ListPageState::ListPageState(QWidget *page, const QString &pageKey, int pageSize, bool showSelectBox)
    : QObject(page), pager(pageSize), gridSettings(ListPageSupport::gridSettings(showSelectBox)), m_page(page),
      m_pageKey(pageKey)
{
}

void ListPageState::useHeaderTools()
{
    // The tools edit filter, filterTags and selectorOptions in place, and every change they make
    // reloads page 1.
    header = new ListHeaderTools(
        ListHeaderFields::of(filter, filterTags, selectorOptions), pageWidget(), [this] { reloadFirstPage(); }, this);
}

ListPageState::~ListPageState() = default;

void ListPageState::initState()
{
    initData();
    // The first load starts before the subscriptions are made, so an event fired during it is not
    // seen.
    eventBus().on<TavroTableSelectEven>(this, [this](const TavroTableSelectEven &event) {
        // Only the grid on screen speaks for the selection; a replaced grid's late event would
        // bring back rows the operator no longer sees selected.
        const std::shared_ptr<MinerRowList> live = m_gridSelection.lock();
        // Only the same list object is accepted, not merely an equal one; while no grid has been
        // registered through gridReplaced, lock() gives null and every event is ignored.
        if (live && event.selectedItems == live)
            selectedRows = event.selectedItems;
    });
    eventBus().on<ChangePoolEven>(this, [this](const ChangePoolEven &event) {
        // A pool change for another page's key leaves this page alone.
        if (event.pageKey == m_pageKey)
            initData();
    });
}

void ListPageState::initData()
{
    loads.restart();
    // pager.restart also moves the pager's generation on, so a reply still due from the previous
    // load is dropped when it arrives.
    pager.restart();
    selectedRows = std::make_shared<MinerRowList>();
    filter.search = nlohmann::ordered_json::object();
    filter.selector = nlohmann::ordered_json::object();
    filter.label.clear();
    filter.workmod.clear();
    selectorOptions = nlohmann::ordered_json::object();
    filterTags.clear();
    // pager.restart leaves totalCount as it was, so it is zeroed here.
    pager.totalCount = 0;
    clearPageData();
    rebuild();
    // The view is rebuilt empty before the loader sends its first request.
    getTvTableColumnId();
}

void ListPageState::beginLoad()
{
    // Storing the page key is the first thing every load does.
    Storage::setString(PrefKeys::appLeftSel, m_pageKey);
    isChinese = !Localization::instance().isEnglish();
    takeStoredSite();
}

void ListPageState::takeStoredSite()
{
    std::optional<SiteListSimpleEntity> site = storedSite();
    if (!site)
        return;
    // Site data is cleared only when a site was already held and its id differs; the first site
    // taken clears nothing, and no readable stored site keeps the current one.
    const bool otherSite = selectedSite && selectedSite->id != site->id;
    selectedSite = std::move(site);
    if (otherSite) {
        clearSiteData();
        rebuild();
    }
}

std::optional<SiteListSimpleEntity> ListPageState::storedSite()
{
    return SelectedSite::load();
}

QString ListPageState::getSiteid() const
{
    return selectedSite ? SelectedSite::idText(*selectedSite) : QString();
}

CommandSite ListPageState::commandSite() const
{
    const QPointer<const ListPageState> self(this);
    // The QPointer lets the command ask for the site after this state is gone: it then gets empty
    // text instead of reading a deleted object.
    return CommandSite(m_page, [self] { return self ? self->getSiteid() : QString(); });
}

void ListPageState::reloadFirstPage()
{
    pager.restart();
    // The request goes out before rebuild, so the view already sees the loading state and the
    // emptied row list.
    requestListPage(true);
    rebuild();
}

void ListPageState::onScrolledToEnd(bool laterInGesture)
{
    // The notice of the failure moves the view off its end, and the gesture's next step brings it
    // back: one gesture, one request.
    if (laterInGesture && pager.failure)
        return;
    if (pager.wantsNextPage())
        requestListPage(false);
}

void ListPageState::gridReplaced(const std::shared_ptr<MinerRowList> &gridSelection)
{
    // A fresh empty list, so rows selected in the replaced grid are not carried into the new one.
    selectedRows = std::make_shared<MinerRowList>();
    m_gridSelection = gridSelection;
}

void ListPageState::removeFilterTag(const QString &tag)
{
    filterTags.removeAll(tag);
    // The key is the text after the last comma: "IP,ip" gives "ip". Both the search and the value
    // filter for that key are removed.
    const QString key = tag.section(QLatin1Char(','), -1);
    filter.search.erase(key.toStdString());
    filter.selector.erase(key.toStdString());
    reloadFirstPage();
}

void ListPageState::clearFilterTags()
{
    filterTags.clear();
    filter.search = nlohmann::ordered_json::object();
    filter.selector = nlohmann::ordered_json::object();
    reloadFirstPage();
}

nlohmann::ordered_json ListPageState::listBody() const
{
    // Example: page 1 went out with search ip=1, and the operator then changed the search without
    // reloading; page 2 still carries ip=1 from m_loadFilter.
    return ListFilter::listBody(pager.page, pager.pageSize(), pager.page <= 1 ? filter : m_loadFilter, filterSource);
}

void ListPageState::takeLoadFilter()
{
    m_loadFilter = filter;
}

void ListPageState::postListPage(const RequestTarget &target, const nlohmann::ordered_json &body, bool showLoading,
                                 std::function<void(const MinerListPageEntity &)> onPage)
{
    // The copy is taken at page 1, matching the body that listBody built from the same live
    // filter.
    if (pager.page <= 1)
        takeLoadFilter();
    // A failure shown until now goes as the list is asked for again.
    const bool failureShown = pager.failure.has_value();
    // The reader given to the request fills this slot; an answer that succeeded but left it empty
    // is treated as a failure with failureText.
    auto reply = std::make_shared<std::optional<MinerListPageEntity>>();
    pager.post(
        m_page, target, body, showLoading,
        [this, reply, onPage = std::move(onPage)](const ResponseInfo &info) {
            if (!*reply) {
                pager.fail(TypedReads::failureText(info));
                rebuild();
                return;
            }
            // Page 1 starts a new list; a later page is appended to the rows held.
            const qsizetype heldBefore = pager.page == 1 ? -1 : pager.rowList->size();
            pager.applyPage((*reply)->items, (*reply)->total_count);
            // The append mark holds only while onPage runs; a fireTableChanged inside it, for
            // example through setColumns, reports an append, and any later call reports a full
            // change.
            m_appendedFrom = heldBefore;
            if (onPage)
                onPage(**reply);
            m_appendedFrom = -1;
            rebuild();
        },
        [this] { rebuild(); }, TypedReads::recordReader(reply));
    if (failureShown)
        rebuild();
}

void ListPageState::fireTableChanged()
{
    TavroTableEven change;
    // A default event, with no append fields set, makes the grids refill all of their rows.
    if (m_appendedFrom >= 0) {
        change.appendedTo = pager.rowList.get();
        change.heldBefore = m_appendedFrom;
    }
    eventBus().fire(change);
}

RequestTarget ListPageState::siteUrl(Endpoint endpoint) const
{
    return Endpoints::siteUrl(endpoint, getSiteid());
}

RequestTarget ListPageState::recordUrl(Endpoint endpoint, qint64 recordId) const
{
    return Endpoints::recordUrl(endpoint, getSiteid(), QString::number(recordId));
}

double ListPageState::pageRoom() const
{
    const QWidget *page = pageWidget();
    // Example: a 1440-pixel window leaves 1289; with no page or no window the room is -151.
    return (page && page->window() ? page->window()->width() : 0) - navigationWidth;
}

bool ListPageState::columnsStandAsMade(const QList<ListColumn> &table, const QStringList &order, double room) const
{
    // Without a grid on screen the widths dragged in it go: definitions made anew differ.
    if (!m_columnsMade || m_gridSelection.expired())
        return false;
    const ColumnsMade &made = *m_columnsMade;
    // The list as made (the grid moves columns in place), from the same table, order and room: every
    // width is then what it would be made with or one the operator dragged, which stays.
    if (made.room != room || made.defs != *columnDefs || made.order != order || made.table != table)
        return false;
    // A width being dragged now would not outlive definitions made anew.
    return std::all_of(columnDefs->cbegin(), columnDefs->cend(), [](const TvColumnDefPtr<MinerListPageItemsPtr> &def) {
        // A column being dragged has a resize width that differs from its column width.
        return def->resizeWidth() == def->columnWidth();
    });
}

void ListPageState::setColumns(const QList<ListColumn> &table, const QStringList &order)
{
    const double room = pageRoom();
    // Nothing changed, so the grids are only told to refill their rows.
    if (columnsStandAsMade(table, order, room)) {
        fireTableChanged();
        return;
    }
    // Widths the operator dragged in the grid on screen; a grid made anew starts from the table.
    QHash<QString, double> dragged;
    if (m_columnsMade && !m_gridSelection.expired()) {
        const QHash<QString, double> &madeWidths = m_columnsMade->widths;
        for (const TvColumnDefPtr<MinerListPageItemsPtr> &def : std::as_const(*columnDefs)) {
            const auto made = madeWidths.constFind(def->id);
            // Example: a column made at 120 that now stands at 180 was dragged, so 180 carries
            // over to its new definition.
            if (made != madeWidths.cend() && *made != def->columnWidth())
                dragged.insert(def->id, def->columnWidth());
        }
    }
    QHash<QString, double> madeWidths;
    QHash<QString, TvColumnDefPtr<MinerListPageItemsPtr>> byId;
    ListColumnList made;
    const QPointer<ListPageState> self(this);
    for (const ListColumn &column : table) {
        TvItemsViewColumnDef<MinerListPageItemsPtr>::Options options;
        // A non-empty header string from the table wins; otherwise the column's shown title is
        // used.
        options.header = *column.header ? QString::fromUtf8(column.header) : column.shownTitle();
        // The builders capture a QPointer and a copy of the column, so a grid that outlives this
        // state draws empty content.
        options.buildColumnHeader = [self, column](QWidget *, TvItemsViewState<MinerListPageItemsPtr> &) {
            if (!self)
                return TvCellContent();
            return self->buildTableHeader(column.shownTitle(), QString::fromLatin1(column.keys.search),
                                          QString::fromLatin1(column.keys.selector),
                                          QString::fromLatin1(column.keys.sort));
        };
        options.buildDisplay = [self, column](QWidget *, const MinerListPageItemsPtr &row,
                                              const TvItemsViewDisplayInfo &) {
            return self && row ? self->buildColumnCell(column, row) : TvCellContent();
        };
        const QString id = column.columnId();
        const double width = column.width.in(room);
        madeWidths.insert(id, width);
        // A dragged width, when one exists, replaces the width just computed from the room.
        auto def = std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(id, dragged.value(id, width),
                                                                                 std::move(options));
        made.append(def);
        byId.insert(id, def);
    }
    // A non-empty order rebuilds the list from its ids alone, so a column whose id is not in the
    // order is left out.
    if (!order.isEmpty()) {
        made.clear();
        for (const QString &id : order) {
            // An id that names no column (a store edited by hand) is passed over.
            if (const auto it = byId.constFind(id); it != byId.cend())
                made.append(*it);
        }
    }
    // The grid keeps its own check-box column in this list.
    if (!columnDefs->isEmpty() && columnDefs->first()->columnType == QdItemsViewColumnTypes::select)
        made.prepend(columnDefs->first());
    *columnDefs = std::move(made);
    m_columnsMade = ColumnsMade{table, order, room, *columnDefs, std::move(madeWidths)};
    fireTableChanged();
}

TvCellContent ListPageState::buildTableHeader(const QString &title, const QString &search, const QString &selector,
                                              const QString &sortKey)
{
    // Without header tools the label is a plain header cell.
    return header ? header->buildTableHeader(title, search, selector, sortKey) : ListCells::headerCell(title);
}

TvCellContent ListPageState::buildTableCell(const QString &, const QString &text, const QString &rateUnit,
                                            const ListColumn &column)
{
    ListCells::CellOptions options;
    options.unit = rateUnit;
    options.copyable = !column.isRowNumber();
    return ListCells::plainCell(text, pageWidget(), options);
}

TvCellContent ListPageState::buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row)
{
    if (column.kind == ListColumn::Kind::action)
        return actionCell(row);
    return buildTableCell(column.shownTitle(), column.textOf(*row), column.unitOf(*row), column);
}

TvCellContent ListPageState::actionCell(const MinerListPageItemsPtr &row)
{
    const QPointer<ListPageState> self(this);
    ListCells::ActionCell actions;
    actions.onEdit = [self, row] {
        if (!self)
            return;
        // usableId shows the error when the id names no record; editRow runs only when a number
        // comes back.
        if (const std::optional<qint64> id = ListPageSupport::usableId(self->pageWidget(), row->id))
            self->editRow(*row, *id);
    };
    actions.onDelete = [self, row] {
        if (!self)
            return;
        const std::optional<qint64> id = ListPageSupport::usableId(self->pageWidget(), row->id);
        if (!id)
            return;
        // The press counts as hovering the delete icon, and the rebuild shows that before
        // deleteRow opens its confirmation.
        self->deleteIconHovered(*row, true);
        self->rebuild();
        self->deleteRow(*row, *id);
    };
    actions.onDeleteHover = [self, row](bool inside) {
        if (self)
            self->deleteIconHovered(*row, inside);
    };
    return ListCells::actionCell(actions);
}

void ListPageState::confirmDelete(const QString &name, const RequestTarget &target)
{
    const QPointer<ListPageState> self(this);
    DialogHelper::showBoxDeleteDialog(
        pageWidget(), name, [self, target, site = commandSite()](std::optional<bool> confirmed) {
            // confirmed must be exactly true, so a dialog dismissed with false or no value sends
            // nothing; the site captured when the dialog opened must also still be shown.
            if (self && confirmed == true && site.stillShown())
                deleteChange(self->pageWidget(), target, QStringLiteral("删除成功!"), self->reloadOnSuccess());
        });
}

ListChange::Outcome ListPageState::reloadOnSuccess()
{
    // The reload runs only on success and only while this state still exists.
    return [self = QPointer<ListPageState>(this)](const ResponseInfo &info) {
        if (self && info.success)
            self->reloadFirstPage();
    };
}

bool ListPageState::mayReopenDialog(const QString &siteId) const
{
    // A dialog is reopened only while the page exists, still shows the same site, and no modal
    // widget is active.
    return m_page && getSiteid() == siteId && !QApplication::activeModalWidget();
}

void ListPageState::deleteIconHovered(const MinerListPageItems &row, bool inside)
{
    // The row id is recorded on leaving as well; deleteHovered tells whether the pointer is still
    // there.
    actionRowId = row.id;
    deleteHovered = inside;
}

void ListPageState::showToastCellText()
{
    ListPageSupport::showToastCellText(pageWidget());
}

QString ListPageState::tagText(const QString &tag) const
{
    // With no comma, comma is -1: left(-1) and mid(0) both return the whole tag, so it serves as
    // both title and key.
    const qsizetype comma = tag.lastIndexOf(QLatin1Char(','));
    const QString title = tag.left(comma);
    const QString columnKey = tag.mid(comma + 1);
    const std::string key = columnKey.toStdString();
    QString text = title + QLatin1Char(' ');
    if (const auto it = filter.search.find(key); it != filter.search.end())
        text += jsonValueText(*it);
    const auto values = filter.selector.find(key);
    // A key with no value filter, or one that is not an array, shows only the title and any search
    // text.
    if (values == filter.selector.end() || !values->is_array())
        return text;
    const bool network = columnKey == QLatin1String("network");
    const bool fan = columnKey == QLatin1String("fan_status");
    const bool workMode = columnKey == QLatin1String("work_mode");
    for (const nlohmann::ordered_json &value : *values) {
        const QString v = jsonValueText(value);
        // Network and fan words are appended with no space in front, while work-mode and other
        // values each get a leading space. Example: "Mode,work_mode" with ["1"] gives "Mode " plus
        // a space plus the word for "1".
        if (network)
            text += ValueWords::networkWord(v);
        else if (fan)
            text += ValueWords::fanWord(v, isChinese);
        else if (workMode)
            text += QLatin1Char(' ') + ValueWords::workModeWord(v, isChinese);
        else
            text += QLatin1Char(' ') + (v.isEmpty() ? ValueWords::emptyWord(isChinese) : v);
    }
    return text;
}
