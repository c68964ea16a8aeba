#include "widgets/dialog_kit.h"

#include "app/localization.h"
#include "widgets/dialog_palette.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace DialogKit {

using DialogStyle::pixelFont;
using DialogStyle::rgb;

QLabel *textLabel(const QString &text, QWidget *parent, int pixelSize, QRgb color, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(pixelSize, bold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(color)));
    return label;
}

QComboBox *dialogCombo(const QStringList &items, int width, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setPlaceholderText(lz(QStringLiteral("Please_select")));
    combo->setCurrentIndex(-1);
    combo->setFixedSize(width, 32);
    combo->setFont(pixelFont(14));
    combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 4px; padding: 0 8px;"
                                        " background: white; color: %2; }"
                                        " QComboBox::drop-down { border: none; width: 24px; }"
                                        " QComboBox::down-arrow { image: url(:/images/icon_dialog_combo_arrow.svg);"
                                        " width: 14px; height: 14px; }")
                             .arg(rgb(DialogPalette::borderColor), rgb(DialogPalette::textColor)));
    return combo;
}

void showElided(QLabel *label, const QString &text)
{
    const int room = label->width() - 8;
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(room, 0)));
    label->setToolTip(text);
    label->setAccessibleName(text);
}

void setComboIndex(QComboBox *combo, int index)
{
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
}

DialogFrame *openFrame(QWidget *context, const QString &title, QSize size, bool boldTitle,
                       DialogHelper::Completion done)
{
    auto *dialog = new DialogFrame(context, title, size, boldTitle);
    if (done)
        dialog->onFinished(std::move(done));
    return dialog;
}

DialogFrame *showWithRangeResult(DialogFrame *dialog, DialogHelper::ResultCallback callback)
{
    dialog->onOk([dialog, callback] {
        QVariantMap result{{DialogResultKeys::select, DialogHelper::selectIndex}};
        if (callback)
            callback(result);
        DialogHelper::selectIndex = 0;
        dialog->finish(true);
    });
    auto leave = [dialog] {
        DialogHelper::selectIndex = 0;
        dialog->finish(false);
    };
    dialog->onCancel(leave);
    dialog->onClose(leave);
    dialog->showDialog();
    return dialog;
}

} // namespace DialogKit
