// The yes-or-no question every list page asks before a delete, and the container detail view
// before a target change.

#include "app/localization.h"
#include "widgets/breaking_text.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

using namespace DialogPalette;
using namespace DialogKit;
using DialogStyle::pixelFont;

constexpr int deleteBaseWidth = 358;
constexpr int deleteHeight = 215;

} // namespace

QString DialogHelper::boxDeleteMessage(const QString &name, const QString &title)
{
    if (!title.isEmpty())
        return title;
    if (name.isEmpty())
        return QStringLiteral("确定要删除吗?");
    return QStringLiteral("确定要删除“") + name + QStringLiteral("”吗?");
}

QStringList DialogHelper::boxDeletePieces(const QString &name, const QString &title)
{
    if (!title.isEmpty() || name.isEmpty())
        return {boxDeleteMessage(name, title)};
    // The fixed words stay whole; a name (an IP range, a host name) breaks after its separators.
    QStringList pieces{QStringLiteral("确定要删除"), QStringLiteral("“")};
    for (const QChar c : name) {
        pieces.last() += c;
        if (c == u'.' || c == u'~' || c == u'-')
            pieces << QString();
    }
    pieces.last() += QStringLiteral("”");
    pieces << QStringLiteral("吗?");
    return pieces;
}

int DialogHelper::boxDeleteWidth(const QString &name, int windowWidth)
{
    const int wanted = deleteBaseWidth + int(name.size());
    return windowWidth > 0 ? std::min(wanted, std::max(windowWidth, deleteBaseWidth)) : wanted;
}

DialogFrame *DialogHelper::showBoxDeleteDialog(QWidget *context, const QString &name, Answer answer,
                                               const QString &title)
{
    const int windowWidth = context && context->window() ? context->window()->width() : 0;
    const int width = boxDeleteWidth(name, windowWidth);
    auto *dialog = new DialogFrame(context, QStringLiteral("删除"), QSize(width, deleteHeight), true);
    dialog->setObjectName(QStringLiteral("boxDeleteDialog"));
    // Heard with the dialog's title as it opens, as a message box's text is.
    dialog->setAccessibleDescription(boxDeleteMessage(name, title));

    auto *question = new QWidget(dialog->body());
    auto *row = new QHBoxLayout(question);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(4);
    auto *star = textLabel(QStringLiteral("*"), question, 14, requiredColor);
    row->addWidget(star, 0, Qt::AlignTop);
    auto *message = new BreakingText(boxDeletePieces(name, title), question);
    message->setObjectName(QStringLiteral("boxDeleteMessage"));
    message->setFont(pixelFont(18, true));
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, QColor(textColor));
    message->setPalette(palette);
    row->addWidget(message, 1);
    dialog->bodyLayout()->addWidget(question);
    dialog->bodyLayout()->addStretch(1);

    // The panel holds three lines of the question; a longer one (a long name) makes it taller.
    const QPointer<BreakingText> text(message);
    dialog->setHeightRule([text, width] {
        if (!text)
            return deleteHeight;
        const int room = width - DialogFrame::bodyIndent - 16 - 4 - QFontMetrics(pixelFont(14)).horizontalAdvance('*');
        const int oneLine = text->heightForWidth(1 << 20);
        return deleteHeight + std::max(0, text->heightForWidth(room) - 3 * oneLine);
    });

    auto outcome = std::make_shared<std::optional<bool>>();
    dialog->onOk([dialog, outcome] {
        *outcome = true;
        dialog->finish(true);
    });
    const auto refuse = [dialog, outcome] {
        *outcome = false;
        dialog->finish(false);
    };
    leaveWith(dialog, refuse);
    // Escape leaves without an answer.
    dialog->onEscape([dialog] { dialog->finish(false); });
    dialog->onFinished([outcome, answer = std::move(answer)](bool) {
        if (answer)
            answer(*outcome);
    });
    dialog->showDialog();
    return dialog;
}
