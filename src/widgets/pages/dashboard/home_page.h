#pragma once

// The dashboard: eight summary cards, the hashrate comparison with its range buttons, the
// work-mode pie and the three status panels of the selected site, refreshed every minute.
// Every part is made once and changed in place; only the line chart (per series reply) and the pie
// (per dashboard reply) are made anew.

#include "pages/dashboard/home_layout.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class AbnormalStatusPanel;
class HomeBar;
class HomeCard;
class HomePageState;
class HomePanelBox;
class HomeText;
class LineChartSample12;
class MinerStatusPanel;
class PieChartWidget;
class PillButton;
class QLabel;
class TemperaturePanel;

class HomePage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePage(QWidget *parent = nullptr);
    ~HomePage() override;

    HomePageState *state() const { return m_state; }
    // The chart and the pie while shown, else null.
    LineChartSample12 *chart() const;
    PieChartWidget *pie() const;
    const HomeLayout &pageLayout() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Brings the view in line with the state ("rebuild").
    void refresh();
    // Places everything for the window's size.
    void relayout();
    void retranslate();
    void buildHashratePanel();
    void placeHashratePanel();
    void placeWorkModePanel();
    QSizeF windowSize() const;

    HomePageState *m_state = nullptr;
    HomeLayout m_layout;

    std::array<HomeCard *, 8> m_cards{};

    HomePanelBox *m_hashrate = nullptr;
    QList<HomeBar *> m_legendDots;
    QList<HomeText *> m_legendTexts;
    QList<PillButton *> m_rangeButtons;
    HomeText *m_unit = nullptr;
    QLabel *m_noData = nullptr;
    QPointer<LineChartSample12> m_chart;
    quint64 m_chartKey = 0;

    HomePanelBox *m_workMode = nullptr;
    QPointer<PieChartWidget> m_pie;

    MinerStatusPanel *m_minerStatus = nullptr;
    AbnormalStatusPanel *m_abnormal = nullptr;
    TemperaturePanel *m_temperature = nullptr;
};
