#include "charts/indicator.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int gap = 4;
}

Indicator::Indicator(const QColor &color, const QString &text, double markHeight, double markWidth, QWidget *parent)
    : QWidget(parent), m_color(color), m_text(text), m_markHeight(markHeight), m_markWidth(markWidth)
{
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Indicator::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(int(std::ceil(m_markWidth)) + gap + metrics.horizontalAdvance(m_text),
                 qMax(int(std::ceil(m_markHeight)), metrics.height()));
}

QSize Indicator::minimumSizeHint() const
{
    return QSize(int(std::ceil(m_markWidth)) + gap, sizeHint().height());
}

void Indicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(0, (height() - m_markHeight) / 2, m_markWidth, m_markHeight);
    QPainterPath path;
    path.addRoundedRect(mark, m_markHeight / 2, m_markHeight / 2);
    painter.fillPath(path, m_color);

    const QRect textRect(int(std::ceil(m_markWidth)) + gap, 0, width() - int(std::ceil(m_markWidth)) - gap, height());
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
