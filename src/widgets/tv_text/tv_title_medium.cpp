#include "tv_text/tv_title_medium.h"

#include <QPainter>

TvTitleMedium::TvTitleMedium(const QString &text, QColor color, int spaceAbove, int spaceBelow, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color), m_spaceAbove(spaceAbove), m_spaceBelow(spaceBelow)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TvTitleMedium::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont TvTitleMedium::titleFont() const
{
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::Medium);
    return f;
}

QString TvTitleMedium::shownText() const
{
    return QFontMetrics(titleFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize TvTitleMedium::sizeHint() const
{
    const QFontMetrics fm(titleFont());
    return QSize(fm.horizontalAdvance(m_text), fm.height() + m_spaceAbove + m_spaceBelow);
}

QSize TvTitleMedium::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void TvTitleMedium::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(titleFont());
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    // The text sits only in the middle band: with 8 above and 4 below on a 40 px widget, it is
    // centred in rows 8 to 35.
    const QRect r = rect().adjusted(0, m_spaceAbove, 0, -m_spaceBelow);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}
