#pragma once

#include "charts/line_chart_model.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

class LineChartSample12State;
class QTextDocument;

// The painted part of the time-series chart: lines, axis texts, and under the pointer the
// indicator, the dots and the tooltip. Everything it shows comes from LineChartModel.
class LineChartPlot : public QWidget
{
    Q_OBJECT

public:
    LineChartPlot(LineChartSample12State *state, bool isChinese, QWidget *parent = nullptr);

    // Recomputes the axis texts and the lines for the current size; the chart calls it whenever
    // its size or the window's changes.
    void rebuild(double windowHeight);

    QRectF plotRect() const;
    const QList<AxisLabel> &leftLabels() const { return m_left; }
    const QList<AxisLabel> &rightLabels() const { return m_right; }
    const QList<AxisLabel> &bottomLabels() const { return m_bottom; }
    // What the pointer shows now.
    const LineChartModel::PointerInfo &pointer() const { return m_pointer; }
    // The tooltip as plain text, as assistive technology reads it.
    QString tooltipText() const;
    // The tooltip box, when one shows.
    QRectF tooltipRect() const;
    // The tooltip's lines as laid out in the box (plain text, line breaks of the entries included).
    QStringList tooltipLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void pointAt(double x);
    void paintLines(QPainter &painter) const;
    void paintPointer(QPainter &painter) const;
    void refreshCache();
    // The tooltip's text, laid out at the width it takes in its box.
    void layOutTooltip(QTextDocument &document) const;
    double maxTextWidth() const { return m_isChinese ? 146 : 185; }
    // The power form's third line, drawn thicker, with a shadow and an even fill.
    bool isPriceLine(int line) const;

    LineChartSample12State *m_state;
    bool m_isChinese;
    double m_windowHeight = 720;
    QList<AxisLabel> m_left;
    QList<AxisLabel> m_right;
    QList<AxisLabel> m_bottom;
    QList<QPolygonF> m_polygons;
    // The lines and axis texts, drawn at the first paint after a build.
    QPixmap m_cache;
    bool m_cacheDirty = true;
    LineChartModel::PointerInfo m_pointer;
};
