#pragma once

#include "charts/line_chart_sample12.h"
#include "list_page/list_page_view.h"
#include "pages/power/power_supply_page_state.h"

#include <QPointer>
#include <QWidget>

#include <array>

class LoadFailureNotice;
class PillButton;
class QLabel;
class SegmentedControl;

// The power page: the minute chart of the selected site over the list panel, whose four tabs show
// the site's usage, the plants' supply, the adjustments made and the adjustment tasks in one grid;
// the two task buttons stand at the right of the tabs. No grid while the tab holds no row.
class PowerSupplyPage : public ListPageViewOf<PowerSupplyPageState>
{
    Q_OBJECT

public:
    explicit PowerSupplyPage(QWidget *parent = nullptr);

    SegmentedControl *tabs() const { return m_tabs; }
    PillButton *loadButton() const { return m_loadButton; }
    PillButton *restrictButton() const { return m_restrictButton; }
    // The chart while the reply holds all three series, else null (the no-data picture shows).
    LineChartSample12 *chart() const { return m_chart; }
    QLabel *noDataPicture() const { return m_noData; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshPage() override;
    void refreshChart();
    void placeChartPanel();
    PillButton *taskButton(const QString &name, const QString &image, bool PowerSupplyPageState::*hovered);

    QWidget *m_chartPanel = nullptr;
    std::array<QWidget *, 3> m_legendDots{};
    std::array<QLabel *, 3> m_legendTexts{};
    PillButton *m_fiveMinutes = nullptr;
    QLabel *m_powerUnit = nullptr;
    QLabel *m_priceUnit = nullptr;
    QLabel *m_noData = nullptr;
    LoadFailureNotice *m_chartFailure = nullptr;
    QPointer<LineChartSample12> m_chart;
    quint64 m_shownChartKey = 0;
    SegmentedControl *m_tabs = nullptr;
    PillButton *m_loadButton = nullptr;
    PillButton *m_restrictButton = nullptr;
};
