/*
 * Builds the small rounded tags that show a figure and its unit. BoxTagStyle's factories supply
 * the colours and padding. BoxTag turns the figure and the unit into static texts in a 12 px
 * application font. It measures them and renders the tinted rounded ground into a pixmap once per
 * size. paint then copies that pixmap and draws the figure followed by the unit. BoxTagWidget
 * wraps one BoxTag, reports its size as the size hint and sets the font before painting.
 */
#include "pages/containers/box_tag.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

BoxTagStyle BoxTagStyle::green()
{
    // The ground is the text colour at 30 % alpha, and the figure and the unit share one opaque
    // colour; red() follows the same pattern.
    QColor ground(0xFF69B784);
    ground.setAlphaF(0.3f);
    return {QColor(0xFF69B784), ground, QColor(0xFF69B784)};
}

BoxTagStyle BoxTagStyle::red()
{
    QColor ground(0xFFFD6A5E);
    ground.setAlphaF(0.3f);
    return {QColor(0xFFFD6A5E), ground, QColor(0xFFFD6A5E)};
}

BoxTagStyle BoxTagStyle::grey()
{
    // Grey is the only style here with an opaque ground and a fixed height of 18, whatever the
    // text's height.
    return {QColor(0xFF666666), QColor(236, 236, 236), QColor(0xFF666666), 6, 2, 18};
}

BoxTagStyle BoxTagStyle::alarm(const BoxTagStyle &tone)
{
    BoxTagStyle style = tone;
    style.padX = 8;
    style.padY = 4;
    // A fixed height of 0 lets the height follow the text: text height plus 2 × 4 of padding.
    style.fixedHeight = 0;
    return style;
}

BoxTag::BoxTag() : m_font(font())
{
    m_value.setTextFormat(Qt::PlainText);
    m_unit.setTextFormat(Qt::PlainText);
    m_value.setPerformanceHint(QStaticText::AggressiveCaching);
    m_unit.setPerformanceHint(QStaticText::AggressiveCaching);
    // The line height is taken once from the font, because every text of the tag uses that same
    // font.
    m_textHeight = QFontMetricsF(m_font).height();
    measure();
}

QFont BoxTag::font()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

void BoxTag::setStyle(const BoxTagStyle &style)
{
    m_style = style;
    m_textPen = QPen(style.text);
    m_unitPen = QPen(style.unit);
    // Dropping the pixmap makes measure() render a new ground even when the size stays the same,
    // so the new ground colour shows.
    m_ground = QPixmap();
    measure();
}

void BoxTag::setText(const BoxDetailTexts::TagText &text)
{
    if (text == m_text)
        return;
    // Units stay while figures change: only the part that changed is laid out again.
    if (text.value != m_text.value) {
        m_value.setText(text.value);
        m_value.prepare(QTransform(), m_font);
    }
    if (text.unit != m_text.unit) {
        m_unit.setText(text.unit);
        m_unit.prepare(QTransform(), m_font);
    }
    m_text = text;
    measure();
}

void BoxTag::measure()
{
    // For example, a figure 30 wide, a unit 12 wide, a gap of 2 and padX 6 give 30 + 12 + 2 + 12 =
    // 56. Fractions are rounded up so the pixmap holds the whole rounded rectangle.
    qreal width = m_value.size().width() + m_unit.size().width();
    if (!m_text.value.isEmpty() && !m_text.unit.isEmpty())
        width += m_text.gap;
    const qreal height = m_style.fixedHeight > 0 ? m_style.fixedHeight : m_textHeight + 2 * m_style.padY;
    const QSizeF size(std::ceil(width + 2 * m_style.padX), std::ceil(height));
    if (size == m_size && !m_ground.isNull())
        return;
    m_size = size;
    // The rounded ground is rendered once per size, so painting a tag only copies pixels.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap is made in device pixels and tagged with the ratio, so it draws at the logical
    // size without blurring.
    m_ground = QPixmap((size * ratio).toSize());
    m_ground.setDevicePixelRatio(ratio);
    m_ground.fill(Qt::transparent);
    QPainter painter(&m_ground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style.ground);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), 4, 4);
}

void BoxTag::paint(QPainter &painter, const QPointF &topLeft) const
{
    painter.drawPixmap(topLeft, m_ground);
    // The text block is centred vertically in the ground, which matters when a fixed height is
    // taller than the text.
    const qreal y = topLeft.y() + (m_size.height() - m_textHeight) / 2;
    qreal x = topLeft.x() + m_style.padX;
    if (!m_text.value.isEmpty()) {
        painter.setPen(m_textPen);
        painter.drawStaticText(QPointF(x, y), m_value);
        x += m_value.size().width() + (m_text.unit.isEmpty() ? 0 : m_text.gap);
    }
    if (!m_text.unit.isEmpty()) {
        painter.setPen(m_unitPen);
        painter.drawStaticText(QPointF(x, y), m_unit);
    }
}

BoxTagWidget::BoxTagWidget(const BoxTagStyle &style, QWidget *parent) : QWidget(parent)
{
    m_tag.setStyle(style);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BoxTagWidget::setStyle(const BoxTagStyle &style)
{
    m_tag.setStyle(style);
    updateGeometry();
    update();
}

void BoxTagWidget::setText(const BoxDetailTexts::TagText &text)
{
    m_tag.setText(text);
    setAccessibleName(text.joined());
    updateGeometry();
    update();
}

QSize BoxTagWidget::sizeHint() const
{
    return m_tag.size().toSize();
}

void BoxTagWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // BoxTag::paint draws in the painter's font, so the font is set here first.
    painter.setFont(BoxTag::font());
    m_tag.paint(painter, QPointF(0, 0));
}
