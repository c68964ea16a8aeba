/*
 * Draws a donut chart of the work-mode slices with a legend of indicators beside it. rebuild
 * refreshes the state from the workmod and computes the layout from the window size and the
 * widget's width. It then takes the sections for the current selection and animates their outer
 * radii from the previous ones when the count is unchanged. Mouse events turn the pointer's offset
 * from the ring centre into a section index and select it, which rebuilds; leaving the widget
 * selects -1. paintEvent draws gapped sector paths, shadow-only titles where they fit, and the
 * centre share and label.
 */
#include "charts/pie_chart_widget.h"

#include "app/localization.h"
#include "charts/indicator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

// An annular sector with straight gaps of halfGap on each side of its edges, so neighbours are
// separated by a band of even width.
QPainterPath sectorPath(const QPointF &centre, double inner, double outer, double startDeg, double sweepDeg,
                        double halfGap)
{
    QPainterPath path;
    // A full sweep is a whole ring: an outer disc with the inner disc cut out, and no gaps.
    if (sweepDeg >= 359.999) {
        path.addEllipse(centre, outer, outer);
        QPainterPath hole;
        hole.addEllipse(centre, inner, inner);
        return path.subtracted(hole);
    }
    const double start = qDegreesToRadians(startDeg);
    const double end = qDegreesToRadians(startDeg + sweepDeg);
    // asin(halfGap / radius) is the angle a straight gap of halfGap takes at that radius: halfGap
    // 2 at outer 100 gives about 1.15°. An inner radius within halfGap gets an inset of pi, which
    // sends the code to the apex case.
    const double outerInset = outer > halfGap ? std::asin(halfGap / outer) : 0;
    const double innerInset = inner > halfGap ? std::asin(halfGap / inner) : M_PI;
    const double outerStart = start + outerInset;
    const double outerEnd = end - outerInset;
    // A sector narrower than its two gaps at the outer edge gives an empty path.
    if (outerEnd <= outerStart)
        return path;
    const auto at = [&](double radius, double angle) {
        return QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    };
    // About one segment per 1.5° of arc, with at least 2: a 90° arc gives 60.
    const int steps = qMax(2, int(std::ceil((outerEnd - outerStart) / qDegreesToRadians(1.5))));
    path.moveTo(at(outer, outerStart));
    for (int i = 1; i <= steps; ++i)
        path.lineTo(at(outer, outerStart + (outerEnd - outerStart) * i / steps));
    const double innerStart = start + innerInset;
    const double innerEnd = end - innerInset;
    if (innerEnd > innerStart) {
        // The inner arc runs from end back to start, so the outline closes around the ring.
        for (int i = 0; i <= steps; ++i)
            path.lineTo(at(inner, innerEnd - (innerEnd - innerStart) * i / steps));
    } else {
        // Too narrow at the hole: the gaps meet before the inner edge.
        const double apex = halfGap / std::sin(qMax(1e-6, (end - start) / 2));
        path.lineTo(at(apex, (start + end) / 2));
    }
    path.closeSubpath();
    return path;
}

QFont pixelFont(const QFont &base, double pixels, bool bold)
{
    QFont font = base;
    // Rounded to whole pixels and at least 1, since a pixel size must be positive.
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

} // namespace

PieChartWidget::PieChartWidget(const HomeWorkmod &workmod, QWidget *parent) : QWidget(parent), m_workmod(workmod)
{
    setObjectName(QStringLiteral("pieChartWidget"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_legend = new QWidget(this);
    m_legend->setObjectName(QStringLiteral("pieChartLegend"));
    m_legend->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_animation.setDuration(150);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    // Each step moves every radius linearly from its old value to its target: from 80 to 90 at t
    // 0.5 gives 85. The loop is bounded by all three lists.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        for (int i = 0; i < m_drawnOuter.size() && i < m_sections.size() && i < m_fromOuter.size(); ++i)
            m_drawnOuter[i] = m_fromOuter[i] + (m_sections[i].outerRadius - m_fromOuter[i]) * t;
        update();
    });
    connect(&Localization::instance(), &Localization::languageChanged, this, &PieChartWidget::rebuild);
    rebuild();
}

QSizeF PieChartWidget::windowSize() const
{
    const QWidget *top = window();
    return top && top != this ? QSizeF(top->size()) : QSizeF(1206, 720);
}

void PieChartWidget::rebuild()
{
    m_state.initData(m_workmod);
    const QSizeF window = windowSize();
    m_layout = PieChartWidgetState::layout(window, width(), int(m_state.slices.size()));
    // Copied before m_sections is replaced, so the old radii can be the animation's start.
    const QList<double> previous = m_drawnOuter;
    m_sections = m_state.showingSections(window.height());
    QList<double> targets;
    for (const PieSection &section : m_sections)
        targets << section.outerRadius;
    // A running animation is stopped, so it no longer writes toward old targets.
    m_animation.stop();
    if (previous.size() == targets.size() && previous != targets) {
        // The same sections with another selection: grow and shrink rather than jump.
        m_fromOuter = previous;
        m_drawnOuter = previous;
        m_animation.start();
    } else {
        // A new section count, or unchanged radii, takes the targets at once.
        m_drawnOuter = targets;
    }
    setFixedHeight(qCeil(m_layout.height));
    // The accessible name is the centre's share and label, or empty when there is no centre text.
    if (const auto centre = m_state.centreText())
        setAccessibleName(centre->share + QLatin1Char(' ') + centre->label);
    else
        setAccessibleName(QString());
    rebuildLegend();
    update();
}

void PieChartWidget::rebuildLegend()
{
    m_legend->setGeometry(m_layout.legendRect.toAlignedRect());
    const QList<QList<HomeWorkmodScan>> columns = m_state.legendColumns();
    const LegendShown shown{columns, m_layout.legendRect.height(), m_layout.legendLeftMargin, m_layout.legendTopMargin};
    // Unchanged columns, height and margins keep the existing indicators, so a hover that only
    // changes the selection does not recreate them.
    if (shown == m_legendShown && m_legend->layout())
        return;
    m_legendShown = shown;

    // The old layout and the legend's direct children are deleted before the new ones are made.
    delete m_legend->layout();
    for (QWidget *child : m_legend->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    auto *row = new QHBoxLayout(m_legend);
    row->setContentsMargins(qRound(m_layout.legendLeftMargin), qRound(m_layout.legendTopMargin), 0, 0);
    row->setSpacing(0);
    // The legend does not scroll: entries below its bottom edge would never show, so none are made.
    QFont entryFont = font();
    entryFont.setPixelSize(12);
    const int entryHeight = qMax(10, QFontMetrics(entryFont).height()) + 8;
    // Entries per column: a legend 100 px high with a top margin of 10 and entries 24 px high
    // gives int(90/24)+1 = 4, and at least 1.
    const int room = qMax(1, int((m_layout.legendRect.height() - m_layout.legendTopMargin) / entryHeight) + 1);
    for (const QList<HomeWorkmodScan> &entries : columns) {
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 4, 0, 0);
        column->setSpacing(8);
        for (const HomeWorkmodScan &slice : entries.mid(0, room)) {
            auto *indicator = new Indicator(slice.color, slice.hz, 10, 20, m_legend);
            indicator->setObjectName(QStringLiteral("pieChartIndicator"));
            column->addWidget(indicator);
        }
        column->addStretch(1);
        row->addLayout(column, 1);
    }
    m_legend->show();
}

QSize PieChartWidget::sizeHint() const
{
    // The width hint is the legend's left edge plus 200 px.
    return QSize(qCeil(m_layout.legendRect.left() + 200), qCeil(m_layout.height));
}

void PieChartWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize recomputes only the layout and moves the legend; sections and indicators stay until
    // the next rebuild.
    m_layout = PieChartWidgetState::layout(windowSize(), width(), int(m_state.slices.size()));
    m_legend->setGeometry(m_layout.legendRect.toAlignedRect());
}

void PieChartWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_windowWatch.follow(this);
    rebuild();
}

void PieChartWidget::select(int index)
{
    // The same index is ignored, so moving within one section does not rebuild.
    if (index == m_state.selectedIndex)
        return;
    m_state.selectedIndex = index;
    rebuild();
}

void PieChartWidget::mouseMoveEvent(QMouseEvent *event)
{
    // sectionAt takes the pointer's offset from the ring's centre.
    select(PieChartWidgetState::sectionAt(m_sections, event->position() - m_layout.ringBox.center()));
}

void PieChartWidget::mousePressEvent(QMouseEvent *event)
{
    select(PieChartWidgetState::sectionAt(m_sections, event->position() - m_layout.ringBox.center()));
}

void PieChartWidget::mouseReleaseEvent(QMouseEvent *event)
{
    select(PieChartWidgetState::sectionAt(m_sections, event->position() - m_layout.ringBox.center()));
}

void PieChartWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // -1 clears the selection when the pointer leaves.
    select(-1);
}

void PieChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = m_layout.ringBox.center();
    int visible = 0;
    for (const PieSection &section : m_sections)
        visible += section.sweepDegrees > 0 ? 1 : 0;
    // Gaps only when more than one section shows, so a lone section is drawn as a closed ring.
    const double halfGap = visible > 1 ? PieChartWidgetState::sectionSpace / 2 : 0;

    for (int i = 0; i < m_sections.size(); ++i) {
        const PieSection &section = m_sections[i];
        if (section.sweepDegrees <= 0)
            continue;
        // Falls back to the section's own radius when the drawn radii are fewer than the sections.
        const double outer = m_drawnOuter.value(i, section.outerRadius);
        painter.fillPath(
            sectorPath(centre, section.innerRadius, outer, section.startDegrees, section.sweepDegrees, halfGap),
            section.color);
    }

    // Section titles: no ink of their own, only a soft dark shadow of the digits.
    for (int i = 0; i < m_sections.size(); ++i) {
        const PieSection &section = m_sections[i];
        if (section.sweepDegrees <= 0)
            continue;
        const double outer = m_drawnOuter.value(i, section.outerRadius);
        const double middle = qDegreesToRadians(section.startDegrees + section.sweepDegrees / 2);
        // The title sits at mid-angle, halfway between the inner and the drawn outer radius.
        const double radius = (section.innerRadius + outer) / 2;
        const QPointF at(centre.x() + radius * std::cos(middle), centre.y() + radius * std::sin(middle));
        const QFont titleFont = pixelFont(font(), section.titleSize, true);
        // A title wider than its section's arc would sit on its neighbours' titles.
        if (QFontMetricsF(titleFont).horizontalAdvance(section.title) >
            qDegreesToRadians(section.sweepDegrees) * radius)
            continue;
        painter.setFont(titleFont);
        const QRectF box(at.x() - 40, at.y() - 20, 80, 40);
        painter.setPen(QColor(0, 0, 0, 28));
        // Nine draws at one-pixel offsets in nearly clear black build up a soft dark halo around
        // the digits.
        for (double dx : {-1.0, 0.0, 1.0})
            for (double dy : {-1.0, 0.0, 1.0})
                painter.drawText(box.translated(dx, dy), Qt::AlignCenter, section.title);
    }

    if (const auto centreText = m_state.centreText()) {
        const QFont shareFont = pixelFont(font(), 20, true);
        const QFont labelFont = pixelFont(font(), 12, false);
        const QFontMetricsF shareMetrics(shareFont);
        const QFontMetricsF labelMetrics(labelFont);
        // Share, a 3 px gap and label form one block, centred vertically on the ring's centre.
        const double total = shareMetrics.height() + 3 + labelMetrics.height();
        const double top = centre.y() - total / 2;
        // The text is as wide as the hole, twice the first section's inner radius. With no
        // sections, value(0) gives a default section.
        const double width = 2 * m_sections.value(0).innerRadius;
        painter.setFont(shareFont);
        painter.setPen(centreText->shareColor);
        painter.drawText(QRectF(centre.x() - width / 2, top, width, shareMetrics.height()), Qt::AlignCenter,
                         centreText->share);
        painter.setFont(labelFont);
        painter.setPen(QColor::fromRgba(0xFF333333));
        // The label is cut with an ellipsis at the hole's width.
        painter.drawText(QRectF(centre.x() - width / 2, top + shareMetrics.height() + 3, width, labelMetrics.height()),
                         Qt::AlignCenter, labelMetrics.elidedText(centreText->label, Qt::ElideRight, width));
    }
}
