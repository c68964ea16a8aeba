/*
 * Implements the title bar's widgets and lays them out in one row: logo, a stretching drag area,
 * latency, site pill, colour switch, news icon, user icon, language icon, a separator and the
 * window buttons. Each widget paints itself from a few fields whose setters ignore unchanged
 * values and otherwise only repaint. TitleButton gives the pill and the icons a pressedAt signal
 * carrying the press point, and a focus ring drawn only after the keyboard moves focus.
 * refreshColors recolours the icons and separator from AppColor and the two flags it is passed.
 */
#include "pages/navigation/navigation_title_bar.h"

#include "app/app_color.h"
#include "app/safe_text.h"
#include "shell/app_fonts.h"
#include "ui/accessible_names.h"
#include "ui/app_images.h"
#include "widgets/window_buttons.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Latency bands: under 100 ms green, 100 to 200 ms orange, above that red.
const QColor latencyGreen(0xFF69B784);
const QColor latencyOrange(0xFFFFB866);
const QColor latencyRed(0xFFFD6A5E);
const QColor badgeRed(0xFFFD6A5E);
// The latency icon's side and its gap after the text, in pixels.
constexpr int latencyIconSide = 18;
constexpr int latencyGap = 4;

} // namespace

// ---- LogoButton ----

LogoButton::LogoButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("logoButton"));
    setAccessibleName(QStringLiteral("Zorvek"));
    // Fixed at 60×40; the image is drawn at that size across the whole button.
    setFixedSize(60, 40);
    setFocusPolicy(Qt::NoFocus);
}

void LogoButton::setImage(const QString &name)
{
    if (m_image == name)
        return;
    m_image = name;
    update();
}

void LogoButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), AppImages::pixmap(m_image, size()));
}

// ---- LatencyView ----

LatencyView::LatencyView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("latencyView"));
    setFont(AppFonts::uiFont(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Starts as "0ms" in green, so sizeHint has text before any site is known.
    setLatency(false, 0);
}

QColor LatencyView::bandColor(qint64 milliseconds)
{
    // For example, 99 is green, 100 and 200 are orange, and 201 is red.
    if (milliseconds < 100)
        return latencyGreen;
    if (milliseconds <= 200)
        return latencyOrange;
    return latencyRed;
}

void LatencyView::setLatency(bool hasSite, qint64 milliseconds)
{
    // Without a site, 0 is shown in green whatever milliseconds holds.
    const qint64 shown = hasSite ? milliseconds : 0;
    const QString text = QString::number(shown) + QStringLiteral("ms");
    const QColor color = hasSite ? bandColor(milliseconds) : latencyGreen;
    // Returns early when neither text nor colour changed. Otherwise the text width may change, so
    // the size hint is renewed with updateGeometry.
    if (text == m_text && color == m_color)
        return;
    m_text = text;
    m_color = color;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

QSize LatencyView::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Width is text width + 4 + 18, and height the larger of 18 and the font height. A 40-pixel
    // "120ms" gives 62 wide.
    return {metrics.horizontalAdvance(m_text) + latencyGap + latencyIconSide, qMax(latencyIconSide, metrics.height())};
}

void LatencyView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_text);
    painter.setFont(font());
    painter.setPen(m_color);
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    // The icon sits right after the text, centred vertically and tinted in the band colour.
    const QRect iconRect(textWidth + latencyGap, (height() - latencyIconSide) / 2, latencyIconSide, latencyIconSide);
    painter.drawPixmap(iconRect, AppImages::tinted(QStringLiteral("images/icon_wuxian.png"), iconRect.size(), m_color));
}

// ---- TitleButton ----

TitleButton::TitleButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // pressed fires on a mouse press and on keyboard activation. The mouse point is used when a
    // press set it; otherwise the button's centre in global coordinates.
    connect(this, &QAbstractButton::pressed, this, [this] {
        // The guard notices when a slot connected to pressedAt deleted the button.
        const QPointer<TitleButton> alive(this);
        Q_EMIT pressedAt(m_pointer.value_or(mapToGlobal(rect().center())));
        // A press that opened a pop-up menu ends there: its release goes to the menu.
        if (alive && QApplication::activePopupWidget())
            setDown(false);
    });
}

void TitleButton::mousePressEvent(QMouseEvent *event)
{
    // m_pointer is set only while the base class handles the press and emits pressed. It is reset
    // straight after, so a later keyboard press uses the centre.
    if (event->button() == Qt::LeftButton)
        m_pointer = event->globalPosition().toPoint();
    QAbstractButton::mousePressEvent(event);
    m_pointer.reset();
}

void TitleButton::paintFocus(QPainter &painter, const QRectF &rect, const QColor &color) const
{
    // Shown once the keyboard moved the focus, as Qt's styles do: the focus the window gives its first
    // control as it opens draws nothing.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    painter.setPen(QPen(color, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A dotted outline inset 1.5 pixels, with a corner radius of half the height minus the inset,
    // so its ends are round.
    painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), rect.height() / 2 - 1.5, rect.height() / 2 - 1.5);
}

// ---- SitePill ----

SitePill::SitePill(QWidget *parent) : TitleButton(parent)
{
    setObjectName(QStringLiteral("sitePill"));
    // Fixed at 126×31; long names are elided in paintEvent.
    setFixedSize(126, 31);
    setFont(AppFonts::uiFont(14));
    // Stays empty until setSiteName gives the pill a name.
    setAccessibleName(QString());
}

void SitePill::setSiteName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    // The button's text is the name too, with "&" doubled: a name from the back end makes no shortcut.
    setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setAccessibleName(name);
    setAccessibleDescription(name); // else assistive technology reads the tooltip's markup
    setToolTip(SafeText::plainToolTip(name));
    update();
}

void SitePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge inside the widget, and a radius of half the
    // height gives fully round ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColor::main());
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    constexpr int arrowSide = 16;
    constexpr int rightInset = 10;
    constexpr int leftInset = 14;
    // A 16-pixel arrow, 10 pixels from the right edge and centred vertically; in 126×31 it spans x
    // 100..115 and y 7..22.
    const QRect arrowRect(width() - rightInset - arrowSide, (height() - arrowSide) / 2, arrowSide, arrowSide);
    painter.drawPixmap(arrowRect,
                       AppImages::pixmap(QStringLiteral("images/icon_appbar_jiantou_xia.png"), arrowRect.size()));

    // The text runs from 14 pixels to 4 pixels before the arrow: 100 - 4 - 14 = 82 pixels wide,
    // and longer names end in an ellipsis.
    const QRect textRect(leftInset, 0, arrowRect.left() - 4 - leftInset, height());
    painter.setFont(font());
    painter.setPen(Qt::white);
    const QString shown = QFontMetrics(font()).elidedText(m_name, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    paintFocus(painter, r, Qt::white);
}

// ---- TitleIcon ----

TitleIcon::TitleIcon(const QString &objectName, const QString &nameKey, QWidget *parent) : TitleButton(parent)
{
    // nameKey goes to AccessibleNames::follow. The icon is a fixed 21-pixel square, and WA_Hover
    // turns on hover events for it.
    setObjectName(objectName);
    AccessibleNames::follow(this, nameKey);
    setFixedSize(21, 21);
    setAttribute(Qt::WA_Hover);
}

void TitleIcon::setImage(const QString &name)
{
    if (m_image == name)
        return;
    m_image = name;
    update();
}

void TitleIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void TitleIcon::enterEvent(QEnterEvent *event)
{
    TitleButton::enterEvent(event);
    // The frame recolours the icon from this signal; the icon does not change its own colour on
    // hover.
    Q_EMIT hoveredChanged(true);
}

void TitleIcon::leaveEvent(QEvent *event)
{
    TitleButton::leaveEvent(event);
    Q_EMIT hoveredChanged(false);
}

void TitleIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(rect(), AppImages::tinted(m_image, size(), m_color));
    // The ring's rect is grown 1 pixel on each side before paintFocus shrinks it by 1.5.
    paintFocus(painter, QRectF(rect()).adjusted(-1, -1, 1, 1), m_color);
}

// ---- NewsIcon ----

NewsIcon::NewsIcon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("newsIcon"));
    AccessibleNames::follow(this, QStringLiteral("Notifications"));
    setFixedSize(21, 21);
}

void NewsIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void NewsIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(rect(), AppImages::tinted(QStringLiteral("images/icon_app_news.png"), size(), m_color));
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(badgeRed);
    // A 7-pixel red dot with a white rim in the top-right corner; it is drawn on every paint.
    painter.drawEllipse(QRectF(width() - 7.5, 0.5, 7, 7));
}

// ---- NavigationTitleBar ----

NavigationTitleBar::NavigationTitleBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationTitleBar"));
    // A fixed barHeight. The opaque flag matches paintEvent, which fills the whole bar white.
    setFixedHeight(barHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_logo = new LogoButton(this);
    m_dragArea = new WindowDragArea(this);
    m_latency = new LatencyView(this);
    m_sitePill = new SitePill(this);
    m_colorSwitch = new TitleIcon(QStringLiteral("colorSwitch"), QStringLiteral("Switch_Colour"), this);
    m_colorSwitch->setImage(QStringLiteral("images/icon_color_sel.png"));
    m_news = new NewsIcon(this);
    m_user = new TitleIcon(QStringLiteral("userIcon"), QStringLiteral("User_Menu"), this);
    m_user->setImage(QStringLiteral("images/icon_app_person_blue.png"));
    m_language = new TitleIcon(QStringLiteral("languageIcon"), QStringLiteral("Switch_Language"), this);

    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("titleSeparator"));
    m_separator->setFixedSize(1, 24);
    m_separator->setAutoFillBackground(true);

    auto *buttons = new WindowButtons(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_logo, 0, Qt::AlignVCenter);
    // Only the drag area stretches, so everything after it sits against the right edge.
    layout->addWidget(m_dragArea, 1);
    layout->addWidget(m_latency, 0, Qt::AlignVCenter);
    layout->addSpacing(16);
    layout->addWidget(m_sitePill, 0, Qt::AlignVCenter);
    layout->addSpacing(24);
    layout->addWidget(m_colorSwitch, 0, Qt::AlignVCenter);
    layout->addSpacing(20);
    layout->addWidget(m_news, 0, Qt::AlignVCenter);
    layout->addSpacing(20);
    layout->addWidget(m_user, 0, Qt::AlignVCenter);
    layout->addSpacing(20);
    layout->addWidget(m_language, 0, Qt::AlignVCenter);
    layout->addSpacing(18);
    layout->addWidget(m_separator, 0, Qt::AlignVCenter);
    layout->addSpacing(6);
    layout->addWidget(buttons, 0, Qt::AlignVCenter);

    // Starts with the user menu closed and no hover.
    refreshColors(false, false);
}

void NavigationTitleBar::refreshColors(bool userMenuOpen, bool languageHover)
{
    // The colour switch and news icon always take the accent. The user icon takes it only while
    // its menu is open and the language icon only while hovered; otherwise they are dark grey. The
    // pill reads the accent itself in paintEvent, so it only needs a repaint.
    const QColor accent = AppColor::main();
    const QColor idle(0xFF333333);
    m_colorSwitch->setColor(accent);
    m_news->setColor(accent);
    m_user->setColor(userMenuOpen ? accent : idle);
    m_language->setColor(languageHover ? accent : idle);
    QPalette palette = m_separator->palette();
    palette.setColor(QPalette::Window, AppColor::mainBackgrd());
    m_separator->setPalette(palette);
    m_sitePill->update();
}

void NavigationTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
