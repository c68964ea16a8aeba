/*
 * Builds the dashboard's eight cards and five panels as absolutely placed children and redraws
 * them from HomePageState. The constructor, the state's changed signal and a language switch all
 * run refresh. refresh updates the cards, recreates the hashrate chart and the work-mode pie when
 * their data changes, then calls relayout. relayout takes every rectangle from homeLayout, based
 * on the window's size, and hands figures and failures to the panels; resizeEvent calls it alone.
 * The state is created here and disposed in the destructor.
 */
#include "pages/dashboard/home_page.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "charts/line_chart_sample12.h"
#include "charts/pie_chart_widget.h"
#include "pages/dashboard/home_cards.h"
#include "pages/dashboard/home_page_state.h"
#include "pages/dashboard/home_status_panels.h"
#include "pages/dashboard/home_widgets.h"
#include "ui/app_images.h"
#include "widgets/pill_button.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int chartTop = 50;

} // namespace

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    m_state = new HomePageState(this);
    // Set before any refresh, because the chart is built with this language flag.
    m_state->isChinese = !Localization::instance().isEnglish();

    for (int i = 0; i < HomeCards::count; ++i)
        m_cards[size_t(i)] = new HomeCard(i, this);
    buildHashratePanel();
    m_workMode = new HomePanelBox(QStringLiteral("homeWorkMode"), QStringLiteral("Work_Mode"), this);
    m_minerStatus = new MinerStatusPanel(this);
    m_abnormal = new AbnormalStatusPanel(this);
    m_temperature = new TemperaturePanel(this);
    // Texts are set before the first refresh, so the first layout measures the real legend and
    // button texts.
    retranslate();

    connect(m_state, &HomePageState::changed, this, &HomePage::refresh);
    connect(&Localization::instance(), &Localization::languageChanged, this, [this] {
        m_state->isChinese = !Localization::instance().isEnglish();
        retranslate();
        refresh();
    });
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, [this] {
        // A colour change only needs the range buttons to re-read their looks, since lookFor reads
        // AppColor each time.
        for (PillButton *button : std::as_const(m_rangeButtons))
            button->refreshLook();
    });
    // The page is drawn empty first. initState then starts the loads, and their replies arrive
    // through the changed signal connected above.
    refresh();
    m_state->initState();
}

HomePage::~HomePage()
{
    m_state->dispose();
}

LineChartSample12 *HomePage::chart() const
{
    return m_chart;
}

PieChartWidget *HomePage::pie() const
{
    return m_pie;
}

void HomePage::buildHashratePanel()
{
    m_hashrate = new HomePanelBox(QStringLiteral("homeHashrate"), QStringLiteral("Hashrate_Comparison"), this);
    const std::array<QRgb, 2> dotColors{0xFF1D93FF, 0xFF69B784};
    for (int i = 0; i < 2; ++i) {
        m_legendDots << new HomeBar(QStringLiteral("homeLegendDot_%1").arg(i), QColor::fromRgba(dotColors[size_t(i)]),
                                    m_hashrate);
        m_legendTexts << new HomeText(QStringLiteral("homeLegendText_%1").arg(i), 0xFF333333, 12, false, m_hashrate);
    }
    for (int range = 0; range < 3; ++range) {
        auto *button = new PillButton(m_hashrate);
        button->setObjectName(QStringLiteral("homeRange_%1").arg(range));
        // The look is computed whenever refreshLook runs, so it follows the state's chartRange.
        // The chosen button gets the main colour as fill and white text; the others are inverted.
        button->lookFor = [this, range] {
            PillButton::Look look;
            const bool chosen = m_state->chartRange == range;
            look.fill = chosen ? AppColor::main() : AppColor::mainBackgrd();
            look.text = chosen ? QColor(Qt::white) : AppColor::main();
            look.radius = 4;
            look.fontPixelSize = 12;
            look.height = 24;
            look.padding = 10;
            return look;
        };
        connect(button, &QAbstractButton::clicked, this, [this, range] { m_state->_onSegmentChanged(range); });
        m_rangeButtons << button;
    }
    m_unit = new HomeText(QStringLiteral("homeSeriesUnit"), 0xFF999999, 12, false, m_hashrate);
    m_noData = new QLabel(m_hashrate);
    m_noData->setObjectName(QStringLiteral("homeChartNoData"));
    m_noData->setAlignment(Qt::AlignCenter);
}

void HomePage::retranslate()
{
    m_hashrate->retranslate();
    m_legendTexts[0]->setElidedText(lz(QStringLiteral("Local_Hashrate")));
    m_legendTexts[1]->setElidedText(lz(QStringLiteral("Pools_Hashrate")));
    // The first label is the number 10 followed by the translated minutes word.
    const std::array<QString, 3> labels{QStringLiteral("10") + lz(QStringLiteral("minutes")),
                                        lz(QStringLiteral("hours")), lz(QStringLiteral("days"))};
    for (int i = 0; i < 3; ++i) {
        m_rangeButtons[i]->setText(labels[size_t(i)]);
        m_rangeButtons[i]->refreshLook();
    }
    m_workMode->retranslate();
    m_minerStatus->retranslate();
    m_abnormal->retranslate();
    m_temperature->retranslate();
}

QSizeF HomePage::windowSize() const
{
    const QWidget *w = window();
    return w ? QSizeF(w->size()) : QSizeF(size());
}

void HomePage::refresh()
{
    const HomePageState &s = *m_state;
    for (int i = 0; i < HomeCards::count; ++i) {
        m_cards[size_t(i)]->setContent(HomeCards::card(i, s.homeEntity));
    }

    // The chart is made anew for each successful series reply and kept across other rebuilds.
    const bool showChart = s.seriesHasPoints();
    // A chart is dropped when the series has no points or when chartKey differs from the key it
    // was built for. It is hidden first, because deleteLater only removes it after the current
    // event.
    if (!showChart || s.chartKey != m_chartKey) {
        if (m_chart) {
            m_chart->hide();
            m_chart->deleteLater();
        }
        m_chart = nullptr;
    }
    if (showChart && !m_chart) {
        // The flag passed to the chart is true only for range 2. The chart is parented to the
        // hashrate panel and placed by placeHashratePanel.
        m_chart = new LineChartSample12(s.seriesMap, s.chartRange == 2, true, s.isChinese, m_hashrate);
        m_chartKey = s.chartKey;
        m_chart->show();
    }
    // A failed series is said in the chart's place; the no-data picture stands for an empty one.
    m_noData->setVisible(!showChart && !s.chartFailure);
    m_hashrate->setFailure(s.chartFailure);
    // The unit label shows only for a non-empty JSON object; a missing or non-string unit gives an
    // empty text.
    const bool hasSeries = s.seriesMap.is_object() && !s.seriesMap.empty();
    if (hasSeries) {
        const auto unit = s.seriesMap.find("unit");
        m_unit->setText(unit != s.seriesMap.end() && unit->is_string()
                            ? QString::fromStdString(unit->get<std::string>())
                            : QString());
    }
    m_unit->setVisible(hasSeries);
    for (PillButton *button : std::as_const(m_rangeButtons))
        button->refreshLook();

    // The pie stands for one dashboard reply: gone at the start of a load, new with its reply.
    if (!s.isLoaded && m_pie) {
        m_pie->hide();
        m_pie->deleteLater();
        m_pie = nullptr;
    }
    if (s.isLoaded && !m_pie) {
        // A reply without a workmod still gets a pie, built from a default HomeWorkmod.
        const HomeWorkmod workmod = s.homeEntity && s.homeEntity->workmod ? *s.homeEntity->workmod : HomeWorkmod();
        m_pie = new PieChartWidget(workmod, m_workMode);
        m_pie->show();
    }

    relayout();
}

void HomePage::relayout()
{
    const QSizeF window = windowSize();
    // W and H come from the window while the page size only bounds the rows, so the cards keep the
    // window's proportions.
    m_layout = homeLayout(window.width(), window.height(), QSizeF(size()));
    const HomeMetrics metrics{m_layout.W, m_layout.H, m_state->isChinese};

    for (int i = 0; i < HomeCards::count; ++i) {
        HomeCard *card = m_cards[size_t(i)];
        card->setGeometry(m_layout.cards[size_t(i)].toRect());
        card->place(m_layout.H);
    }
    m_hashrate->setGeometry(m_layout.hashrate.toRect());
    placeHashratePanel();
    m_workMode->setGeometry(m_layout.workMode.toRect());
    placeWorkModePanel();

    m_minerStatus->setGeometry(m_layout.minerStatus.toRect());
    m_abnormal->setGeometry(m_layout.abnormal.toRect());
    m_temperature->setGeometry(m_layout.temperature.toRect());
    const std::optional<HomeEntity> &figures = m_state->homeEntity;
    // All four lower panels show the same dashboard failure; the hashrate panel gets the chart
    // failure instead, in refresh.
    for (HomePanelBox *panel : {static_cast<HomePanelBox *>(m_workMode), static_cast<HomePanelBox *>(m_minerStatus),
                                static_cast<HomePanelBox *>(m_abnormal), static_cast<HomePanelBox *>(m_temperature)})
        panel->setFailure(m_state->homeFailure);
    // When there are no figures, the panels receive nullopt.
    m_minerStatus->setFigures(figures ? figures->miner_status : std::nullopt, metrics);
    m_abnormal->setFigures(figures ? figures->miner_except : std::nullopt, metrics);
    const std::optional<HomeTemperature> temperature = figures ? figures->temperature : std::nullopt;
    m_temperature->setFigures(temperature ? temperature->inlet_temp : std::nullopt,
                              temperature ? temperature->outlet_temp : std::nullopt, metrics);
}

void HomePage::placeHashratePanel()
{
    const int w = m_hashrate->width();
    const int headerCentre = 20;
    // Title at the left, range buttons at the right, the legend between them.
    int x = w - 12;
    // Buttons are laid right to left, starting 12 px inside the right edge with 8 px between them,
    // and centred on the header line at y 20.
    for (int i = 2; i >= 0; --i) {
        PillButton *button = m_rangeButtons[i];
        const QSize hint = button->sizeHint();
        x -= hint.width();
        button->setGeometry(x, headerCentre - hint.height() / 2, hint.width(), hint.height());
        x -= 8;
    }
    // Takes back the last 8 px gap, so buttonsLeft is the left edge of the leftmost button.
    const int buttonsLeft = x + 8;
    // The legend stands between title and buttons; where they leave too little room (English at
    // the smallest window) its texts are cut rather than run under the buttons.
    const int titleRight = m_hashrate->title()->geometry().right();
    const int room = std::max(0, buttonsLeft - 12 - (titleRight + 15));
    std::array<int, 2> textWidths{m_legendTexts[0]->textWidth() + 2, m_legendTexts[1]->textWidth() + 2};
    // Two 8 px dots, a 10 px gap after each, and one 15 px gap between the entries: 51 px that
    // never shrink.
    const int fixed = 2 * (8 + 10) + 15;
    const int wanted = fixed + textWidths[0] + textWidths[1];
    if (wanted > room) {
        // Only the text widths shrink, in proportion. With room 200 and texts of 100 and 120,
        // scale is (200 − 51) / 220 ≈ 0.68, giving 67 and 81.
        const double scale = double(std::max(0, room - fixed)) / std::max(1, textWidths[0] + textWidths[1]);
        for (int &width : textWidths)
            width = int(width * scale);
    }
    const int legendWidth = fixed + textWidths[0] + textWidths[1];
    // The legend is centred between the title and the buttons, but never starts closer than 15 px
    // to the title.
    int lx = std::max(titleRight + 15, (titleRight + buttonsLeft - legendWidth) / 2);
    for (int i = 0; i < 2; ++i) {
        m_legendDots[i]->setGeometry(lx, headerCentre - 4, 8, 8);
        lx += 8 + 10;
        m_legendTexts[i]->setGeometry(lx, headerCentre - 9, textWidths[size_t(i)], 18);
        lx += textWidths[size_t(i)] + 15;
    }
    m_unit->setGeometry(30, 34, std::max(0, w - 60), 16);

    const double H = m_layout.H;
    // The area runs from y 50 down to 28.5% of the window height. At H 800 that is 228 − 50 = 178
    // px high.
    const QRect area(10, chartTop, std::max(0, w - 20), std::max(0, int(0.285 * H) - chartTop));
    m_noData->setGeometry(area);
    if (area.width() > 0 && area.height() > 0) {
        // Our picture keeps its proportions inside the area.
        const QSizeF picture(400, 160);
        // The 400 × 160 picture scales by the smaller ratio. A 380 × 178 area gives 0.95 and a 380
        // × 152 image.
        const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
        const QSize shown = (picture * scale).toSize();
        // The pixmap is reloaded only when the shown size changes, not on every layout.
        if (m_noData->pixmap().size() != shown)
            m_noData->setPixmap(AppImages::pixmap(QStringLiteral("images/icon_home_chart_nodata.png"), shown));
    }
    if (m_chart)
        m_chart->setGeometry(0, chartTop, std::max(0, w - 10), std::max(0, m_hashrate->height() - chartTop));
}

void HomePage::placeWorkModePanel()
{
    if (!m_pie)
        return;
    // The pie starts 10 px below the title and is cut to whatever height the panel has left.
    const int top = m_workMode->title()->geometry().bottom() + 10;
    const int height = std::max(m_pie->sizeHint().height(), 0);
    m_pie->setGeometry(0, top, m_workMode->width(), std::min(height, std::max(0, m_workMode->height() - top)));
}

void HomePage::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Draws the page's light grey background as a rounded rectangle of radius 10 over the whole
// widget.
void HomePage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xF4, 0xF7));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}
