/*
 * Draws one legend entry: a rounded mark on the left and the text beside it, wrapped word by word.
 * sizeHint gives the one-line width, minimumSizeHint lets the width shrink to the mark and gap,
 * and heightForWidth measures the wrapped text inside textRoom. paintEvent draws into the same
 * room with the same flags, so the height the layout asks for fits the lines that are drawn.
 */
#include "charts/indicator.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Pixels between mark and text, used alike by the size hints, textRoom and painting.
constexpr int gap = 4;
// Whole words to a line, from the top.
constexpr int wrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}

Indicator::Indicator(const QColor &color, const QString &text, double markHeight, double markWidth, QWidget *parent)
    : QWidget(parent), m_color(color), m_text(text), m_markHeight(markHeight), m_markWidth(markWidth)
{
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setAccessibleName(text);
    // As tall as its lines at the width it is given.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize Indicator::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width of a single line, e.g. a mark of 20, gap 4 and a 60 px text give 84.
    return QSize(int(std::ceil(m_markWidth)) + gap + metrics.horizontalAdvance(m_text),
                 qMax(int(std::ceil(m_markHeight)), metrics.height()));
}

QSize Indicator::minimumSizeHint() const
{
    return QSize(int(std::ceil(m_markWidth)) + gap, sizeHint().height());
}

QRect Indicator::textRoom(int width) const
{
    const int left = int(std::ceil(m_markWidth)) + gap;
    // At least 1 px wide even when the entry is narrower than mark and gap; the huge height keeps
    // boundingRect from cutting off lines.
    return QRect(left, 0, qMax(1, width - left), QWIDGETSIZE_MAX);
}

int Indicator::heightForWidth(int width) const
{
    const QRect text = QFontMetrics(font()).boundingRect(textRoom(width), wrapFlags, m_text);
    return qMax(int(std::ceil(m_markHeight)), text.height());
}

void Indicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark stands beside the first line.
    const int firstLine = qMin(height(), qMax(int(std::ceil(m_markHeight)), QFontMetrics(font()).height()));
    // Centred on the first line, e.g. a mark 10 high in a 16 px line sits at y = 3.
    const QRectF mark(0, (firstLine - m_markHeight) / 2, m_markWidth, m_markHeight);
    QPainterPath path;
    path.addRoundedRect(mark, m_markHeight / 2, m_markHeight / 2);
    painter.fillPath(path, m_color);

    QRect text = textRoom(width());
    // Bounded by the widget, so lines beyond its height are clipped.
    text.setHeight(height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, wrapFlags, m_text);
}
