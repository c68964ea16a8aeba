/*
 * Shows short success or error notices over a window, with an optional action link and a close
 * button. An InfoToast widget paints itself with barrierColor and takes clicks. Inside it, a
 * rounded card holding the icon, message and buttons slides down from above. A QVariantAnimation
 * turns progress from 0 to 1 into the card's y through placeCard. After success or error builds a
 * hidden notice, show must be called once; the auto-close timer or the close button then calls
 * slideOut, which plays the slide backward, and after slideDurationMs closeNow removes the notice,
 * emits closed and deletes it. A process-wide list tracks the notices currently shown.
 */
#include "info_toast/info_toast.h"

#include "app/safe_text.h"
#include "info_toast/info_toast_icon.h"
#include "ui/accessible_names.h"
#include "utils/overlay_stack.h"
#include "widgets/rounded_card.h"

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
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int cardMargin = 8; // space around the card, and inside its edge
constexpr int cardRadius = 20;

// A function-local static list: show appends to it, while closeNow and the destructor remove from
// it; shownToasts returns a copy.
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

// The message: word-wrapped plain text of at most maxTitleLines lines, the last one ending in "…"
// when the text goes on. The card's tool tip then holds the whole text.
class TitleLabel : public QLabel
{
public:
    // Line breaks are normalised to "\n" before capping, so a "\r\n" counts as one character.
    // m_full keeps the text as given, which the tool tip shows.
    TitleLabel(const QString &text, QWidget *card) : QLabel(card), m_card(card)
    {
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        m_capped = shown.size() > InfoToast::maxTitleChars;
        setText(SafeText::capped(shown, InfoToast::maxTitleChars));
        m_full = text;
        setTextFormat(Qt::PlainText); // messages come from the back end
        setWordWrap(true);
    }

    bool hasHeightForWidth() const override { return true; }
    // Counts the lines layoutLines would paint at the content width, at least one, times the line
    // spacing. For example, 2 lines at spacing 18 with no margins give 36.
    int heightForWidth(int width) const override
    {
        bool elided = false;
        const int lines =
            int(layoutLines(width - contentsMargins().left() - contentsMargins().right(), &elided).size());
        return qMax(1, lines) * fontMetrics().lineSpacing() + contentsMargins().top() + contentsMargins().bottom();
    }
    QSize sizeHint() const override
    {
        const int width = qMax(QLabel::minimumSizeHint().width(), this->width());
        return {width, heightForWidth(width)};
    }
    // At least about eight average characters wide.
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 8, heightForWidth(width())}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        bool elided = false;
        // The tool tip goes on the card only when the text is cut at this width or by the
        // character cap, and is cleared otherwise, so it follows every resize.
        layoutLines(contentsRect().width(), &elided);
        m_card->setToolTip(elided || m_capped ? SafeText::plainToolTip(m_full) : QString());
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        bool elided = false;
        const QStringList lines = layoutLines(area.width(), &elided);
        // The first baseline sits one ascent below the top, and each line moves one line spacing
        // down, matching the height heightForWidth reports.
        int y = area.top() + fontMetrics().ascent();
        for (const QString &line : lines) {
            painter.drawText(area.left(), y, line);
            y += fontMetrics().lineSpacing();
        }
    }

private:
    // The lines shown at this width: at most maxTitleLines, the last elided when text is left over.
    QStringList layoutLines(int width, bool *elided) const
    {
        QString text = this->text();
        // "\n" becomes a line separator so QTextLayout forces a break inside its single paragraph.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        *elided = false;
        // The width is clamped to at least 1 so a zero-width label still lays out.
        const int lineWidth = qMax(1, width);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            // The last allowed line takes the whole rest of the text up to the next forced break
            // and elides it onto one line. If another break follows, "…" is added first so the cut
            // still shows even when the line fits. For example, "a\nb\nc" with two lines shows "a"
            // and then "b…", with elided set to true.
            if (lines.size() == InfoToast::maxTitleLines - 1) {
                QString rest = text.mid(line.textStart());
                const qsizetype lineEnd = rest.indexOf(QChar::LineSeparator);
                const bool moreLines = lineEnd >= 0;
                if (moreLines)
                    rest.truncate(lineEnd);
                const QString last =
                    fontMetrics().elidedText(moreLines ? rest + QChar(0x2026) : rest, Qt::ElideRight, lineWidth);
                *elided = moreLines || last != rest;
                lines << last;
                break;
            }
            // The separator that ends a line is dropped so it is not drawn.
            lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
        layout.endLayout();
        return lines;
    }

    QWidget *m_card;
    QString m_full;
    bool m_capped = false;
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
        // The cross turns darker while hovered.
        if (underMouse())
            grey = grey.darker(130);
        painter.setPen(QPen(grey, 1.8, Qt::SolidLine, Qt::RoundCap));
        // Inset 3.5 px on each side, the cross spans 8 by 8 px inside the 15 px button.
        const QRectF r = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
};

} // namespace

// The notice is built hidden and shows nothing until show is called.
InfoToast *InfoToast::success(const QString &title, int displayDurationMs, const QString &action,
                              std::function<void()> actionHandler)
{
    return new InfoToast(Kind::Success, title, displayDurationMs, action, std::move(actionHandler));
}

InfoToast *InfoToast::error(const QString &title)
{
    // Error notices use their own duration and never carry an action.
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

    m_card = new RoundedCard(this, cardRadius);
    m_card->setObjectName(QStringLiteral("infoToastCard"));
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setColor(QColor::fromRgba(0x7E9E9E9E));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    m_card->setGraphicsEffect(shadow);

    m_icon = new InfoToastIcon(kind == Kind::Success ? InfoToastIcon::Sign::Check : InfoToastIcon::Sign::Exclamation,
                               m_themeColor, m_themeColor, m_card);

    m_fullTitle = title;
    m_title = new TitleLabel(title, m_card);
    m_title->setObjectName(QStringLiteral("infoToastTitle"));
    m_title->setStyleSheet(QStringLiteral("background: transparent; color: #333333;"));
    // Presses on the message pass through the label, so it never takes a click for itself.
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
    AccessibleNames::follow(m_close, QStringLiteral("Close"));
    // The close button slides the card out; a click elsewhere closes at once.
    connect(m_close, &QToolButton::clicked, this, &InfoToast::slideOut);

    // Icon and content side by side, centred against each other unless an action makes the
    // content taller; the close button in the top right corner.
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(cardMargin, cardMargin, cardMargin + 2, cardMargin);
    row->setSpacing(0);
    // With an action the content grows taller, so the icon keeps to the top.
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

    // Started by slideOut, it lets the backward slide run for slideDurationMs before closeNow
    // removes the notice.
    m_removeTimer = new QTimer(this);
    m_removeTimer->setSingleShot(true);
    m_removeTimer->setInterval(slideDurationMs);
    connect(m_removeTimer, &QTimer::timeout, this, &InfoToast::closeNow);

    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(slideDurationMs);
    m_slide->setEasingCurve(easeCurve());
    // Each animation step stores the progress and places the card again.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_slideProgress = value.toReal();
        placeCard();
    });
}

InfoToast::~InfoToast()
{
    // Also covers a notice deleted without closeNow, so the shown list never keeps a dead pointer.
    shownList().removeAll(this);
}

QString InfoToast::shownTitle() const
{
    return m_title->text();
}

QString InfoToast::actionText() const
{
    return m_action ? m_action->text() : QString();
}

void InfoToast::show(QWidget *context)
{
    // A notice shows once: a second call, or a call after it closed, does nothing.
    if (m_host || m_gone)
        return;
    QWidget *host = OverlayStack::hostFor(context);
    // Without a host the notice deletes itself and never emits closed, so the caller's pointer
    // dangles after the event loop runs.
    if (!host) {
        qWarning() << "InfoToast: no window to show the notice on";
        m_gone = true;
        deleteLater();
        return;
    }
    m_host = host;
    OverlayStack::add(this, host);
    shownList().append(this);
    // Progress 0 puts the card at its hidden y before the first frame, so it does not flash at
    // rest.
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
    // Twice the card's height above the rest position; a 60 px card hides at 8 - 120 = -112.
    return cardRestY() - 2 * m_card->height();
}

void InfoToast::placeCard()
{
    // The height comes from the layout's height-for-width, so a wrapped title gets room at this
    // width.
    const int cardWidth = qMax(0, width() - 2 * cardMargin);
    const int cardHeight = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(cardWidth)
                                                                 : m_card->sizeHint().height();
    m_card->resize(cardWidth, cardHeight);
    // Linear between hidden and rest: at progress 0.5 with the card at -112 and 8, y = -112 + 120
    // * 0.5 = -52.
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
    // The backward run starts from a time taken from the current progress, so a card still sliding
    // in turns back from near where it stands.
    m_slide->setCurrentTime(qRound(m_slideProgress * slideDurationMs));
    m_slide->start();
    m_removeTimer->start();
}

// Runs once: it stops every timer, the slide and the icon animation, leaves the shown list and the
// overlay, emits closed, then deletes the notice later.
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
    // Accepting keeps the press from reaching the widgets below the notice.
    event->accept();
}

void InfoToast::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only a left or right release closes; other buttons are swallowed and do nothing.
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
    // The whole widget is filled with the barrier colour, and the card, as a child, paints over
    // it.
    painter.fillRect(rect(), QColor::fromRgba(barrierColor));
}
