#pragma once

// The state of the daily inspection sheet: the chosen segment, the five ticks of the site card,
// and the check-list rows, one per IP range of the site, loaded page by page. The counters, value
// lists, pool groups and areas are asked for and kept as the IP range page's companions are, but
// nothing shows them; the counters' default chip label is the filter of every list request.

#include "list_page/list_page_state.h"
#include "models/miner_anggregation_entity.h"
#include "models/poolsubaccount_list_all_entity.h"
#include "models/site_list_childs_entity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "net/json_instance.h"

#include <functional>
#include <optional>

class DailyInspectionPageState : public ListPageState
{
    Q_OBJECT

public:
    static constexpr int pageSize = 100;
    // The IP range page's key: the frame's reloads reach this page under it.
    static inline const QString pageKey = QStringLiteral("ipconfig");
    // The chip label the list requests carry.
    static inline const QString defaultLabel = QStringLiteral("onshelf");
    // The fixed sample texts of the sheet.
    static inline const QString inspectorName = QStringLiteral("林晓峰");
    static inline const QString checkTime = QStringLiteral("2025-08-13 09:00");
    static inline const QString checkItem = QStringLiteral("在线合格率");
    static inline const QString checkMethod =
        QStringLiteral("检查Zorvek系统在线合格率参考值：≥99.5%检查Zorvek系统在线合格率参考值：≥99.5%");

    // The segments: daily and monthly inspection.
    enum Tab { Daily = 0, Monthly = 1 };

    explicit DailyInspectionPageState(QWidget *page);

    // The loader: page key, language, site, then the five requests without waiting.
    void getTvTableColumnId() override;
    void requestListPage(bool) override { getNetMinerListData(); }

    void getNetMinerListData();
    void getNetMinerListSelector();
    void getNetMinerAnggregation();
    void getNetMinerAnggregationPoolfault();
    void getNetMinerPoolsubaccountListAllr();
    void getNetSiteListChilds();

    // A segment chosen: the rows again from page 1 (both segments show the same sheet).
    void switchTab(int index);
    // A tick of the site card flipped; nothing else reads it.
    void setChecked(bool &flag, bool checked);

    // The six columns with widths from the window's width at this moment; fires TavroTableEven.
    void setTableUI();
    // The result column is a combo box that keeps nothing; a tap on the time opens the time pick.
    TvCellContent buildTableCell(const QString &title, const QString &text, const QString &rateUnit,
                                 const ListColumn &column) override;
    static constexpr const char *timeColumn = "shijian";

    // The result column's pop-up under the cell; a choice changes nothing.
    void openCheckResultMenu(const QRect &globalCell);
    // The date-and-time pick of the "Time" text; its answer changes nothing.
    void openTimePicker();

    int tabIndex = Daily;
    bool selfOperationChecked = false;
    bool packageOperationChecked = false;
    bool dwtChecked = false;
    bool dtChecked = false;
    bool htChecked = false;
    const QStringList checkResultOptions = {QStringLiteral("未选择"), QStringLiteral("同意"), QStringLiteral("不同意")};

    // What the side requests brought; kept, never shown.
    nlohmann::ordered_json selectorLists = nlohmann::ordered_json::object();
    std::optional<MinerAnggregationEntity> counters;
    std::optional<qint64> poolFaultCount;
    QList<PoolsubaccountListAllEntity> poolGroups;
    QList<SiteListChildsEntity> areaList;

protected:
    void clearPageData() override;
    void clearSiteData() override;
};
