/*
 * Shows one container: a top bar with Back and Refresh, a load-failure notice, and a scrolling
 * column of the environment strip and circuit panels A and B. The view holds the details record
 * and three target strings, and pushes them into the parts through showFigures() and
 * showSelectors(). showBox() and back() each bump a visit counter; replies and confirmation
 * answers check it against the visit they started in. Picking a target asks for confirmation,
 * shows the value at once, posts it, then reloads on success or restores the previous value on
 * failure.
 */
#include "pages/containers/box_detail_view.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/command_site.h"
#include "list_page/list_change.h"
#include "list_page/load_failure_notice.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/containers/box_circuit_body.h"
#include "pages/containers/box_detail_parts.h"
#include "ui/app_images.h"
#include "utils/warn_util.h"
#include "widgets/app_srollbar.h"
#include "widgets/dialog_helper.h"
#include "widgets/rounded_card.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Opaque light grey behind the bar and between the cards.
constexpr QRgb pageGround = 0xFFF3F3F3;

// A function-local static, so setConfirmDialog affects every view. While it is empty, pick falls
// back to defaultConfirm.
BoxDetailView::ConfirmDialog &confirmDialog()
{
    static BoxDetailView::ConfirmDialog dialog;
    return dialog;
}

// The list pages' confirmation, with no name and the temperature question as its message; only
// Ok counts as yes.
void defaultConfirm(QWidget *context, const QString &title, std::function<void(bool)> answer)
{
    // A dismissed dialog answers with nullopt, which counts as no. The returned frame may be null,
    // so it is only named when present.
    DialogFrame *dialog = DialogHelper::showBoxDeleteDialog(
        context, QString(),
        [answer = std::move(answer)](std::optional<bool> confirmed) { answer(confirmed.value_or(false)); }, title);
    if (dialog)
        dialog->setObjectName(QStringLiteral("boxTempConfirmDialog"));
}

QFont pixelFont(int size)
{
    // Keeps the application font's family and style; only the pixel size changes.
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

// The top bar: white, its upper corners rounded, a divider under it.
class TopBar : public RoundedCard
{
public:
    explicit TopBar(QWidget *parent) : RoundedCard(parent, 8, Corners::Top) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The card paints its rounded white ground first, so the divider line lands on top of it.
        RoundedCard::paintEvent(event);
        QPainter painter(this);
        const QRectF r = rect();
        painter.fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), QColor(0xFFEEEEEE));
    }
};

} // namespace

BoxRefreshButton::BoxRefreshButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("boxTuRefresh"));
    setCursor(Qt::PointingHandCursor);
    setFont(pixelFont(14));
    setIconSize(QSize(16, 16));
    setFixedHeight(32);
    // Reconnected to colour changes so the hover fill follows the current main colour.
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, &BoxRefreshButton::applyLook);
    applyLook();
}

void BoxRefreshButton::applyLook()
{
    // Rebuilds icon, style sheet and text from m_hover alone. Hover changes, colour changes and
    // retranslate() all come through here.
    setIcon(QIcon(AppImages::pixmap(m_hover ? QStringLiteral("images/icon_box_reload_sel.png")
                                            : QStringLiteral("images/icon_box_reload.png"),
                                    QSize(16, 16))));
    // 10 px between icon and label: Qt puts a few pixels there itself, the padding makes up the rest.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                                 " padding: 0 12px; text-align: center; }")
                      .arg(m_hover ? AppColor::main().name(QColor::HexRgb) : QStringLiteral("#FFFFFF"),
                           m_hover ? QStringLiteral("#FFFFFF") : QStringLiteral("#999999")));
    // The leading blank is part of the icon-to-label gap.
    setText(QStringLiteral(" ") + lz(QStringLiteral("Refresh")));
}

void BoxRefreshButton::enterEvent(QEnterEvent *event)
{
    // The flag is set before applyLook() so the restyle reads the new hover state.
    m_hover = true;
    applyLook();
    QPushButton::enterEvent(event);
}

void BoxRefreshButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    applyLook();
    QPushButton::leaveEvent(event);
}

BoxDetailView::BoxDetailView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("boxTu"));
    // Auto-fill paints the Window colour set below wherever the children are transparent.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(pageGround));
    setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new TopBar(this);
    bar->setObjectName(QStringLiteral("boxTuTopBar"));
    bar->setFixedHeight(52);
    auto *barRow = new QHBoxLayout(bar);
    // The 1 px bottom margin keeps the row off the divider line.
    barRow->setContentsMargins(16, 0, 16, 1);
    m_back = new QPushButton(bar);
    m_back->setObjectName(QStringLiteral("boxTuBack"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFlat(true);
    m_back->setFont(pixelFont(14));
    m_back->setIcon(QIcon(AppImages::pixmap(QStringLiteral("images/icon_box_tu_left_horn.png"), QSize(16, 16))));
    m_back->setIconSize(QSize(16, 16));
    m_back->setStyleSheet(QStringLiteral("QPushButton { color: #999999; border: none; background: transparent;"
                                         " padding: 4px 0; }"));
    barRow->addWidget(m_back);
    barRow->addStretch(1);
    m_refresh = new BoxRefreshButton(bar);
    barRow->addWidget(m_refresh);
    column->addWidget(bar);
    // A failed details load is said here, so "--" never reads as a container that reports nothing.
    m_failureNotice = new LoadFailureNotice(this);
    column->addWidget(m_failureNotice);

    // Created without a parent; setWidget below hands it to the scroll area.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("boxTuContent"));
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_strip = new BoxEnvStrip(content);
    list->addWidget(m_strip);
    list->addSpacing(16);
    m_panelA = new BoxCircuitPanel(BoxBoard::A, content);
    list->addWidget(m_panelA);
    list->addSpacing(16);
    m_panelB = new BoxCircuitPanel(BoxBoard::B, content);
    list->addWidget(m_panelB);
    list->addSpacing(16);
    list->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("boxTuScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Resizable content follows the viewport width; the trailing stretch keeps the cards at the
    // top when there is room to spare.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    // Both the viewport and the content stay transparent so the page ground shows between the
    // cards.
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The wrapper takes stretch 1, so it gets all the height under the bar and the notice.
    column->addWidget(new AppSrollbar(m_scroll, this), 1);

    connect(m_back, &QPushButton::clicked, this, &BoxDetailView::back);
    connect(m_refresh, &QPushButton::clicked, this, &BoxDetailView::refresh);
    for (BoxTempSelector *selector : {m_strip->selector(), m_panelA->selector(), m_panelB->selector()}) {
        // Each selector's board is captured at connect time. activated() also fires when the shown
        // item is picked again.
        connect(selector, &QComboBox::activated, this,
                [this, board = selector->board()](int index) { pick(board, index); });
    }
    connect(&Localization::instance(), &Localization::languageChanged, this, &BoxDetailView::retranslate);
    // Called once here to set the initial texts.
    retranslate();
}

BoxDetailView::~BoxDetailView()
{
    // A reply that no longer finds the view would leave the loading dialog over the window.
    if (m_refreshing > 0)
        WarnUtil::disLoading();
}

void BoxDetailView::setConfirmDialog(ConfirmDialog dialog)
{
    // An empty function restores the default, because pick() tests it for emptiness.
    confirmDialog() = std::move(dialog);
}

BoxTempSelector *BoxDetailView::selector(BoxBoard board) const
{
    switch (board) {
    case BoxBoard::A:
        return m_panelA->selector();
    case BoxBoard::B:
        return m_panelB->selector();
    // Both selects the strip's selector.
    case BoxBoard::Both:
        break;
    }
    return m_strip->selector();
}

BoxCircuitPanel *BoxDetailView::panel(BoxBoard circuit) const
{
    return circuit == BoxBoard::B ? m_panelB : m_panelA;
}

// Returns a reference so pick() and the settemp reply can overwrite the stored target for a board.
QString &BoxDetailView::field(BoxBoard board)
{
    switch (board) {
    case BoxBoard::A:
        return m_tempA;
    case BoxBoard::B:
        return m_tempB;
    case BoxBoard::Both:
        break;
    }
    return m_tempBoth;
}

void BoxDetailView::showBox(const QString &siteId, const QString &boxId)
{
    // The visit is bumped first, so a reply or confirmation for the previous container is dropped.
    ++m_visit;
    m_siteId = siteId;
    m_selectId = boxId;
    // The figures of the container shown before must not pass for this one's.
    m_boxDetails.reset();
    m_tempBoth.clear();
    m_tempA.clear();
    m_tempB.clear();
    // Shows "--" or blanks everywhere, and placeholders in the selectors, until the new record
    // arrives.
    showFigures();
    showSelectors();
    showLoadFailure(std::nullopt);
    m_scroll->verticalScrollBar()->setValue(0);
    // No done callback, so no loading dialog for entry.
    getNetBoxDetails(boxId);
}

void BoxDetailView::back()
{
    // The details stay held, but pending loads, confirmations and settemp replies of this visit
    // are dropped.
    ++m_visit;
    m_tempBoth.clear();
    m_tempA.clear();
    m_tempB.clear();
    showSelectors();
    Q_EMIT backRequested();
}

void BoxDetailView::refresh()
{
    WarnUtil::showLoading(this);
    // Each refresh raises one count and its done callback lowers it. With two refreshes out, the
    // counter reaches 2 and each reply closes the dialog once.
    ++m_refreshing;
    getNetBoxDetails(m_selectId, [this] {
        --m_refreshing;
        WarnUtil::disLoading();
    });
}

void BoxDetailView::getNetBoxDetails(const QString &id, std::function<void()> done)
{
    // Example: showBox(s, "7") then showBox(s, "8") before 7's reply arrives. The visit no longer
    // matches, so that reply is ignored.
    const quint64 visit = m_visit;
    // Every outcome is heard (no load generation): a refresh closes its loading dialog on each.
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    getRecord<BoxDetailsEntity>(
        Endpoints::recordUrl(Endpoints::boxDetails, m_siteId, id), this,
        [this, visit, id, finished](const BoxDetailsEntity &details) {
            // A reply for a container no longer shown is dropped.
            if (visit == m_visit && id == m_selectId) {
                m_boxDetails = details;
                // Only A and B are taken from the record; m_tempBoth keeps whatever a confirmed
                // strip pick set.
                m_tempA = details.A_target_temp;
                m_tempB = details.B_target_temp;
                showFigures();
                showSelectors();
                // Success clears any earlier failure notice.
                showLoadFailure(std::nullopt);
            }
            if (*finished)
                (*finished)();
        },
        [this, visit, id, finished](const ResponseInfo &info) {
            if (visit == m_visit && id == m_selectId)
                showLoadFailure(LoadFailure{TypedReads::failureText(info)});
            if (*finished)
                (*finished)();
        });
}

void BoxDetailView::pick(BoxBoard board, int index)
{
    // Until the operator confirms, the selector keeps showing the value it had.
    showSelectors();
    // An index outside the 21 targets is ignored.
    if (index < 0 || index >= BoxDetailTexts::tempList().size())
        return;
    const QString value = BoxDetailTexts::tempList().at(index);
    const quint64 visit = m_visit;
    // Guarded so an answer arriving after the view is destroyed does nothing.
    QPointer<BoxDetailView> self(this);
    const CommandSite site(this, [self] { return self ? self->m_siteId : QString(); });
    const ConfirmDialog &dialog = confirmDialog() ? confirmDialog() : ConfirmDialog(defaultConfirm);
    dialog(this, BoxDetailTexts::confirmTitle(value), [self, site, visit, board, value](bool confirmed) {
        // The answer is dropped on no, after destruction, after a new visit, or when
        // site.stillShown() reports false.
        if (!confirmed || !self || visit != self->m_visit || !site.stillShown())
            return;
        QString &target = self->field(board);
        // The value is shown at once; `previous` is kept so a failed post can restore it.
        const QString previous = target;
        target = value;
        self->showSelectors();
        self->getNetControlBoxSettemp(value, board, previous);
    });
}

void BoxDetailView::getNetControlBoxSettemp(const QString &temp, BoxBoard board, const QString &previous)
{
    const quint64 visit = m_visit;
    postChange(this, Endpoints::siteUrl(Endpoints::controlBoxSettemp, m_siteId),
               BoxDetailTexts::settempBody(m_selectId, temp, board), QStringLiteral("调整成功!"),
               [this, visit, board, temp, previous](const ResponseInfo &info) {
                   // A reply for an earlier visit changes nothing.
                   if (visit != m_visit)
                       return;
                   if (info.success) {
                       // A success reloads the record, whose A and B targets then replace the
                       // shown ones.
                       getNetBoxDetails(m_selectId);
                       return;
                   }
                   // The container kept its old target: showing the new one would tell otherwise.
                   if (field(board) == temp) {
                       field(board) = previous;
                       showSelectors();
                   }
               });
}

void BoxDetailView::showFigures()
{
    // Null while nothing is held, which the parts show as "--" or blanks.
    const BoxDetailsEntity *details = m_boxDetails ? &*m_boxDetails : nullptr;
    m_strip->setDetails(details);
    m_panelA->setDetails(details);
    m_panelB->setDetails(details);
}

void BoxDetailView::showSelectors()
{
    // A value not in the target list, such as the empty string after showBox, shows the
    // placeholder.
    m_strip->selector()->showValue(m_tempBoth);
    m_panelA->selector()->showValue(m_tempA);
    m_panelB->selector()->showValue(m_tempB);
}

void BoxDetailView::showLoadFailure(std::optional<LoadFailure> failure)
{
    // Stored so retranslate() can hand the same failure to the notice again.
    m_loadFailure = std::move(failure);
    m_failureNotice->setFailure(m_loadFailure);
}

void BoxDetailView::retranslate()
{
    // Hands the held failure back to the notice on each language change, alongside the other texts
    // rebuilt below.
    m_failureNotice->setFailure(m_loadFailure);
    m_back->setText(QStringLiteral(" ") + lz(QStringLiteral("Back")));
    m_refresh->applyLook();
    m_strip->retranslate();
    m_panelA->retranslate();
    m_panelB->retranslate();
}
