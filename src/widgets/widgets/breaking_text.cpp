/*
 * Wraps a list of unbreakable pieces into lines by greedy filling, measured with the widget's
 * font. heightForWidth and paintEvent both use the same line breaking, so the layout height
 * matches the painted lines.
 */
#include "widgets/breaking_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

BreakingText::BreakingText(const QStringList &pieces, QWidget *parent) : QWidget(parent), m_pieces(pieces)
{
    setAccessibleName(text());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList BreakingText::lines(int width) const
{
    // A width of zero or less is treated as 1 px.
    return lines(m_pieces, QFontMetricsF(font()), qMax(width, 1));
}

QStringList BreakingText::lines(const QStringList &pieces, const QFontMetricsF &metrics, qreal width)
{
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
    QStringList lines;
    QString line;
    for (const QString &piece : pieces) {
        if (fits(line + piece)) {
            line += piece;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = piece;
        // Wider than a line on its own: as many whole characters as fit, at least one, per line.
        while (!fits(line)) {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
            // The first boundary comes after at least one character, so each pass removes at least
            // one character. The loop ends even when a single character is wider than the line.
            qsizetype cut = characters.toNextBoundary();
            for (qsizetype next = characters.toNextBoundary(); next > 0 && next < line.size() && fits(line.left(next));
                 next = characters.toNextBoundary())
                cut = next;
            lines << line.left(cut);
            line = line.mid(cut);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

int BreakingText::heightForWidth(int width) const
{
    // Line count times line spacing, rounded up: 3 lines at 18.4 px give 56 px.
    return int(std::ceil(lines(width).size() * QFontMetricsF(font()).lineSpacing()));
}

void BreakingText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    qreal y = metrics.ascent();
    for (const QString &line : shownLines()) {
        painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
}
