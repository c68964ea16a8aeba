#pragma once

// The state of the IP range page: the site's ranges page by page, its areas for the dialogs, and
// the batch add, update and delete of ranges.

#include "list_page/list_page_state.h"
#include "models/site_list_childs_entity.h"
#include "pages/ipranges/iprange_dialogs.h"

#include <QList>
#include <QString>

#include "net/json_instance.h"

class IpConfigPageState : public ListPageState
{
    Q_OBJECT

public:
    static constexpr int pageSize = 100;
    static inline const QString pageKey = QStringLiteral("ipconfig");
    // What the password column shows for a password that is not empty.
    static inline const QString passwordMask = QStringLiteral("••••••");

    explicit IpConfigPageState(QWidget *page);

    // The loader: page key, language, site, then page 1 and the areas without waiting.
    void getTvTableColumnId() override;
    void requestListPage(bool) override { getNetMinerListData(); }

    void getNetMinerListData();
    // The site's areas; with isList the batch-add dialog opens once they have arrived.
    void getNetSiteListChilds(bool isList = false);
    // The batch-add request: one range per row of the dialog, empty octets sent as "0". Refused, it
    // opens the dialog again as typed (batchInput's ticket).
    void getNetMinerControlMinePoolconf(const QList<IpRangeRow> &rows, const QString &account, const QString &password,
                                        qint64 siteId, quint64 ticket = 0);
    void getNetBoxEdit(qint64 id, const QString &startIp, const QString &endIp, const QString &account,
                       const QString &password, qint64 siteId);
    // Asks first; deletes only after Ok.
    void getNetBoxDelete(qint64 id, const QString &startIp, const QString &endIp);

    // "Batch_Add": the dialog, after the areas when none are held.
    void openBatchAdd();
    void showBatchAddDialog();
    void openEdit(const MinerListPageItems &row, qint64 id);

    // The seven columns with widths from the window's width; fires TavroTableEven.
    void setTableUI();

    // The bodies the page sends.
    static nlohmann::ordered_json batchAddBody(const QList<IpRangeRow> &rows, const QString &account,
                                               const QString &password, qint64 siteId);
    static nlohmann::ordered_json updateBody(const QString &startIp, const QString &endIp, const QString &account,
                                             const QString &password, qint64 siteId);

    QList<SiteListChildsEntity> areaList;
    // What the batch add's Ok handed over, until the add succeeds or the dialog is left without Ok.
    KeptInput<IpRangeAddResult> batchInput;
    bool buttonHover = false;
    // The row whose delete icon the pointer rests on.
    const RecordId &selectId = actionRowId;

protected:
    void clearSiteData() override { areaList.clear(); }
    // The password column: masked, its copy icon copies the stored value.
    TvCellContent buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row) override;
    void editRow(const MinerListPageItems &row, qint64 id) override { openEdit(row, id); }
    void deleteRow(const MinerListPageItems &row, qint64 id) override { getNetBoxDelete(id, row.start_ip, row.end_ip); }
};
