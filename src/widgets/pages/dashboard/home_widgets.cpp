/*
 * Builds the dashboard's drawn parts by hand. HomeText keeps the full string and cuts it again to
 * its width on each resize. HomePanelBox paints a white box with a translated title and puts a
 * failure notice in a room that subclasses may narrow. HomeBar paints its own rectangle. HomeCard
 * places an icon tile and two texts from the window height.
 */
#include "pages/dashboard/home_widgets.h"

#include "app/localization.h"
#include "list_page/load_failure_notice.h"
#include "ui/app_images.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// The colour keeps its alpha byte, so 0xFF333333 is fully opaque.
HomeText::HomeText(const QString &objectName, QRgb color, int pixelSize, bool bold, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    setFont(f);
    setColor(QColor::fromRgba(color));
}

void HomeText::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void HomeText::setElidedText(const QString &text, const QString &keptEnd)
{
    // Once set, elision stays on for the label's life, so every later resize cuts m_full again.
    m_elide = true;
    m_full = text;
    // A keptEnd that the text does not end with is dropped, and plain right-eliding applies.
    m_keptEnd = m_full.endsWith(keptEnd) ? keptEnd : QString();
    applyElision();
}

int HomeText::textWidth() const
{
    // With elision on, the full string is measured, so callers get the natural width rather than
    // the cut width.
    return QFontMetrics(font()).horizontalAdvance(m_elide ? m_full : text());
}

void HomeText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_elide)
        applyElision();
}

void HomeText::applyElision()
{
    const QFontMetrics metrics(font());
    QString shown = metrics.elidedText(m_full, Qt::ElideRight, std::max(0, width()));
    // Example: width 60, full text "1234.56 TH/s", keptEnd " TH/s". If the whole text does not
    // fit, only "1234.56" is cut, to 60 minus the unit's advance, and the unit is appended whole.
    if (shown != m_full && !m_keptEnd.isEmpty()) {
        const int room = std::max(0, width() - metrics.horizontalAdvance(m_keptEnd));
        shown = metrics.elidedText(m_full.chopped(m_keptEnd.size()), Qt::ElideRight, room) + m_keptEnd;
    }
    if (shown != text())
        setText(shown);
    // The tooltip holds the full text only while it is cut, and is cleared when everything fits.
    setToolTip(shown != m_full ? m_full : QString());
}

HomePanelBox::HomePanelBox(const QString &objectName, const QString &titleKey, QWidget *parent)
    : QWidget(parent), m_titleKey(titleKey)
{
    setObjectName(objectName);
    m_title = new HomeText(objectName + QStringLiteral("Title"), 0xFF333333, 15, true, this);
    m_title->move(15, 10);
    // retranslate() also sizes the title to its text, and contentRoom() reads the title's
    // geometry.
    retranslate();
}

void HomePanelBox::retranslate()
{
    m_title->setText(lz(m_titleKey));
    m_title->adjustSize();
}

void HomePanelBox::setFailure(const std::optional<LoadFailure> &failure)
{
    // The notice is made on the first failure. With no notice yet, a none changes nothing.
    if (!m_failure && !failure)
        return;
    if (!m_failure)
        m_failure = new LoadFailureNotice(this);
    m_failure->setFailure(failure);
    placeFailure();
}

QRect HomePanelBox::contentRoom() const
{
    // Example: a title at y 10, 20 high, has bottom 29, so top is 39, and a 300×200 box gives the
    // room (10, 39, 280, 151). Both sizes are held at zero or more.
    const int top = m_title->geometry().bottom() + 10;
    return QRect(10, top, std::max(0, width() - 20), std::max(0, height() - top - 10));
}

void HomePanelBox::placeFailure()
{
    if (!m_failure)
        return;
    m_failure->setGeometry(contentRoom());
    m_failure->raise();
}

void HomePanelBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFailure();
}

void HomePanelBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

HomeBar::HomeBar(const QString &objectName, QColor color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HomeBar::setGradient(QColor dark, QColor light, bool darkRight)
{
    m_gradient = true;
    m_color = dark;
    m_light = light;
    m_darkRight = darkRight;
}

void HomeBar::setShape(Shape shape, double radius)
{
    m_shape = shape;
    m_radius = radius;
}

void HomeBar::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r(rect());
    if (m_gradient) {
        // Stop 0 lies at the left edge and stop 1 at the right, so darkRight puts the dark colour
        // at the right end.
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(m_darkRight ? 1 : 0, m_color);
        g.setColorAt(m_darkRight ? 0 : 1, m_light);
        p.setBrush(g);
    } else {
        p.setBrush(m_color);
    }
    if (m_shape == Shape::Rounded) {
        // A radius of half the shorter side gives fully round ends: a 120×10 bar gets radius 5.
        const double radius = std::min(r.width(), r.height()) / 2;
        p.drawRoundedRect(r, radius, radius);
        return;
    }
    // The radius is capped at half the width and at the height, so the corners never overlap:
    // m_radius 4 on a 6-wide bar gives 3.
    const double radius = std::min({m_radius, r.width() / 2, r.height()});
    QPainterPath path;
    // The path runs up the left side, curves through each top corner, then drops straight down, so
    // the bottom stays square.
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    p.drawPath(path);
}

HomeCard::HomeCard(int index, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeCard_%1").arg(index));
    m_value = new HomeText(QStringLiteral("homeCardValue_%1").arg(index), 0xFF1D93FF, 20, true, this);
    m_subtitle = new HomeText(QStringLiteral("homeCardSubtitle_%1").arg(index), 0xFF666666, 14, false, this);
}

void HomeCard::setContent(const HomeCards::Card &card)
{
    // Only tint and image are painted by the card itself. The texts are child labels that repaint
    // on their own.
    const bool repaint = card.tint != m_tint || card.image != m_image;
    m_tint = card.tint;
    m_image = card.image;
    m_value->setColor(card.valueColor);
    m_value->setElidedText(card.value);
    m_value->setVisible(!card.value.isEmpty());
    m_subtitle->setElidedText(card.subtitle, card.subtitleUnit);
    m_subtitle->setVisible(!card.subtitle.isEmpty());
    // Placed again because the layout depends on whether the value line is visible.
    place(m_H);
    if (repaint)
        update();
}

void HomeCard::place(double H)
{
    m_H = H;
    // Example, H = 720: gap 10.8, tile side 54, and text starting at x 64. Value and subtitle,
    // 4.32 apart, are centred as one block.
    const double gap = 0.015 * H;
    const double side = 0.075 * H;
    m_tile = QRectF(gap, (height() - side) / 2, side, side);
    const int textLeft = int(m_tile.right() + gap);
    const int textWidth = std::max(0, width() - textLeft - 8);
    const int valueHeight = QFontMetrics(m_value->font()).height();
    const int subtitleHeight = QFontMetrics(m_subtitle->font()).height();
    // isVisibleTo(this) follows the value's own visibility even while the card itself is hidden.
    const bool withValue = m_value->isVisibleTo(this);
    const double blockHeight = (withValue ? valueHeight + 0.006 * H : 0) + subtitleHeight;
    double y = (height() - blockHeight) / 2;
    if (withValue) {
        m_value->setGeometry(textLeft, int(y), textWidth, valueHeight);
        y += valueHeight + 0.006 * H;
    }
    m_subtitle->setGeometry(textLeft, int(y), textWidth, subtitleHeight);
}

void HomeCard::resizeEvent(QResizeEvent *)
{
    place(m_H);
}

void HomeCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    p.setBrush(m_tint);
    p.drawRoundedRect(m_tile, 14, 14);
    // The icon is the tile inset 11 px on each side, which is 32×32 for a tile of 54. Nothing is
    // drawn when no room is left or no image is set.
    const QRectF icon = m_tile.adjusted(11, 11, -11, -11);
    if (icon.width() > 0 && !m_image.isEmpty())
        p.drawPixmap(icon.topLeft(), AppImages::pixmap(m_image, icon.size().toSize()));
}
