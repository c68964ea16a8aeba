#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// A horizontal dashed line across the width its parent gives it: one dash per 10 px, the first
// at the left edge, the last ending at the right edge.
class SeparatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SeparatorWidget(double dashWidth = 5, double dashHeight = 1, QColor dashColor = Qt::black,
                             QWidget *parent = nullptr);

    double dashWidth() const { return m_dashWidth; }
    double dashHeight() const { return m_dashHeight; }
    QColor dashColor() const { return m_dashColor; }
    // The dashes at a width.
    QList<QRectF> dashRects(double width) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_dashWidth;
    double m_dashHeight;
    QColor m_dashColor;
};
