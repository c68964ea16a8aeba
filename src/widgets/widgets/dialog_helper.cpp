/*
 * Builds the shared dialog frame and routes its state changes. DialogFrame lays out a header, a
 * divider, a body column and an OK/Cancel footer, dims the owning window with a barrier widget,
 * and sends each button, the close icon and Escape either to a handler the dialog set or to
 * finish(). rebuild() runs the registered steps and the height rule, then points
 * DialogHelper::dialogSetState at this dialog, so each DialogHelper setter applies its change and
 * rebuilds the dialog that rebuilt last. finish() works only once: it hides the barrier, ends the
 * dialog, runs the finished handler and schedules deletion. DialogRadio paints its own ring, and
 * isPowerNumber checks the power dialog's input.
 */
#include "widgets/dialog_helper.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "ui/app_images.h"
#include "widgets/dialog_palette.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// QColor(QRgb) drops the alpha byte and HexRgb writes #rrggbb, so 0xFF333333 becomes "#333333" and
// any transparency in a palette value is lost.
QString DialogStyle::rgb(QRgb value)
{
    return QColor(value).name(QColor::HexRgb);
}

// Sets the size in pixels, not points, so the text matches the dialogs' fixed pixel geometry.
QFont DialogStyle::pixelFont(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

namespace {

using namespace DialogPalette;

using DialogStyle::pixelFont;
using DialogStyle::rgb;

} // namespace

// ---- DialogFrame -----------------------------------------------------------------------------

namespace {

QLabel *frameTitle(const QString &title, bool bold, QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setFont(pixelFont(14, bold));
    // Plain text, so a title containing markup characters is shown as written rather than read as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(textColor)));
    return label;
}

QToolButton *closeIcon(QWidget *parent)
{
    auto *close = new QToolButton(parent);
    close->setObjectName(QStringLiteral("dialogCloseButton"));
    // The button shows only an icon, so the accessible name is the only label a screen reader
    // gets.
    close->setAccessibleName(lz(QStringLiteral("Close")));
    close->setIcon(QIcon(AppImages::pixmap(QStringLiteral("images/icon_kjjk_dialog_close.png"), QSize(24, 24))));
    close->setIconSize(QSize(24, 24));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return close;
}

QPushButton *footButton(const QString &key, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(lz(key), parent);
    button->setObjectName(name);
    button->setFont(pixelFont(14));
    button->setMinimumSize(72, 32);
    button->setCursor(Qt::PointingHandCursor);
    // Without autoDefault, Enter does not press a footer button just because it has focus.
    button->setAutoDefault(false);
    return button;
}

// The dimmed cover of the window while the dialog is open; hidden until then.
QWidget *barrierOver(QWidget *window)
{
    auto *barrier = new QWidget(window);
    barrier->setObjectName(QStringLiteral("dialogBarrier"));
    barrier->setAttribute(Qt::WA_StyledBackground);
    barrier->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, %1);").arg(barrierAlpha));
    barrier->setGeometry(window->rect());
    barrier->hide();
    return barrier;
}

} // namespace

// The dialog is parented on context's top-level window, so the barrier and the centring cover the
// whole window. With a null context it has no parent, so no barrier is made and showDialog does
// not centre it.
DialogFrame::DialogFrame(QWidget *context, const QString &title, const QSize &size, bool boldTitle)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("batchDialog"));
    // The translucent background lets the corners outside the rounded panel from paintEvent show
    // the window behind.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);
    setWindowTitle(title);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 12, 10);
    m_title = frameTitle(title, boldTitle, this);
    header->addWidget(m_title, 1);
    m_close = closeIcon(this);
    header->addWidget(m_close);
    root->addLayout(header);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(rgb(dividerColor)));
    root->addWidget(divider);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("dialogBody"));
    m_bodyLayout = new QVBoxLayout(m_body);
    // The left margin bodyIndent (32) is the indent shared by every section added through
    // bodyLayout(). The bottom margin is 0 because the button row has its own top margin.
    m_bodyLayout->setContentsMargins(bodyIndent, 10, 16, 0);
    m_bodyLayout->setSpacing(10);
    root->addWidget(m_body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 24, 14);
    buttons->setSpacing(16);
    buttons->addStretch(1);
    m_ok = footButton(QStringLiteral("Ok"), QStringLiteral("dialogOkButton"), this);
    m_cancel = footButton(QStringLiteral("Cancel"), QStringLiteral("dialogCancelButton"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    root->addLayout(buttons);
    applyColours();
    connectButtons();

    // The barrier exists only when there is a parent window. The event filter on that window keeps
    // the barrier sized to it.
    if (QWidget *window = parentWidget()) {
        m_barrier = barrierOver(window);
        window->installEventFilter(this);
    }
}

void DialogFrame::connectButtons()
{
    // A change of the main colour restyles the buttons, reruns the rebuild steps (a no-op once
    // finished) and repaints the panel.
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, [this] {
        applyColours();
        rebuild();
        update();
    });
    // If a handler is set it decides alone: it must call finish() itself or the dialog stays open.
    // Without a handler, OK finishes confirmed, and Cancel and the close icon finish unconfirmed.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_okHandler)
            m_okHandler();
        else
            finish(true);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_cancelHandler)
            m_cancelHandler();
        else
            finish(false);
    });
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_closeHandler)
            m_closeHandler();
        else
            finish(false);
    });
}

DialogFrame::~DialogFrame()
{
    // The barrier is a child of the window, not of the dialog, so it is deleted here. The QPointer
    // is null if the window already destroyed it, and deleting null does nothing.
    delete m_barrier.data();
}

void DialogFrame::applyColours()
{
    // OK takes the current main colour, which is why this reruns on each colour change. Cancel
    // uses fixed palette colours.
    m_ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                       " padding: 0 16px; }")
                            .arg(AppColor::main().name(QColor::HexRgb)));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                           " border-radius: 4px; padding: 0 16px; }")
                                .arg(rgb(cancelTextColor), rgb(cancelBorderColor)));
}

void DialogFrame::addRebuildStep(std::function<void()> step)
{
    // Steps run in the order they were added, and each one runs on every rebuild.
    m_rebuildSteps.append(std::move(step));
}

void DialogFrame::rebuild()
{
    // After finish() the dialog is awaiting deleteLater, so its controls are not touched again.
    if (m_finished)
        return;
    // std::as_const keeps the range-for from detaching the implicitly shared list.
    for (const auto &step : std::as_const(m_rebuildSteps))
        step();
    // The height rule runs after the steps, so it sees the rows as the steps left them.
    if (m_heightRule)
        setDialogHeight(m_heightRule());
    // Every build registers this dialog as the one the state setters rebuild.
    QPointer<DialogFrame> self(this);
    // The QPointer guards against the dialog being deleted after finish(): a later setter still
    // applies its change but rebuilds nothing. For example, setSelectIndex(1) sets selectIndex to
    // 1, then rebuilds this dialog only if it still exists and is unfinished.
    DialogHelper::dialogSetState = [self](const std::function<void()> &change) {
        if (change)
            change();
        if (self && !self->isFinished())
            self->rebuild();
    };
}

void DialogFrame::setDialogHeight(int height)
{
    // Heights that are zero, negative or unchanged are ignored.
    if (height <= 0 || height == this->height())
        return;
    // The centre is taken before the resize, and a visible dialog is moved so its new centre lands
    // there. With centre (400,300), a 400-wide dialog and a new height of 200, rect().center() is
    // (199,99), so the top-left goes to (201,201).
    const QPoint centre = geometry().center();
    setFixedSize(width(), height);
    if (isVisible())
        move(centre - rect().center());
}

void DialogFrame::showDialog()
{
    // The barrier is refitted to the window's current size and raised above the page before the
    // dialog appears.
    if (m_barrier) {
        m_barrier->setGeometry(m_barrier->parentWidget()->rect());
        m_barrier->raise();
        m_barrier->show();
    }
    // The rebuild runs before open(), so controls and height match the state on first show. The
    // move follows open() and uses that final size.
    rebuild();
    open();
    if (QWidget *window = parentWidget()) {
        // The dialog is a top-level window, so the window's geometry and the dialog's position are
        // both in screen coordinates.
        const QRect area = window->geometry();
        move(area.center() - rect().center());
    }
    raise();
    activateWindow();
}

void DialogFrame::finish(bool confirmed)
{
    // m_finished makes this one-shot, so a second call (for example, Escape after OK) does
    // nothing.
    if (m_finished)
        return;
    m_finished = true;
    if (m_barrier)
        m_barrier->hide();
    // done() hides the dialog and sets its result.
    done(confirmed ? QDialog::Accepted : QDialog::Rejected);
    // The handler is moved out before it runs, so it can run only once even if it reenters
    // finish().
    if (auto handler = std::move(m_finishedHandler))
        handler(confirmed);
    // Deletion waits for the event loop, so the handler and the caller can still use the dialog.
    deleteLater();
}

void DialogFrame::reject()
{
    // Escape leaves the dialog as Cancel does, unless the dialog tells them apart.
    if (m_finished)
        return;
    // QDialog::reject is never called here, so Escape closes the dialog only through finish(),
    // directly or from a handler.
    if (m_escapeHandler)
        m_escapeHandler();
    else if (m_cancelHandler)
        m_cancelHandler();
    else
        finish(false);
}

bool DialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only resize events of the barrier's parent window are acted on. Every event is still passed
    // on to QDialog's own filter.
    if (m_barrier && watched == m_barrier->parentWidget() && event->type() == QEvent::Resize)
        m_barrier->setGeometry(m_barrier->parentWidget()->rect());
    return QDialog::eventFilter(watched, event);
}

void DialogFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Paints the whole visible panel: a white rounded rectangle over the transparent background.
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

// ---- DialogRadio -----------------------------------------------------------------------------

namespace {
// The ring's outer size and the space between ring and text, shared by sizeHint and paintEvent so
// the two agree.
constexpr int radioDiameter = 16;
constexpr int radioGap = 6;
} // namespace

DialogRadio::DialogRadio(const QString &text, QWidget *parent, int fontPixelSize)
    : QAbstractButton(parent), m_fontPixelSize(fontPixelSize)
{
    setText(text);
    setAccessibleName(text);
    setFont(pixelFont(fontPixelSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DialogRadio::setMarked(bool marked)
{
    // Rebuild steps may call this on every rebuild, so an unchanged mark skips the repaint.
    if (m_marked == marked)
        return;
    m_marked = marked;
    update();
}

QSize DialogRadio::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is ring 16, gap 6, the text's advance and 2 spare pixels, so a 40-pixel text gives
    // 64. The height is at least 20, leaving 2 pixels above and below the ring.
    return {radioDiameter + radioGap + metrics.horizontalAdvance(text()) + 2,
            std::max(radioDiameter + 4, metrics.height())};
}

void DialogRadio::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor main = AppColor::main();
    // The ring is inset by 1 pixel within the 16-pixel square so the 1.5-pixel pen is not clipped,
    // and it is centred vertically.
    const QRectF ring(1.0, (height() - radioDiameter) / 2.0 + 1.0, radioDiameter - 2.0, radioDiameter - 2.0);
    painter.setPen(QPen(m_marked ? main : QColor(cancelBorderColor), 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(ring);
    if (m_marked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(main);
        // The inner dot has radius 4, so it is 8 pixels across inside the 14-pixel ring.
        painter.drawEllipse(ring.center(), 4.0, 4.0);
    }
    if (hasFocus()) {
        painter.setPen(QPen(main, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The focus cue is a dotted ring 1 pixel outside the main ring.
        painter.drawEllipse(ring.adjusted(-1, -1, 1, 1));
    }
    painter.setPen(m_marked ? main : QColor(textColor));
    painter.setFont(font());
    // The text starts after the ring and the gap and fills the rest of the width.
    const QRect textRect(radioDiameter + radioGap, 0, width() - radioDiameter - radioGap, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- DialogHelper: state setters -------------------------------------------------------------

void DialogSharedState::reset()
{
    // These are the defaults the header describes. dialogSetState is left unchanged.
    selectIndex = 0;
    inputText.clear();
    reasonText.clear();
    selectCustomer.reset();
    selectArea.reset();
}

void DialogHelper::setState(const std::function<void()> &change)
{
    // Before any dialog has been built, the change is applied directly. After that, dialogSetState
    // applies it and rebuilds the last-built dialog if it is still open.
    if (dialogSetState)
        dialogSetState(change);
    else if (change)
        change();
}

void DialogHelper::setSelectIndex(int index)
{
    // Each setter captures its argument by value, so the value survives until the change runs.
    setState([index] { selectIndex = index; });
}

void DialogHelper::setInputText(const QString &text)
{
    setState([text] { inputText = text; });
}

void DialogHelper::setReasonText(const QString &text)
{
    setState([text] { reasonText = text; });
}

void DialogHelper::setSelectCustomer(const std::optional<CustomerListSimpleEntity> &customer)
{
    setState([customer] { selectCustomer = customer; });
}

void DialogHelper::setSelectArea(const std::optional<SiteListChildsEntity> &area)
{
    setState([area] { selectArea = area; });
}

// ---- DialogHelper: building blocks -----------------------------------------------------------

QWidget *DialogHelper::requiredHeading(const QString &text, bool bold, QWidget *parent, QLabel **label)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The star and the title share the same font and boldness, and the trailing stretch keeps them
    // packed to the left.
    layout->setSpacing(2);
    auto *star = new QLabel(QStringLiteral("*"), row);
    star->setFont(pixelFont(14, bold));
    star->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(requiredColor)));
    layout->addWidget(star);
    auto *title = new QLabel(text, row);
    title->setFont(pixelFont(14, bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(textColor)));
    layout->addWidget(title);
    layout->addStretch(1);
    // When label is non-null it receives the title, so the caller can change the text later.
    if (label)
        *label = title;
    return row;
}

bool DialogHelper::isPowerNumber(const QString &text)
{
    // A decimal number with an optional sign and exponent; the words for infinity and
    // not-a-number are not numbers here, nor is a value too large to hold.
    static const QRegularExpression grammar(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    // Surrounding white space is trimmed before matching, so " 1.5e3 " is accepted.
    const QString trimmed = text.trimmed();
    if (!grammar.match(trimmed).hasMatch())
        return false;
    // Out-of-range texts read as infinity (too large) or zero (too small); only the former is refused.
    bool ok = false;
    // QLocale::c() reads '.' as the decimal point regardless of the user's locale, matching the
    // grammar. The answer rests on std::isfinite of the parsed value.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    return std::isfinite(value);
}
