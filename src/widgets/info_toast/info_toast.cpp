#include "info_toast/info_toast.h"

#include "info_toast/info_toast_icon.h"
#include "utils/overlay_stack.h"

#include <QDebug>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int cardMargin = 8; // space around the card, and inside its edge
constexpr int cardRadius = 20;

QList<InfoToast *> &shownList()
{
    static QList<InfoToast *> list;
    return list;
}

// The curve of a standard "ease" transition.
QEasingCurve easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

class ToastCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), cardRadius, cardRadius);
    }
};

class CloseButton : public QToolButton
{
public:
    explicit CloseButton(QWidget *parent) : QToolButton(parent)
    {
        setFixedSize(15, 15);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor grey(0xFF9E9E9E);
        if (underMouse())
            grey = grey.darker(130);
        painter.setPen(QPen(grey, 1.8, Qt::SolidLine, Qt::RoundCap));
        const QRectF r = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
};

} // namespace

InfoToast *InfoToast::success(const QString &title, int displayDurationMs, const QString &action,
                              std::function<void()> actionHandler)
{
    return new InfoToast(Kind::Success, title, displayDurationMs, action, std::move(actionHandler));
}

InfoToast *InfoToast::error(const QString &title)
{
    return new InfoToast(Kind::Error, title, errorDurationMs, {}, {});
}

QList<InfoToast *> InfoToast::shownToasts()
{
    return shownList();
}

InfoToast::InfoToast(Kind kind, const QString &title, int displayDurationMs, const QString &action,
                     std::function<void()> actionHandler)
    : m_kind(kind), m_displayDurationMs(displayDurationMs),
      m_themeColor(QColor::fromRgba(kind == Kind::Success ? successColor : errorColor)),
      m_actionHandler(std::move(actionHandler))
{
    setObjectName(QStringLiteral("infoToast"));
    setAttribute(Qt::WA_NoSystemBackground);
    hide();

    m_card = new ToastCard(this);
    m_card->setObjectName(QStringLiteral("infoToastCard"));
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setColor(QColor::fromRgba(0x7E9E9E9E));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    m_card->setGraphicsEffect(shadow);

    m_icon = new InfoToastIcon(kind == Kind::Success ? InfoToastIcon::Sign::Check : InfoToastIcon::Sign::Exclamation,
                               m_themeColor, m_themeColor, m_card);

    m_title = new QLabel(title, m_card);
    m_title->setObjectName(QStringLiteral("infoToastTitle"));
    m_title->setTextFormat(Qt::PlainText); // messages come from the back end
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("background: transparent; color: #333333;"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(10, 0, 10, 0);
    content->setSpacing(5);
    content->addStretch();
    content->addWidget(m_title);
    if (!action.isEmpty()) {
        m_action = new QPushButton(action, m_card);
        m_action->setObjectName(QStringLiteral("infoToastAction"));
        m_action->setFlat(true);
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setFocusPolicy(Qt::NoFocus);
        m_action->setStyleSheet(
            QStringLiteral(
                "QPushButton { border: none; padding: 0; background: transparent; text-align: left; color: %1; }"
                "QPushButton:hover { text-decoration: underline; }")
                .arg(m_themeColor.name()));
        content->addWidget(m_action, 0, Qt::AlignLeft);
        connect(m_action, &QPushButton::clicked, this, [this] {
            if (m_actionHandler)
                m_actionHandler(); // the notice stays until its timer
        });
    }
    content->addStretch();

    m_close = new CloseButton(m_card);
    m_close->setObjectName(QStringLiteral("infoToastClose"));
    m_close->setAccessibleName(QStringLiteral("close"));
    connect(m_close, &QToolButton::clicked, this, &InfoToast::slideOut);

    // Icon and content side by side, centred against each other unless an action makes the
    // content taller; the close button in the top right corner.
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(cardMargin, cardMargin, cardMargin + 2, cardMargin);
    row->setSpacing(0);
    const Qt::Alignment iconAlignment = m_action ? Qt::AlignTop : Qt::AlignVCenter;
    row->addWidget(m_icon, 0, iconAlignment);
    row->addLayout(content, 1);
    auto *closeColumn = new QVBoxLayout;
    closeColumn->setContentsMargins(0, 2, 0, 0);
    closeColumn->addWidget(m_close);
    closeColumn->addStretch();
    row->addLayout(closeColumn);

    m_autoCloseTimer = new QTimer(this);
    m_autoCloseTimer->setSingleShot(true);
    connect(m_autoCloseTimer, &QTimer::timeout, this, &InfoToast::slideOut);

    m_removeTimer = new QTimer(this);
    m_removeTimer->setSingleShot(true);
    m_removeTimer->setInterval(slideDurationMs);
    connect(m_removeTimer, &QTimer::timeout, this, &InfoToast::closeNow);

    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(slideDurationMs);
    m_slide->setEasingCurve(easeCurve());
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_slideProgress = value.toReal();
        placeCard();
    });
}

InfoToast::~InfoToast()
{
    shownList().removeAll(this);
}

QString InfoToast::title() const
{
    return m_title->text();
}

QString InfoToast::actionText() const
{
    return m_action ? m_action->text() : QString();
}

void InfoToast::show(QWidget *context)
{
    if (m_host || m_gone)
        return;
    QWidget *host = OverlayStack::hostFor(context);
    if (!host) {
        qWarning() << "InfoToast: no window to show the notice on";
        m_gone = true;
        deleteLater();
        return;
    }
    m_host = host;
    OverlayStack::add(this, host);
    shownList().append(this);
    m_slideProgress = 0.0;
    placeCard();
    QWidget::show();
    m_autoCloseTimer->start(m_displayDurationMs);
    // The card slides in once the first frame is up.
    QTimer::singleShot(0, this, [this] {
        if (!m_closing && !m_gone)
            m_slide->start();
    });
}

int InfoToast::cardRestY() const
{
    return cardMargin;
}

int InfoToast::cardHiddenY() const
{
    return cardRestY() - 2 * m_card->height();
}

void InfoToast::placeCard()
{
    const int cardWidth = qMax(0, width() - 2 * cardMargin);
    const int cardHeight = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(cardWidth)
                                                                 : m_card->sizeHint().height();
    m_card->resize(cardWidth, cardHeight);
    const int y = qRound(cardHiddenY() + (cardRestY() - cardHiddenY()) * m_slideProgress);
    m_card->move(cardMargin, y);
}

void InfoToast::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void InfoToast::slideOut()
{
    if (m_closing || m_gone)
        return;
    m_closing = true;
    m_autoCloseTimer->stop();
    m_slide->stop();
    m_slide->setDirection(QAbstractAnimation::Backward);
    m_slide->setCurrentTime(qRound(m_slideProgress * slideDurationMs));
    m_slide->start();
    m_removeTimer->start();
}

void InfoToast::closeNow()
{
    if (m_gone)
        return;
    m_gone = true;
    m_closing = true;
    m_autoCloseTimer->stop();
    m_removeTimer->stop();
    m_slide->stop();
    m_icon->stop();
    shownList().removeAll(this);
    OverlayStack::remove(this);
    hide();
    Q_EMIT closed();
    deleteLater();
}

// The barrier: a click anywhere but on the close button or the action closes the notice at once
// and never reaches the page below.
void InfoToast::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void InfoToast::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        closeNow();
}

void InfoToast::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void InfoToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(barrierColor));
}
