#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// A vertical dashed line of a fixed height: dashes from the top down, each followed by a gap;
// what does not fit is cut off at the bottom.
class VerticalDashedLine : public QWidget
{
    Q_OBJECT

public:
    explicit VerticalDashedLine(double lineHeight, double dashWidth = 1, double dashHeight = 5, double dashSpace = 10,
                                QColor dashColor = Qt::black, QWidget *parent = nullptr);

    double lineHeight() const { return m_lineHeight; }
    // The dashes as drawn, the last one cut off by the line's height.
    QList<QRectF> dashRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_lineHeight;
    double m_dashWidth;
    double m_dashHeight;
    double m_dashSpace;
    QColor m_dashColor;
};
