/*
 * Builds the power page from two white panels: a chart panel laid out by hand (legend, five-minute
 * button, unit labels, chart, no-data picture, failure notice) and a list panel holding the tabs,
 * the two task buttons and the grid. Clicks, hovers and tab changes go straight to the state
 * object m_state, which holds the tab index, hover flags, work-mode names and chart data.
 * refreshPage rereads every text from localization and then calls refreshChart. refreshChart
 * replaces the chart whenever the state's chartKey moves. placeChartPanel positions every
 * chart-panel part; it runs on the panel's own resize, the page's resize and each chart refresh.
 */
#include "pages/power/power_supply_page.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "charts/line_chart_sample12.h"
#include "list_page/load_failure_notice.h"
#include "pages/power/power_supply_page_state.h"
#include "ui/app_images.h"
#include "widgets/dialog_kit.h"
#include "widgets/pill_button.h"
#include "widgets/segmented_control.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr QRgb pageBackground = 0xFFF3F3F3;
constexpr QRgb greyText = 0xFF999999;
constexpr QRgb darkText = 0xFF333333;
// The legend: plant supply, site usage, unit price.
constexpr std::array<QRgb, 3> legendColours{0xFF69B784, 0xFF1D93FF, 0xFFFD6A5E};
const std::array<const char *, 3> legendKeys{"Power_plant_supply", "Site_electricity_usage", "Electricity_unit_price"};
const std::array<const char *, 4> tabKeys{"Site_electricity_usage", "Power_plant_supply", "Adjusting_records",
                                          "Adjust_tasks"};
// The chart (or its no-data picture) stands this far below the top of its panel.
constexpr int chartTop = 50;

// Auto-fill with a white Window colour makes the panel paint white over the grey page background;
// the parent owns it.
QWidget *whitePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

} // namespace

// The class name, as the placeholder it replaces was named.
PowerSupplyPage::PowerSupplyPage(QWidget *parent)
    : ListPageViewOf(QStringLiteral("PowerSupplyPage"), {QColor(pageBackground), {}, 18}, parent)
{
    // The chart panel: legend and the five-minute button on the first line, the chart below.
    m_chartPanel = whitePanel(this, QStringLiteral("powerChartPanel"));
    // Each dot is a bare 8x8 widget whose 4 px radius turns it into a circle; the texts start
    // empty and refreshPage fills them.
    for (size_t i = 0; i < legendKeys.size(); ++i) {
        auto *dot = new QWidget(m_chartPanel);
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(QColor(legendColours[i]).name()));
        m_legendDots[i] = dot;
        m_legendTexts[i] = DialogKit::textLabel({}, m_chartPanel, 12, darkText);
        m_legendTexts[i]->setObjectName(QStringLiteral("powerLegend%1").arg(i));
    }
    m_fiveMinutes = new PillButton(m_chartPanel);
    m_fiveMinutes->setObjectName(QStringLiteral("powerFiveMinutes"));
    // The look is asked for each time the button repaints its look, so this fixed main-colour fill
    // holds in every language.
    m_fiveMinutes->lookFor = [] {
        PillButton::Look look;
        look.fill = AppColor::main();
        look.text = QColor(Qt::white);
        look.fontPixelSize = 12;
        look.height = 24;
        look.radius = 4;
        look.padding = 10;
        return look;
    };
    // The button keeps no selection of its own; each click only triggers the state's segment
    // handler.
    connect(m_fiveMinutes, &QAbstractButton::clicked, this, [this] { m_state->onSegmentChanged(); });
    m_powerUnit = DialogKit::textLabel({}, m_chartPanel, 12, greyText);
    m_powerUnit->setObjectName(QStringLiteral("powerUnitText"));
    m_priceUnit = DialogKit::textLabel({}, m_chartPanel, 12, greyText);
    m_priceUnit->setObjectName(QStringLiteral("powerPriceUnitText"));
    m_priceUnit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_noData = new QLabel(m_chartPanel);
    m_noData->setObjectName(QStringLiteral("powerChartNoData"));
    m_noData->setAlignment(Qt::AlignCenter);
    m_chartFailure = new LoadFailureNotice(m_chartPanel);
    // The chart panel has no layout, so its children are placed by hand; the filter lets its own
    // resize events re-place them.
    m_chartPanel->installEventFilter(this);
    pageLayout()->addWidget(m_chartPanel);

    // The list panel: the tabs and the two task buttons, then the grid.
    QWidget *listPanel = whitePanel(this, QStringLiteral("powerListPanel"));
    auto *list = new QVBoxLayout(listPanel);
    list->setContentsMargins(16, 12, 16, 12);
    list->setSpacing(12);
    QHBoxLayout *bar = addToolRow(list);
    bar->setSpacing(12);
    m_tabs = new SegmentedControl(listPanel);
    m_tabs->setObjectName(QStringLiteral("powerTabs"));
    QList<SegmentedControl::Segment> segments;
    for (size_t i = 0; i < tabKeys.size(); ++i)
        segments.append({QString::number(i), tabText(tabKeys[i])});
    m_tabs->setSegments(segments);
    connect(m_tabs, &SegmentedControl::selectionChanged, this,
            [this](const QString &key) { m_state->setTab(key.toInt()); });
    bar->insertWidget(0, m_tabs);
    // Each button gets a pointer to its own hover flag in the state, so its look follows that
    // flag.
    m_loadButton = taskButton(QStringLiteral("powerLoadAdjustmentButton"),
                              QStringLiteral("images/icon_power_elect.png"), &PowerSupplyPageState::loadButtonHovered);
    connect(m_loadButton, &QAbstractButton::clicked, this, [this] { m_state->openLoadAdjustment(); });
    bar->addWidget(m_loadButton);
    m_restrictButton =
        taskButton(QStringLiteral("powerRestrictionButton"), QStringLiteral("images/icon_power_elect_cnl.png"),
                   &PowerSupplyPageState::restrictButtonHovered);
    connect(m_restrictButton, &QAbstractButton::clicked, this, [this] { m_state->openRestriction(); });
    bar->addWidget(m_restrictButton);
    pageLayout()->addWidget(listPanel, 1);
    startList(m_state, {QStringLiteral("powerGrid"), true}, list);
}

// lookFor reads the state's flag through the member pointer on every refresh, and onHover writes
// that flag and refreshes at once; the hover state therefore lives in the state, not in the
// button.
PillButton *PowerSupplyPage::taskButton(const QString &name, const QString &image, bool PowerSupplyPageState::*hovered)
{
    auto *button = new PillButton(this);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->lookFor = [this, image, hovered] { return PillButton::toolLook(m_state->*hovered, image, 6); };
    button->onHover = [this, button, hovered](bool inside) {
        m_state->*hovered = inside;
        button->refreshLook();
    };
    return button;
}

void PowerSupplyPage::refreshPage()
{
    // Rebuilt in the current language at each refresh; openRestriction matches chosen labels
    // against this list by position (0, 1, 2).
    m_state->workModeNames = {lz(QStringLiteral("Normal")), lz(QStringLiteral("Sleep")),
                              lz(QStringLiteral("Low_power"))};
    QStringList texts;
    for (const char *key : tabKeys)
        texts << tabText(key);
    m_tabs->setTexts(texts);
    // Replacing the texts could lose the selection, so the state's tab index is selected again.
    m_tabs->setSelectedKey(QString::number(m_state->tabIndex));
    for (size_t i = 0; i < legendKeys.size(); ++i)
        m_legendTexts[i]->setText(lz(QString::fromLatin1(legendKeys[i])));
    m_fiveMinutes->setText(QStringLiteral("5") + lz(QStringLiteral("minutes")));
    m_fiveMinutes->refreshLook();
    m_loadButton->setText(lz(QStringLiteral("Load_adjustment")));
    m_loadButton->refreshLook();
    m_restrictButton->setText(lz(QStringLiteral("Power_restriction_regulation")));
    m_restrictButton->refreshLook();
    refreshChart();
}

void PowerSupplyPage::refreshChart()
{
    const nlohmann::ordered_json &data = m_state->chartData;
    // An empty text stands for a key that is missing or not a string.
    const auto unitText = [&data](const char *key) {
        const auto it = data.find(key);
        return it != data.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    m_powerUnit->setText(unitText("power_unit"));
    m_priceUnit->setText(unitText("power_price_unit"));
    const bool hasData = m_state->chartHasData();
    // A new chart per reply; none while a series is missing or empty.
    if (m_chart && (!hasData || m_shownChartKey != m_state->chartKey)) {
        m_chart->hide();
        m_chart->deleteLater();
        m_chart = nullptr;
    }
    // m_shownChartKey records which reply built this chart, so a later reply or a cleared site
    // replaces it on the next refresh.
    if (hasData && !m_chart) {
        m_chart = new LineChartSample12(data, false, false, m_state->isChinese, m_chartPanel);
        m_shownChartKey = m_state->chartKey;
        m_chart->show();
    }
    // A chart kept from before a failed request still shows; with none, the failure is said in its
    // place rather than the picture of an empty series.
    const std::optional<LoadFailure> failure = hasData ? std::nullopt : m_state->chartFailure;
    m_chartFailure->setFailure(failure);
    // The no-data picture shows only while there is neither a chart nor a failure; the unit labels
    // show only with a chart.
    m_noData->setVisible(!hasData && !failure);
    m_powerUnit->setVisible(hasData);
    m_priceUnit->setVisible(hasData);
    placeChartPanel();
}

// The panel height follows the window height: with a window 800 px tall, chartHeight is int(228.0)
// = 228 and the panel is 50 + 228 + 10 = 288 px. The top line is centred at y 20.
void PowerSupplyPage::placeChartPanel()
{
    QWidget *top = window();
    const double H = top ? top->height() : height();
    const int chartHeight = std::max(0, int(0.285 * H));
    m_chartPanel->setFixedHeight(chartTop + chartHeight + 10);
    const int w = m_chartPanel->width();
    const int centre = 20;

    const QSize hint = m_fiveMinutes->sizeHint();
    // Right-aligned, 16 px from the panel edge, at its preferred size.
    int x = w - 16 - hint.width();
    m_fiveMinutes->setGeometry(x, centre - hint.height() / 2, hint.width(), hint.height());
    // The legend stands left of the button, right-aligned.
    int right = x - 24;
    // The legend is laid out from right to left. Each text is its advance plus 2 px, then an 8 px
    // gap, an 8 px dot and an 18 px gap before the next entry. With right at 476 and a text 60 px
    // wide, the text takes x 416 to 476, the dot sits at 400 and right ends at 382.
    for (int i = int(legendKeys.size()) - 1; i >= 0; --i) {
        QLabel *text = m_legendTexts[size_t(i)];
        const int textWidth = text->fontMetrics().horizontalAdvance(text->text()) + 2;
        text->setGeometry(right - textWidth, centre - 9, textWidth, 18);
        right -= textWidth + 8;
        m_legendDots[size_t(i)]->move(right - 8, centre - 4);
        right -= 8 + 18;
    }
    // The two units share the strip just above the chart: power on the left half, price on the
    // right half.
    m_powerUnit->setGeometry(20, chartTop - 16, std::max(0, w / 2 - 20), 16);
    m_priceUnit->setGeometry(w / 2, chartTop - 16, std::max(0, w / 2 - 20), 16);

    const QRect area(10, chartTop, std::max(0, w - 20), chartHeight);
    m_noData->setGeometry(area);
    m_chartFailure->setGeometry(area);
    // The picture is reloaded only when it is visible, non-empty and not already at this size, so
    // repeated placing does not rescale it each time.
    if (m_noData->isVisible() && area.width() > 0 && area.height() > 0 && m_noData->pixmap().size() != area.size())
        m_noData->setPixmap(AppImages::pixmap(QStringLiteral("images/icon_home_chart_nodata.png"), area.size()));
    // The chart starts at x 0 and runs 10 px taller than the area.
    if (m_chart)
        m_chart->setGeometry(0, chartTop, std::max(0, w - 10), chartHeight + 10);
}

bool PowerSupplyPage::eventFilter(QObject *watched, QEvent *event)
{
    // The panel's own width decides where its parts stand.
    if (watched == m_chartPanel && event->type() == QEvent::Resize)
        placeChartPanel();
    // The filter only watches; every event is passed on.
    return QWidget::eventFilter(watched, event);
}

void PowerSupplyPage::resizeEvent(QResizeEvent *event)
{
    // The window's height decides how tall the panel is.
    QWidget::resizeEvent(event);
    placeChartPanel();
}
