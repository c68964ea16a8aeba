/*
 * A button that paints itself from a Look, which the owner's lookFor supplies on every call;
 * without lookFor it uses Look's defaults. sizeHint, imageRect and paintEvent each fetch the look
 * anew, so they agree on one layout: text width plus padding on both sides, plus image width and
 * gap when there is an image. refreshLook compares the look and text with what it last saw to
 * choose between a new layout and a repaint. Hover comes from enter and leave events and
 * syncHover, and is reported through onHover.
 */
#include "widgets/pill_button.h"

#include "app/app_color.h"
#include "ui/app_images.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

PillButton::PillButton(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // A click does not take the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

// Example: text 40 px wide with gap 6 gives 40 + 2×14 + 16 + 6 = 90 wide and 32 high.
PillButton::Look PillButton::toolLook(bool filled, const QString &image, int gap)
{
    Look look;
    look.fill = filled ? AppColor::main() : QColor(Qt::white);
    look.outline = AppColor::main();
    look.text = filled ? QColor(Qt::white) : AppColor::main();
    look.image = image;
    look.imageWidth = 16;
    look.gap = gap;
    look.leadingImage = true;
    look.radius = 4;
    look.fontPixelSize = 14;
    look.height = 32;
    look.padding = 14;
    return look;
}

PillButton::Look PillButton::look() const
{
    return lookFor ? lookFor() : Look();
}

QFont PillButton::lookFont(const Look &look) const
{
    QFont f = font();
    f.setPixelSize(look.fontPixelSize);
    return f;
}

void PillButton::refreshLook()
{
    const Look now = look();
    // Nothing changed: no layout, no repaint.
    if (m_shownLook && *m_shownLook == now && m_shownText == text())
        return;
    // Only fields that enter sizeHint force a new layout. Colour, radius, image side or a
    // different image name alone only repaint.
    const bool resized = !m_shownLook || m_shownText != text() || m_shownLook->fontPixelSize != now.fontPixelSize ||
                         m_shownLook->height != now.height || m_shownLook->padding != now.padding ||
                         m_shownLook->image.isEmpty() != now.image.isEmpty() ||
                         m_shownLook->imageWidth != now.imageWidth || m_shownLook->gap != now.gap;
    m_shownLook = now;
    m_shownText = text();
    // The accessible name follows the shown text.
    setAccessibleName(m_shownText);
    if (resized)
        updateGeometry();
    update();
}

QSize PillButton::sizeHint() const
{
    const Look l = look();
    const QFontMetrics metrics(lookFont(l));
    // Example: text 50 px with padding 12 gives 74; adding a 16 px image and gap 4 gives 94.
    int width = metrics.horizontalAdvance(text()) + 2 * l.padding;
    if (!l.image.isEmpty())
        width += l.imageWidth + l.gap;
    return QSize(width, l.height);
}

QRect PillButton::imageRect() const
{
    const Look l = look();
    if (l.image.isEmpty())
        return {};
    const QFontMetrics metrics(lookFont(l));
    const int textWidth = metrics.horizontalAdvance(text());
    const int contentWidth = textWidth + l.imageWidth + l.gap;
    // Centres the text-and-image block: a width of 100 with content 70 gives left 15. A trailing
    // image then starts at 15 + textWidth + gap.
    const int left = (width() - contentWidth) / 2;
    const int x = l.leadingImage ? left : left + textWidth + l.gap;
    return QRect(x, (height() - l.imageWidth) / 2, l.imageWidth, l.imageWidth);
}

void PillButton::paintEvent(QPaintEvent *)
{
    const Look l = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A negative radius gives pill ends: a height of 28 gives a radius of 14.
    const qreal radius = l.radius < 0 ? box.height() / 2 : l.radius;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (l.fill.isValid())
        painter.fillPath(path, l.fill);
    if (l.outline.isValid()) {
        painter.setPen(QPen(l.outline, 1));
        painter.drawPath(path);
    }
    const QFont f = lookFont(l);
    painter.setFont(f);
    painter.setPen(l.text);
    const QFontMetrics metrics(f);
    const int textWidth = metrics.horizontalAdvance(text());
    const QRect image = imageRect();
    // Centres the whole block. For a leading image the text is then moved past the image's right
    // edge plus the gap.
    int textLeft = (width() - textWidth - (l.image.isEmpty() ? 0 : l.imageWidth + l.gap)) / 2;
    if (!l.image.isEmpty()) {
        // The icon is tinted in the text colour, so it follows a filled or outlined look.
        const QPixmap pixmap = AppImages::tinted(l.image, QSize(l.imageWidth, l.imageWidth), l.text);
        painter.drawPixmap(image, pixmap);
        if (l.leadingImage)
            textLeft = image.right() + 1 + l.gap;
    }
    painter.drawText(QRect(textLeft, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void PillButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void PillButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void PillButton::setHovered(bool inside)
{
    m_hovered = inside;
    if (onHover)
        onHover(inside);
}

void PillButton::syncHover()
{
    // Counts as inside only while visible and with the cursor within the button's own rect.
    const bool inside = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (inside != m_hovered)
        setHovered(inside);
}

void PillButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A modal dialog or another window had the pointer; a leave may have been lost meanwhile.
    if (event->type() == QEvent::ActivationChange)
        syncHover();
}

void PillButton::mousePressEvent(QMouseEvent *event)
{
    // Recorded before onPress, so onPress can already read lastPressOnImage; the base press comes
    // after, ahead of any clicked signal.
    m_pressOnImage = imageRect().contains(event->position().toPoint());
    if (onPress)
        onPress(event);
    QAbstractButton::mousePressEvent(event);
}
