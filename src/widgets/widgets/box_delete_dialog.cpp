// The yes-or-no question every list page asks before a delete, and the container detail view
// before a target change.

#include "app/localization.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace DialogPalette;
using namespace DialogKit;
using DialogStyle::pixelFont;

// A text that wraps within its width, at word boundaries where it can and anywhere else where it
// must, so a long name without spaces stays inside the dialog.
class WrappingText : public QWidget
{
public:
    WrappingText(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setAccessibleName(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(layOut(width).height())); }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        QTextLayout layout(m_text, font());
        lines(layout, width());
        layout.draw(&painter, QPointF(0, 0));
    }

private:
    QRectF layOut(int width) const
    {
        QTextLayout layout(m_text, font());
        return lines(layout, width);
    }

    static QRectF lines(QTextLayout &layout, int width)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(width, 1));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return {0, 0, qreal(width), y};
    }

    QString m_text;
};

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

    auto *question = new QWidget(dialog->body());
    auto *row = new QHBoxLayout(question);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(4);
    auto *star = textLabel(QStringLiteral("*"), question, 14, requiredColor);
    row->addWidget(star, 0, Qt::AlignTop);
    auto *message = new WrappingText(boxDeleteMessage(name, title), question);
    message->setObjectName(QStringLiteral("boxDeleteMessage"));
    message->setFont(pixelFont(18, true));
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, QColor(textColor));
    message->setPalette(palette);
    row->addWidget(message, 1);
    dialog->bodyLayout()->addWidget(question);
    dialog->bodyLayout()->addStretch(1);

    // The panel holds three lines of the question; a longer one (a long name) makes it taller.
    const QPointer<WrappingText> text(message);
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
    dialog->onCancel(refuse);
    dialog->onClose(refuse);
    // Escape leaves without an answer.
    dialog->onEscape([dialog] { dialog->finish(false); });
    dialog->onFinished([outcome, answer = std::move(answer)](bool) {
        if (answer)
            answer(*outcome);
    });
    dialog->showDialog();
    return dialog;
}
