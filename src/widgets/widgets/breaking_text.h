#pragma once

#include <QStringList>
#include <QWidget>

class QFontMetricsF;

// A text made of pieces that no line splits: lines break only between pieces, filled as far as
// they go. A piece wider than a whole line is the one exception; it is cut where the line ends
// rather than leave the widget.
class BreakingText : public QWidget
{
    Q_OBJECT

public:
    BreakingText(const QStringList &pieces, QWidget *parent);

    QString text() const { return m_pieces.join(QString()); }
    // The lines shown at the current width.
    QStringList shownLines() const { return lines(width()); }
    QStringList lines(int width) const;
    static QStringList lines(const QStringList &pieces, const QFontMetricsF &metrics, qreal width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_pieces;
};
