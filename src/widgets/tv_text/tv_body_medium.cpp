#include "tv_text/tv_body_medium.h"

#include <QPainter>

TvBodyMedium::TvBodyMedium(const QString &text, QColor color, QFont::Weight fontWeight, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color), m_weight(fontWeight)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TvBodyMedium::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    // updateGeometry makes layouts read sizeHint again, whose width follows the new text.
    updateGeometry();
    update();
}

QFont TvBodyMedium::bodyFont() const
{
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(m_weight);
    return f;
}

QString TvBodyMedium::shownText() const
{
    return QFontMetrics(bodyFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize TvBodyMedium::sizeHint() const
{
    const QFontMetrics fm(bodyFont());
    return QSize(fm.horizontalAdvance(m_text), fm.height());
}

QSize TvBodyMedium::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void TvBodyMedium::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(bodyFont());
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shownText());
}
