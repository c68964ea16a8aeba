#pragma once

// The state of the container page: the site's container summary, its areas, the container rows
// loaded page by page, the writes (batch add, edit, delete) and the mode (the list, or the detail
// view of one container).

#include "list_page/list_page_state.h"
#include "list_page/load_failure.h"
#include "models/box_anggregation_entity.h"
#include "models/site_list_childs_entity.h"
#include "pages/containers/box_dialogs.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class MBoxMPageState : public ListPageState
{
    Q_OBJECT

public:
    static inline const QString pageKey = QStringLiteral("mboxm");
    static constexpr int pageSize = 100;

    explicit MBoxMPageState(QWidget *page);

    // The loader: page key and site, then the summary, page 1 and the areas, side by side.
    void getTvTableColumnId() override;
    // Container pages load without the loading dialog.
    void requestListPage(bool showLoading) override;

    void getNetBoxAnggregation();
    void getNetMinerListData();
    void getNetSiteListChilds();
    // Batch add: one object per row ("name", "ip" as the octets joined with dots, "site_id",
    // "category"), sent as one array. Refused, it opens the dialog again as typed (batchInput's
    // ticket).
    void getNetMinerControlMinePoolconf(const QList<BoxAddRow> &rows, qint64 siteId, const QString &category,
                                        quint64 ticket = 0);
    // siteId: the row's own text; it is sent as a whole number.
    void getNetBoxEdit(qint64 id, const QString &siteId, const QString &name, const QString &ip);
    // Asks with the container's name first; deletes only after Ok.
    void getNetBoxDelete(qint64 id, const QString &name);

    // What the page's controls open.
    void openBatchAdd();
    void openBoxEdit(const MinerListPageItems &row, qint64 id);
    // A tap on a row outside its icons: the detail view of that container.
    void openBoxDetails(const MinerListPageItems &row);
    // The detail view's Back: the list as it was.
    void backToList();

    // The grid: nine columns sized from the window's width when a page arrives.
    void setTableUI();
    // The status column shows its status word in colour.
    TvCellContent buildTableCell(const QString &label, const QString &text, const QString &rateUnit,
                                 const ListColumn &column) override;
    static constexpr const char *statusColumn = "yunxingzhuangtai";

    // Status text key and colour of a container status.
    static QString statusKey(qint64 status);
    static QRgb statusColor(qint64 status);

    // List mode (true) or the detail view of selectId (false).
    bool showList = true;
    std::optional<BoxAnggregationEntity> boxAnggregation;
    // The last summary request failed; cleared when the next one starts.
    std::optional<LoadFailure> summaryFailure;
    QList<SiteListChildsEntity> listSiteChilds;
    // What the batch add's Ok handed over, until the add succeeds or the dialog is left without Ok.
    KeptInput<BoxAddResult> batchInput;
    // The container whose detail view is open, or whose delete icon was last hovered or tapped.
    QString selectId;
    bool isDeleteHover = false;
    // Told when a row asks for its detail view (the view requests the details).
    std::function<void(qint64 id)> onDetailsRequested;

Q_SIGNALS:
    // The mode changed (list or detail view).
    void modeChanged();

protected:
    // Every full load returns to the list; the summary and the areas stay until their replies.
    void clearPageData() override;
    void clearSiteData() override;
    // A tap on a cell outside the action icons opens the row's container.
    TvCellContent buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row) override;
    void editRow(const MinerListPageItems &row, qint64 id) override { openBoxEdit(row, id); }
    void deleteRow(const MinerListPageItems &row, qint64 id) override { getNetBoxDelete(id, row.name); }
    void deleteIconHovered(const MinerListPageItems &row, bool inside) override;
};
