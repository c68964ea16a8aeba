#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A legend entry: a rounded colour mark, a gap of 4 and a text at 12 px.
class Indicator : public QWidget
{
    Q_OBJECT

public:
    Indicator(const QColor &color, const QString &text, double markHeight = 10, double markWidth = 20,
              QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_text;
    double m_markHeight;
    double m_markWidth;
};
