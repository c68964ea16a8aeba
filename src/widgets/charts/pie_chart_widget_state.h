#pragma once

#include "models/home_entity.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One section of the work-mode ring as it is drawn. Angles run clockwise from three o'clock, in
// degrees; the radii are measured from the ring's centre.
struct PieSection
{
    double startDegrees = 0;
    double sweepDegrees = 0;
    double innerRadius = 0;
    double outerRadius = 0;
    QColor color;
    QString title; // the share, drawn on the section
    double titleSize = 0;
    bool selected = false;
};

// Where the parts of the work-mode chart stand inside the chart's own widget, for a window size.
struct PieLayout
{
    QRectF ringBox;    // the square the ring and its centre text stand in
    QRectF legendRect; // the legend area right of the ring
    double legendTopMargin = 0;
    double legendLeftMargin = 0;
    double height = 0; // the chart's whole height, room for a selected section included
};

// The text in the ring's hole.
struct PieCentreText
{
    QString share; // "60%"
    QColor shareColor;
    QString label;
};

// What the work-mode chart shows, computed from one work-mode record without painting: the slices
// with their shares, colours and labels, the legend columns, the centre text and the ring's sections.
class PieChartWidgetState
{
public:
    static constexpr QRgb emptyLevelColor = 0xFFEED553;
    static constexpr double holeFactor = 0.07;     // × window height
    static constexpr double sectionFactor = 0.036; // thickness of a section × window height
    static constexpr double selectedSectionFactor = 0.054;
    static constexpr double sectionSpace = 2; // px between neighbouring sections

    // The 26 slice colours: the three work modes, then the scan levels.
    static const QList<QColor> &palette();

    int selectedIndex = -1;
    QList<HomeWorkmodScan> slices;
    int largestIndex = -1; // into slices; -1 when nothing was counted
    QList<HomeWorkmodScan> leftLegend;
    QList<HomeWorkmodScan> rightLegend;

    // Recomputes slices, legend and largest slice in the current language. The scan records of the
    // given work-mode record are the scan slices: their share, colour and label are rewritten (the
    // label rewriting is stable, so running it again, also after a language switch, is harmless).
    void initData(HomeWorkmod &workmod);

    // One column listing every slice, or the left and the right legend when the right one has entries.
    QList<QList<HomeWorkmodScan>> legendColumns() const;
    // The selected slice, else the largest; nothing when nothing was counted.
    std::optional<PieCentreText> centreText() const;
    // One section per slice, in slice order, for a window height.
    QList<PieSection> showingSections(double windowHeight) const;

    static PieLayout layout(const QSizeF &window, double chartWidth, int sliceCount);
    // The section under a point given relative to the ring's centre; -1 for none.
    static int sectionAt(const QList<PieSection> &sections, const QPointF &fromCentre);
    // A scan level's label rewritten for the current language; empty when it names the empty level.
    static QString levelLabel(QString label);
};
