/*
 * Builds the loading dialog as a child overlay: a translucent barrier painted over the host, with
 * a spinning picture and a caption centred in it. The constructor registers the overlay with
 * OverlayStack and a file-wide list, subscribes to LoadingCloseEven for ByEventOrClick overlays,
 * then shows itself and takes focus. dismiss() undoes these steps once and schedules deletion.
 * showLoading finds the host and creates an overlay that owns itself. disLoading only fires the
 * event, so only overlays built with ByEventOrClick close.
 */
#include "utils/warn_util.h"

#include "ui/app_images.h"
#include "utils/overlay_stack.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int pictureSide = 70;
// ARGB value: alpha 0x33 out of 0xFF, over black.
constexpr QRgb barrierColor = 0x33000000; // the page below stays readable

// Overlays not yet dismissed or destroyed, in creation order. Both dismiss() and the destructor
// remove entries, so a deleted overlay never stays listed.
QList<LoadingOverlay *> &openList()
{
    static QList<LoadingOverlay *> list;
    return list;
}

} // namespace

// The loading picture, turning while it is shown.
class LoadingPicture : public QWidget
{
public:
    explicit LoadingPicture(QWidget *parent)
        : QWidget(parent),
          m_pixmap(AppImages::pixmap(QStringLiteral("images/app_loading.png"), QSize(pictureSide, pictureSide))),
          m_spin(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("loadingPicture"));
        setAccessibleName(QStringLiteral("loading"));
        setFixedSize(pictureSide, pictureSide);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(1000);
        // A loop count of -1 repeats the 0 to 360 degree turn until it is stopped, one turn per
        // 1000 ms.
        m_spin->setLoopCount(-1);
        QObject::connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toReal();
            update();
        });
    }

    void stop() { m_spin->stop(); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The animation runs only while the picture is visible, so a hidden picture triggers no
        // repaints.
        m_spin->start();
    }
    void hideEvent(QHideEvent *event) override
    {
        m_spin->stop();
        QWidget::hideEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin to the widget's centre and draws the pixmap centred on it, so the
        // picture turns in place.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_angle);
        painter.drawPixmap(QPointF(-pictureSide / 2.0, -pictureSide / 2.0), m_pixmap);
    }

private:
    QPixmap m_pixmap;
    QVariantAnimation *m_spin;
    qreal m_angle = 0;
};

// Created without a parent; OverlayStack::add parents it to host and fits it over host.
LoadingOverlay::LoadingOverlay(QWidget *host, Closing closing) : QWidget(nullptr), m_closing(closing)
{
    setObjectName(QStringLiteral("loadingOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("loadingContent"));
    m_content->setStyleSheet(QStringLiteral("background: transparent;")); // the dialog has no surface of its own
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_picture = new LoadingPicture(m_content);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("奋力加载中..."), m_content);
    text->setObjectName(QStringLiteral("loadingText"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignHCenter);
    QFont font = text->font();
    font.setPixelSize(12);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("background: transparent; color: #666666;"));
    column->addWidget(text, 0, Qt::AlignHCenter);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_content, 0, Qt::AlignCenter);

    // Read before setFocus below takes focus, so dismiss() can hand focus back. It is a QPointer,
    // so a widget destroyed in the meantime is skipped.
    m_previousFocus = QApplication::focusWidget();
    OverlayStack::add(this, host);
    openList().append(this);
    // Listens only while shown: the first LoadingCloseEven closes it.
    if (m_closing == Closing::ByEventOrClick)
        m_subscription = eventBus().on<LoadingCloseEven>(this, [this](const LoadingCloseEven &) { dismiss(); });
    show();
    setFocus(Qt::OtherFocusReason);
}

// A dismissed overlay already cancelled its subscription in dismiss(). One deleted without
// dismiss() cancels it here, so its handler does not stay registered.
LoadingOverlay::~LoadingOverlay()
{
    openList().removeAll(this);
    if (!m_dismissed && m_subscription)
        eventBus().cancel(m_subscription);
}

QList<LoadingOverlay *> LoadingOverlay::openOverlays()
{
    return openList();
}

void LoadingOverlay::dismissAll()
{
    // Works on a copy, because dismiss() removes each overlay from the live list during the loop.
    const QList<LoadingOverlay *> open = openList();
    for (LoadingOverlay *overlay : open)
        overlay->dismiss();
}

void LoadingOverlay::dismiss()
{
    // Later calls do nothing, for example when an event and a click both arrive, or when
    // dismissAll follows a click.
    if (m_dismissed)
        return;
    m_dismissed = true;
    if (m_subscription)
        eventBus().cancel(m_subscription);
    // The overlay is unlisted and unregistered before it is hidden and focus is handed back.
    // dismissed is emitted before deleteLater.
    openList().removeAll(this);
    OverlayStack::remove(this);
    m_picture->stop();
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT dismissed();
    deleteLater();
}

// Modal towards the page below: clicks outside the picture and text close the dialog and never
// reach the page; keys and focus stay here.
void LoadingOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void LoadingOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // event->position() is in overlay coordinates and m_content is a direct child, so their
    // geometries compare directly. Releases over the picture and caption do not close the overlay.
    if (m_closing == Closing::ByEventOrClick && !m_content->geometry().contains(event->position().toPoint()))
        dismiss();
}

void LoadingOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void LoadingOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

// Returning true without moving focus keeps Tab and Backtab from leaving the overlay for the page
// below.
bool LoadingOverlay::focusNextPrevChild(bool)
{
    return true;
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(barrierColor));
}

void WarnUtil::showLoading(QWidget *context)
{
    QWidget *host = OverlayStack::hostFor(context);
    // With no modal dialog, context window or main window there is nothing to cover, so only a
    // warning is written.
    if (!host) {
        qWarning() << "WarnUtil: no window to show the loading dialog on";
        return;
    }
    // OverlayStack::add parents the overlay to host, and dismiss() deletes it through deleteLater.
    new LoadingOverlay(host);
}

void WarnUtil::disLoading()
{
    // ByOwner overlays never subscribe, so this closes none of them.
    eventBus().fire(LoadingCloseEven{});
}
