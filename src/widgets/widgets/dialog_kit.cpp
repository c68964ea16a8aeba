/*
 * Builds the widgets and helpers the dialogs are made from: labels, line fields, drop-downs, icon
 * buttons, IP octet rows and an area picker. Drop-downs get an accessibility interface, installed
 * once through a factory, that names them by their caption or placeholder and reports the visible
 * choice as their value. setTextIfChanged and setComboIndex let rebuild steps push state into
 * controls while skipping the call when the value already matches. areaCombo links the parts: a
 * user pick writes DialogHelper::selectArea through its setter, which rebuilds the dialog, and the
 * combo's rebuild step then selects the matching entry.
 */
#include "widgets/dialog_kit.h"

#include "app/localization.h"
#include "app/safe_text.h"
#include "ui/app_images.h"
#include "widgets/dialog_palette.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace {

// A drop-down as Qt presents it (its list and, when editable, its text field as children; the
// action that opens the list), with its caption as its name and its choice as its value.
class CaptionedDropDown : public QAccessibleWidget
{
public:
    // The interface reports the ComboBox role for the wrapped widget.
    explicit CaptionedDropDown(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        // Name falls back to the placeholder when the base class gives no name. Value is the text
        // the user sees, which is the typed text when the combo is editable. The announced
        // accelerator is the Down key.
        switch (t) {
        case QAccessible::Name: {
            const QString caption = QAccessibleWidget::text(QAccessible::Name);
            return caption.isEmpty() ? combo()->placeholderText() : caption;
        }
        case QAccessible::Value:
            return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // Index 0 is the popup list view and index 1 is the line edit, which exists only when the
    // combo is editable. child, indexOfChild and childAt all use this numbering.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        return combo()->isEditable() && child->object() == combo()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y are screen coordinates, mapped into the line edit before the hit test. Only the
        // line edit is ever reported; anywhere else gives null.
        if (combo()->isEditable() &&
            combo()->lineEdit()->rect().contains(combo()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    // An editable drop-down stands in for its text field, which never has the focus itself.
    QAccessibleInterface *focusChild() const override { return combo()->isEditable() ? child(1) : nullptr; }

    // Both actions do the same thing, so both get the same description.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString &name) const override
    {
        return name == showMenuAction() || name == pressAction() ? QComboBox::tr("Open the combo box selection popup")
                                                                 : QString();
    }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        // This toggles the popup: a visible list is closed and a hidden one is opened.
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The constructor only ever receives a QComboBox, so the downcast matches the wrapped widget.
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *captionedDropDown(const QString &, QObject *object)
{
    // Qt asks each installed factory in turn. Returning null for anything but a QComboBox leaves
    // other objects to the remaining factories.
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return new CaptionedDropDown(combo);
    return nullptr;
}

} // namespace

namespace DialogKit {

using DialogStyle::pixelFont;
using DialogStyle::rgb;

void readDropDownsByCaption()
{
    // After QApplication, whose own factory for Qt's widgets would otherwise be asked first.
    static const bool installed = [] {
        QAccessible::installFactory(captionedDropDown);
        return true;
    }();
    Q_UNUSED(installed)
}

QLabel *textLabel(const QString &text, QWidget *parent, int pixelSize, QRgb color, bool bold)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so markup characters in the text are shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(pixelSize, bold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(color)));
    return label;
}

QLineEdit *lineField(const QString &hint, QSize size, QWidget *parent, int padding)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedSize(size);
    edit->setFont(pixelFont(12));
    edit->setPlaceholderText(hint);
    // The single-argument .arg(padding) fills %3 after %1 and %2 are used, giving the left and
    // right inset in pixels.
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 %3px;"
                                       " background: white; color: %2; }")
                            .arg(rgb(DialogPalette::borderColor), rgb(DialogPalette::textColor))
                            .arg(padding));
    QPalette palette = edit->palette();
    // The placeholder colour is set through the palette because the style sheet does not cover it.
    palette.setColor(QPalette::PlaceholderText, QColor(DialogPalette::borderColor));
    edit->setPalette(palette);
    return edit;
}

QComboBox *dialogCombo(const QStringList &items, int width, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    setUpDialogCombo(combo, items, width);
    return combo;
}

void setUpDialogCombo(QComboBox *combo, const QStringList &items, int width)
{
    // Called per combo so the accessibility factory is in place before any dialog combo's
    // interface is requested.
    readDropDownsByCaption();
    combo->addItems(items);
    combo->setPlaceholderText(lz(QStringLiteral("Please_select")));
    // The combo starts with no entry chosen, so the placeholder shows until the state or the user
    // picks one.
    combo->setCurrentIndex(-1);
    combo->setFixedSize(width, 32);
    combo->setFont(pixelFont(14));
    combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 4px; padding: 0 8px;"
                                        " background: white; color: %2; }"
                                        " QComboBox::drop-down { border: none; width: 24px; }"
                                        " QComboBox::down-arrow { image: url(:/images/icon_dialog_combo_arrow.svg);"
                                        " width: 14px; height: 14px; }")
                             .arg(rgb(DialogPalette::borderColor), rgb(DialogPalette::textColor)));
}

void showElided(QLabel *label, const QString &text)
{
    // The text is elided to the label's current width minus 8 pixels, never below 0, so this needs
    // the label's final width.
    const int room = label->width() - 8;
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(room, 0)));
    // The full text stays available as the tooltip and the accessible name.
    label->setToolTip(SafeText::plainToolTip(text));
    label->setAccessibleName(text);
}

QToolButton *iconButton(const QString &image, const QString &objectName, const QString &spokenName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(spokenName);
    button->setIcon(QIcon(AppImages::pixmap(image, QSize(16, 16))));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(16, 16);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    return button;
}

void setTextIfChanged(QLineEdit *edit, const QString &text)
{
    // Skips setText when the text already matches, which keeps the cursor position and avoids
    // change signals on every rebuild.
    if (edit->text() != text)
        edit->setText(text);
}

void setComboIndex(QComboBox *combo, int index)
{
    // Skips the call when the index is already current, so currentIndexChanged is not emitted on
    // every rebuild.
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
}

DialogFrame *openFrame(QWidget *context, const QString &title, QSize size, bool boldTitle,
                       DialogHelper::Completion done)
{
    // The dialog is created but not shown; the caller adds its rows, then calls showDialog(). An
    // empty done installs no finished handler.
    auto *dialog = new DialogFrame(context, title, size, boldTitle);
    if (done)
        dialog->onFinished(std::move(done));
    return dialog;
}

void leaveWith(DialogFrame *dialog, const std::function<void()> &leave)
{
    // Cancel and the close icon run the same handler. Escape falls back to it through reject()
    // when no escape handler is set.
    dialog->onCancel(leave);
    dialog->onClose(leave);
}

QLineEdit *octetField(QWidget *parent, QSize size)
{
    QLineEdit *edit = lineField(QStringLiteral("0"), size, parent, 2);
    edit->setAlignment(Qt::AlignCenter);
    // The field holds at most three digits, enforced by both the length limit and the validator.
    // The pattern allows zero digits, so an empty field is accepted.
    edit->setMaxLength(3);
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,3}"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return edit;
}

QString rowFieldName(const QString &caption, int row, const QString &place)
{
    QStringList parts{caption};
    // The caption "IP" with row 2 and place "3" gives "IP 2 3". A row of 0 and an empty place are
    // left out, so octetRow's names read like "IP 3".
    if (row > 0)
        parts << QString::number(row);
    if (!place.isEmpty())
        parts << place;
    return parts.join(QLatin1Char(' '));
}

OctetFields octetRow(QWidget *parent, const QString &label,
                     const std::function<void(int octet, const QString &text)> &changed, QSize fieldSize)
{
    OctetFields out;
    out.row = new QWidget(parent);
    auto *layout = new QHBoxLayout(out.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Four fields named octet1 to octet4, with a small dot label between each pair.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            QLabel *dot = textLabel(QStringLiteral("●"), out.row, 5, DialogPalette::textColor);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        QLineEdit *field = octetField(out.row, fieldSize);
        field->setObjectName(QStringLiteral("octet%1").arg(i + 1));
        field->setAccessibleName(rowFieldName(label, 0, QString::number(i + 1)));
        layout->addWidget(field);
        out.fields[size_t(i)] = field;
    }
    // The connections are made in a second pass because each field needs the next one, which the
    // first loop had not yet created. textEdited fires only on user edits, so a rebuild's
    // setTextIfChanged does not echo back into changed. Typing a third digit moves focus to the
    // next field; the last field has none.
    for (int i = 0; i < 4; ++i) {
        QLineEdit *field = out.fields[size_t(i)];
        QLineEdit *next = i < 3 ? out.fields[size_t(i + 1)] : nullptr;
        QObject::connect(field, &QLineEdit::textEdited, field, [i, next, changed](const QString &text) {
            if (changed)
                changed(i, text);
            if (next && text.size() == 3)
                next->setFocus(Qt::OtherFocusReason);
        });
    }
    return out;
}

QComboBox *areaCombo(DialogFrame *dialog, const QList<SiteListChildsEntity> &areas, int width, QWidget *parent)
{
    QStringList names;
    names.reserve(areas.size());
    for (const SiteListChildsEntity &area : areas)
        names.append(area.name);
    QComboBox *combo = dialogCombo(names, width, parent);
    combo->setAccessibleName(lz(QStringLiteral("Area")));
    QPalette palette = combo->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(DialogPalette::borderColor));
    combo->setPalette(palette);
    // activated fires only on a user choice, not on setCurrentIndex, so the rebuild step does not
    // loop back into the setter.
    QObject::connect(combo, &QComboBox::activated, combo, [areas](int index) {
        if (index >= 0 && index < areas.size())
            DialogHelper::setSelectArea(areas.at(index));
    });
    // The step finds selectArea in the captured areas by equality. No area, or one not in the
    // list, gives -1 and shows the placeholder.
    dialog->addRebuildStep([combo, areas] {
        const std::optional<SiteListChildsEntity> &chosen = DialogHelper::selectArea;
        setComboIndex(combo, chosen ? int(areas.indexOf(*chosen)) : -1);
    });
    return combo;
}

} // namespace DialogKit
