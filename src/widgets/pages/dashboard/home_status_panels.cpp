/*
 * Lays out the dashboard's three status panels, each a HomePanelBox: miner status as horizontal
 * bars, abnormal counts as columns beside a dashed value axis, and site temperature as inlet and
 * outlet bars mirrored around the band names. Each constructor makes five rows of child widgets.
 * setFigures stores the optional figures with the window metrics, sets the texts and visibility,
 * then calls place and placeFailure; resizeEvent repeats those two calls. Sizes come from the
 * metrics W and H and from the panel's own size, and every bar length is a share clamped to 0..1.
 */
#include "pages/dashboard/home_status_panels.h"

#include "app/app_string.h"
#include "app/localization.h"
#include "widgets/separator_widget.h"
#include "widgets/vertical_dashed_line.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>

namespace {

// A share as drawn: a reply's own values or negative counts never draw outside the bar's area.
double drawnShare(double share)
{
    // Example: a share of 1.3 draws a full bar and -0.2 draws a zero-length bar.
    return std::clamp(share, 0.0, 1.0);
}

// Pixels at the top of each panel kept for its title; rows and headers are placed below or at this
// offset.
constexpr int titleArea = 36;

// Index i pairs a key with a colour and with st(i+1) of the reply.
const std::array<const char *, 5> statusKeys{"Hosting", "On_shelf", "Online", "Fault", "Offline"};
const std::array<QRgb, 5> statusColors{0xFF6DD7DE, 0xFF1D93FF, 0xFF47BE70, 0xFFE7AE6B, 0xFFFF786D};

// Index i is the column of excpt(i+1) of the reply.
const std::array<const char *, 5> abnormalKeys{"Hardware_Disconnection", "Fan_Failure", "Temperature_Sensor_Failure",
                                               "Power_Overload", "High_temperature_Protection"};

// Top to bottom: the hottest band first.
const std::array<const char *, 5> bandNames{"≥80°C", "61-80°C", "41-60°C", "21-40°C", "≤20°C"};
// Entry i pairs with bandNames[i]; the three coolest bands share one blue gradient.
const std::array<std::pair<QRgb, QRgb>, 5> bandGradients{{{0xFFE97F81, 0xFFFFC8C9},
                                                          {0xFFF6A069, 0xFFFFDCC7},
                                                          {0xFF52B6FE, 0xFFBEE2FF},
                                                          {0xFF52B6FE, 0xFFBEE2FF},
                                                          {0xFF52B6FE, 0xFFBEE2FF}}};

template <typename Bands> std::array<std::pair<qint64, double>, 5> bandsTopDown(const Bands &b)
{
    // Reverses the buckets so index 0 holds lv5 and per5, matching the first band name "≥80°C",
    // and index 4 holds lv1.
    return {{{b.lv5, b.per5}, {b.lv4, b.per4}, {b.lv3, b.per3}, {b.lv2, b.per2}, {b.lv1, b.per1}}};
}

} // namespace

MinerStatusPanel::MinerStatusPanel(QWidget *parent)
    : HomePanelBox(QStringLiteral("homeMinerStatus"), QStringLiteral("Miners_Status"), parent)
{
    for (int i = 0; i < 5; ++i) {
        labels << new HomeText(QStringLiteral("homeStatusLabel_%1").arg(i + 1), 0xFF333333, 14, false, this);
        // Right-aligned so every label ends at the same x, next to the bars.
        labels.last()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bars << new HomeBar(QStringLiteral("homeStatusBar_%1").arg(i + 1), QColor::fromRgba(statusColors[size_t(i)]),
                            this);
        counts << new HomeText(QStringLiteral("homeStatusCount_%1").arg(i + 1), 0xFF333333, 14, false, this);
    }
    retranslate();
}

void MinerStatusPanel::retranslate()
{
    HomePanelBox::retranslate();
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(lz(QString::fromLatin1(statusKeys[size_t(i)])));
}

void MinerStatusPanel::setFigures(const std::optional<HomeMinerStatus> &status, const HomeMetrics &m)
{
    // Stored so resizeEvent can place everything again without new figures.
    m_status = status;
    m_metrics = m;
    // Counts are written only when figures exist; otherwise every row is hidden below, so stale
    // texts never show.
    if (status) {
        const std::array<qint64, 5> values{status->st1, status->st2, status->st3, status->st4, status->st5};
        for (int i = 0; i < 5; ++i)
            counts[i]->setElidedText(AppString::intText(values[size_t(i)]));
    }
    for (int i = 0; i < 5; ++i) {
        labels[i]->setVisible(status.has_value());
        bars[i]->setVisible(status.has_value());
        counts[i]->setVisible(status.has_value());
    }
    place();
    placeFailure();
}

void MinerStatusPanel::resizeEvent(QResizeEvent *)
{
    place();
    placeFailure();
}

void MinerStatusPanel::place()
{
    // Without figures there is nothing to place; the rows are hidden.
    if (!m_status)
        return;
    const HomeMinerStatus &s = *m_status;
    const std::array<double, 5> shares{s.per1, s.per2, s.per3, s.per4, s.per5};
    const double H = m_metrics.H;
    const int labelWidth = m_metrics.isChinese ? 30 : 60;
    // The height below the title, minus 10, is split into five equal rows, never negative.
    // Example: a height of 236 gives (236 − 36 − 10) ÷ 5 = 38 per row.
    const double rowHeight = std::max(0.0, double(height() - titleArea - 10)) / 5;
    // Bars start after a 15 px margin, the label and an 8 px gap: x 83 in English, x 53 in
    // Chinese.
    const int barLeft = 15 + labelWidth + 8;
    const double w = std::max(0, width() - barLeft - 15);
    const double thickness = 0.024 * H;
    for (int i = 0; i < 5; ++i) {
        const double centre = titleArea + rowHeight * (i + 0.5);
        labels[i]->setGeometry(15, int(centre - 10), labelWidth, 20);
        // 52 px stay free after the longest bar for its count. Example: w 300 and a share 0.5 give
        // (300 − 52) × 0.5 = 124.
        const double length = std::max(0.0, w - 52) * drawnShare(shares[size_t(i)]);
        // Bars are 0.024 × H thick and at least 1 px; H 800 gives 19.2, drawn as 19.
        bars[i]->setGeometry(barLeft, int(centre - thickness / 2), int(length), std::max(1, int(thickness)));
        const int countLeft = barLeft + int(length) + 8;
        // The count runs from 8 px after the bar to the right edge of the bar area, never with a
        // negative width.
        counts[i]->setGeometry(countLeft, int(centre - 10), std::max(0, barLeft + int(w) - countLeft), 20);
    }
}

AbnormalStatusPanel::AbnormalStatusPanel(QWidget *parent)
    : HomePanelBox(QStringLiteral("homeAbnormalStatus"), QStringLiteral("Abnormal_Status"), parent)
{
    for (int i = 0; i < 5; ++i) {
        // All five abnormal bars use the same colour.
        auto *bar = new HomeBar(QStringLiteral("homeAbnormalBar_%1").arg(i + 1), QColor::fromRgba(0xFFE7AE6B), this);
        bars << bar;
        counts << new HomeText(QStringLiteral("homeAbnormalCount_%1").arg(i + 1), 0xFF666666, 12, false, this);
        counts.last()->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // Named from 5 down, because axisLabels[0] holds y5 at the top and axisLabels[4] holds y1.
        axisLabels << new HomeText(QStringLiteral("homeAbnormalAxis_%1").arg(5 - i), 0xFF999999, 12, false, this);
        axisLabels.last()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        columnLabels << new HomeText(QStringLiteral("homeAbnormalLabel_%1").arg(i + 1), 0xFF999999, 12, false, this);
        columnLabels.last()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    m_base = new SeparatorWidget(5, 1, QColor(0, 0, 0, 51), this);
    m_base->setObjectName(QStringLiteral("homeAbnormalBase"));
    retranslate();
}

void AbnormalStatusPanel::retranslate()
{
    HomePanelBox::retranslate();
    for (int i = 0; i < 5; ++i)
        columnLabels[i]->setElidedText(lz(QString::fromLatin1(abnormalKeys[size_t(i)])));
}

void AbnormalStatusPanel::setFigures(const std::optional<HomeMinerExcept> &except, const HomeMetrics &m)
{
    m_except = except;
    m_metrics = m;
    if (except) {
        const std::array<qint64, 5> values{except->excpt1, except->excpt2, except->excpt3, except->excpt4,
                                           except->excpt5};
        // Reversed to match the axis labels' top-down order.
        const std::array<qint64, 5> axis{except->y5, except->y4, except->y3, except->y2, except->y1};
        for (int i = 0; i < 5; ++i) {
            counts[i]->setText(AppString::intText(values[size_t(i)]));
            axisLabels[i]->setText(AppString::intText(axis[size_t(i)]));
        }
    }
    for (int i = 0; i < 5; ++i) {
        bars[i]->setVisible(except.has_value());
        counts[i]->setVisible(except.has_value());
        axisLabels[i]->setVisible(except.has_value());
        columnLabels[i]->setVisible(except.has_value());
    }
    m_base->setVisible(except.has_value());
    place();
    placeFailure();
}

void AbnormalStatusPanel::resizeEvent(QResizeEvent *)
{
    place();
    placeFailure();
}

QRect AbnormalStatusPanel::contentRoom() const
{
    // Content starts 10 px right of the dashed axis once place has made it.
    QRect room = HomePanelBox::contentRoom();
    if (m_axis)
        room.setLeft(m_axis->geometry().right() + 10);
    return room;
}

void AbnormalStatusPanel::place()
{
    const double W = m_metrics.W;
    const double H = m_metrics.H;
    const double areaTop = titleArea;
    // Example: H 800 gives an area 168 px high, from y 36 to y 204.
    const double areaHeight = 0.21 * H;
    const double areaBottom = areaTop + areaHeight;
    // The value axis stands at all times; its length follows the window's height.
    if (!m_axis || !qFuzzyCompare(m_axis->lineHeight(), areaHeight)) {
        delete m_axis;
        m_axis = new VerticalDashedLine(areaHeight, 1, 5, 10, QColor(0, 0, 0, 51), this);
        m_axis->setObjectName(QStringLiteral("homeAbnormalAxis"));
        // Lowered so the bars and labels draw above it.
        m_axis->lower();
        m_axis->show();
    }
    m_axis->setGeometry(28, int(areaTop), 1, int(std::ceil(areaHeight)));
    if (!m_except)
        return;
    const HomeMinerExcept &e = *m_except;
    const std::array<double, 5> shares{e.per1, e.per2, e.per3, e.per4, e.per5};

    // Axis labels: y5 at the top down to y1, an empty slot at the base.
    const double columnHeight = 0.195 * H;
    // The column height is cut into six slots; labels fill the top five and the slot at the base
    // stays empty. Example: H 800 gives a column height of 156 and slots of 26, a column top at
    // 48, and y5 centred at 61.
    const double slot = columnHeight / 6;
    const double columnTop = areaBottom - columnHeight;
    for (int i = 0; i < 5; ++i)
        axisLabels[i]->setGeometry(0, int(columnTop + slot * (i + 0.5) - 8), 24, 16);

    const double areaLeft = 26 + 0.016 * W;
    // The smaller of a share of the window's width and the panel's own room. Example: W 1400 gives
    // 1212 × 0.225 ≈ 272.7, or 54.5 per column.
    const double areaWidth = std::min((W - 188) * 0.225, width() - areaLeft - 10);
    const double columnWidth = areaWidth / 5;
    for (int i = 0; i < 5; ++i) {
        // The first bar is slightly narrower (0.021 × H) than the other four (0.024 × H).
        const double barWidth = (i == 0 ? 0.021 : 0.024) * H;
        // A full share reaches 85% of the area, which leaves room for the count placed 18 px above
        // the bar's top.
        const double barHeight = areaHeight * drawnShare(shares[size_t(i)]) * 0.85;
        const double centre = areaLeft + columnWidth * (i + 0.5);
        // The shape is set on every pass because the corner radius follows H.
        bars[i]->setShape(HomeBar::Shape::TopRounded, 0.012 * H);
        bars[i]->setGeometry(int(centre - barWidth / 2), int(areaBottom - barHeight), int(barWidth), int(barHeight));
        counts[i]->setGeometry(int(centre - columnWidth / 2), int(areaBottom - barHeight - 18), int(columnWidth), 16);
    }
    // The base line starts at x 30 and spans 0.21 × W, capped 40 px short of the panel's width.
    m_base->setGeometry(30, int(areaBottom), int(std::min(0.21 * W, width() - 40.0)), 1);

    // Labels sit below the 1 px base line after a 4 px gap.
    const int labelTop = int(areaBottom) + 1 + 4;
    if (m_metrics.isChinese) {
        for (int i = 0; i < 5; ++i)
            columnLabels[i]->setGeometry(int(areaLeft + columnWidth * i), labelTop, int(columnWidth), 16);
        return;
    }
    // English names are longer: a wider row, the last two columns wider still.
    const double rowWidth = std::min((W - 188) * 0.3, width() - 20.0);
    // The parts sum to 12. Example: a row width of 360 gives 60, 60, 60, 90 and 90 px, starting at
    // x 10 rather than at areaLeft.
    const std::array<int, 5> parts{2, 2, 2, 3, 3};
    double x = 10;
    for (int i = 0; i < 5; ++i) {
        const double w = rowWidth * parts[size_t(i)] / 12;
        columnLabels[i]->setGeometry(int(x), labelTop, int(w), 16);
        x += w;
    }
}

TemperaturePanel::TemperaturePanel(QWidget *parent)
    : HomePanelBox(QStringLiteral("homeTemperature"), QStringLiteral("Site_Temperature"), parent)
{
    inletHeader = new HomeText(QStringLiteral("homeInletHeader"), 0xFF333333, 12, false, this);
    inletHeader->setAlignment(Qt::AlignCenter);
    outletHeader = new HomeText(QStringLiteral("homeOutletHeader"), 0xFF333333, 12, false, this);
    outletHeader->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 5; ++i) {
        const auto [dark, light] = bandGradients[size_t(i)];
        auto *in = new HomeBar(QStringLiteral("homeInletBar_%1").arg(i + 1), QColor::fromRgba(dark), this);
        // Inlet and outlet bars get the same colours but opposite last arguments; place grows
        // inlet bars leftward and outlet bars rightward.
        in->setGradient(QColor::fromRgba(dark), QColor::fromRgba(light), true);
        inletBars << in;
        auto *out = new HomeBar(QStringLiteral("homeOutletBar_%1").arg(i + 1), QColor::fromRgba(dark), this);
        out->setGradient(QColor::fromRgba(dark), QColor::fromRgba(light), false);
        outletBars << out;
        inletCounts << new HomeText(QStringLiteral("homeInletCount_%1").arg(i + 1), 0xFF999999, 12, false, this);
        // Inlet counts sit left of leftward-growing bars, so they are right-aligned against them.
        inletCounts.last()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        outletCounts << new HomeText(QStringLiteral("homeOutletCount_%1").arg(i + 1), 0xFF999999, 12, false, this);
        bandTexts << new HomeText(QStringLiteral("homeBandText_%1").arg(i + 1), 0xFF666666, 12, false, this);
        // The band names are fixed texts set once here; retranslate never changes them.
        bandTexts.last()->setText(QString::fromUtf8(bandNames[size_t(i)]));
        bandTexts.last()->setAlignment(Qt::AlignCenter);
    }
    retranslate();
}

void TemperaturePanel::retranslate()
{
    HomePanelBox::retranslate();
    inletHeader->setText(lz(QStringLiteral("Inlet_Temp")));
    outletHeader->setText(lz(QStringLiteral("Outlet_Temp")));
}

void TemperaturePanel::setFigures(const std::optional<HomeTemperatureInletTemp> &inlet,
                                  const std::optional<HomeTemperatureOutletTemp> &outlet, const HomeMetrics &m)
{
    m_inlet = inlet;
    m_outlet = outlet;
    m_metrics = m;
    // Generic so one lambda serves both optional band types; an absent side leaves its count texts
    // unchanged and they are hidden below.
    const auto fill = [](const auto &bands, QList<HomeText *> &countLabels) {
        if (!bands)
            return;
        const auto rows = bandsTopDown(*bands);
        for (int i = 0; i < 5; ++i)
            countLabels[i]->setText(AppString::intText(rows[size_t(i)].first));
    };
    fill(inlet, inletCounts);
    fill(outlet, outletCounts);
    // The band names show while either side has figures.
    const bool any = inlet || outlet;
    for (int i = 0; i < 5; ++i) {
        inletBars[i]->setVisible(inlet.has_value());
        inletCounts[i]->setVisible(inlet.has_value());
        outletBars[i]->setVisible(outlet.has_value());
        outletCounts[i]->setVisible(outlet.has_value());
        bandTexts[i]->setVisible(any);
    }
    place();
    placeFailure();
}

void TemperaturePanel::resizeEvent(QResizeEvent *)
{
    place();
    placeFailure();
}

QRect TemperaturePanel::contentRoom() const
{
    QRect room = HomePanelBox::contentRoom();
    // Content starts 6 px below the lower of the two headers, which place positions.
    room.setTop(std::max(inletHeader->geometry().bottom(), outletHeader->geometry().bottom()) + 6);
    return room;
}

void TemperaturePanel::place()
{
    const double W = m_metrics.W;
    const double H = m_metrics.H;
    // Example: W 1400 gives columns of 1212 × 0.09 ≈ 109 px and gaps of 1212 × 0.021 ≈ 25.5 px.
    const double columnWidth = (W - 188) * 0.09;
    const double gap = (W - 188) * 0.021;
    int bandWidth = 0;
    for (HomeText *text : std::as_const(bandTexts))
        bandWidth = std::max(bandWidth, QFontMetrics(text->font()).horizontalAdvance(text->text()) + 6);
    const double total = 2 * columnWidth + 2 * gap + bandWidth;
    // The whole group is centred in the panel but starts no closer than 10 px to its left edge.
    const double left = std::max(10.0, (width() - total) / 2);
    const double outletLeft = left + columnWidth + gap + bandWidth + gap;
    // Each header is 20 px wider than its column on both sides, so a longer name still fits
    // centred.
    inletHeader->setGeometry(int(left - 20), titleArea - 4, int(columnWidth + 40), 18);
    outletHeader->setGeometry(int(outletLeft - 20), titleArea - 4, int(columnWidth + 40), 18);

    const double top = titleArea + 22;
    // Five rows share 0.2 × H; H 800 gives 32 px rows starting at y 58.
    const double rowHeight = 0.2 * H / 5;
    const double thickness = 0.015 * H;
    // 50 px of each column stay free for the count beside the bar.
    const double barRoom = std::max(0.0, columnWidth - 50);
    // A side without figures gives five zero shares, so its bars get no length.
    const auto sharesOf = [](const auto &bands) {
        std::array<double, 5> shares{};
        if (bands) {
            const auto rows = bandsTopDown(*bands);
            for (int i = 0; i < 5; ++i)
                shares[size_t(i)] = drawnShare(rows[size_t(i)].second);
        }
        return shares;
    };
    const auto inShares = sharesOf(m_inlet);
    const auto outShares = sharesOf(m_outlet);
    for (int i = 0; i < 5; ++i) {
        const double centre = top + rowHeight * (i + 0.5);
        const int barTop = int(centre - thickness / 2);
        const int barHeight = std::max(1, int(thickness));
        bandTexts[i]->setGeometry(int(left + columnWidth + gap), int(centre - 9), bandWidth, 18);

        const double inLength = barRoom * inShares[size_t(i)];
        const double inRight = left + columnWidth;
        // Inlet bars end at the column's right edge and grow leftward toward the inlet count.
        inletBars[i]->setGeometry(int(inRight - inLength), barTop, int(inLength), barHeight);
        // The inlet count runs from 20 px left of the column up to 8 px before its bar begins.
        inletCounts[i]->setGeometry(int(left - 20), int(centre - 9), int(columnWidth - inLength - 8 + 20), 18);

        const double outLength = barRoom * outShares[size_t(i)];
        // Outlet bars start at the column's left edge and grow rightward, mirroring the inlet
        // side.
        outletBars[i]->setGeometry(int(outletLeft), barTop, int(outLength), barHeight);
        // The outlet count starts 8 px after its bar and keeps a non-negative width.
        outletCounts[i]->setGeometry(int(outletLeft + outLength + 8), int(centre - 9),
                                     int(std::max(0.0, columnWidth - outLength - 8 + 20)), 18);
    }
}
