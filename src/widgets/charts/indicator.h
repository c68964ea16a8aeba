#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A legend entry: a rounded colour mark, a gap of 4 and a text at 12 px. A text wider than the
// entry's room goes on over further lines, word by word, so it always shows whole.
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
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the text stands in an entry of that width (unbounded height).
    QRect textRoom(int width) const;

    QColor m_color;
    QString m_text;
    double m_markHeight;
    double m_markWidth;
};
