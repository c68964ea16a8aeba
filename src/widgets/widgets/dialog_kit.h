#pragma once

// The building blocks every dialog is made of, beside DialogFrame and DialogRadio: labels, combo
// boxes, elided back-end texts, the frame itself, the octet fields and the area choice.

#include "widgets/dialog_helper.h"

#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace DialogKit {

// A plain-text label in the pixel size and colour given.
QLabel *textLabel(const QString &text, QWidget *parent, int pixelSize, QRgb color, bool bold = false);
// A one-line text field: a 1 px grey frame with corners of radius 4, text at 12 px, the hint in grey,
// padding pixels inside the frame on either side.
QLineEdit *lineField(const QString &hint, QSize size, QWidget *parent, int padding = 4);
// Assistive technology hears every drop-down of the program by its caption (its accessible name, else
// its label, else its placeholder) with its choice as its value; Qt on Linux would read the choice as
// its name, so a chosen drop-down lost its caption. The main window installs it once, the dialogs'
// drop-downs make sure of it; calling it again does nothing.
void readDropDownsByCaption();

// A combo box of the dialogs; shows the "Please_select" placeholder while nothing is chosen.
QComboBox *dialogCombo(const QStringList &items, int width, QWidget *parent);
// The same look and placeholder given to a combo box made elsewhere (a subclass that paints more).
void setUpDialogCombo(QComboBox *combo, const QStringList &items, int width);
// Shows a text from the back end in a cell of fixed width, cut with "…" when too long; the whole
// text is the cell's tool tip and accessible name.
void showElided(QLabel *label, const QString &text);
// A 16 px picture that acts as a button (add, delete rows): objectName for the tests, spokenName
// (what it does) for assistive technology.
QToolButton *iconButton(const QString &image, const QString &objectName, const QString &spokenName, QWidget *parent);
// Sets the text only when it differs, so a rebuild keeps the cursor where the user types.
void setTextIfChanged(QLineEdit *edit, const QString &text);
// Sets the index only when it differs, so a rebuild does not re-emit the combo's signals.
void setComboIndex(QComboBox *combo, int index);
// A new DialogFrame over context's window; done runs once when it ends.
DialogFrame *openFrame(QWidget *context, const QString &title, QSize size, bool boldTitle,
                       DialogHelper::Completion done);
// Cancel and the close icon both leave the dialog through leave (Escape follows Cancel).
void leaveWith(DialogFrame *dialog, const std::function<void()> &leave);

// Four fields of one IPv4 address, separated by small dots: digits only, at most three per field,
// hint "0", numeric keyboard, no range check. A third digit typed into one of the first three moves
// the focus to the next field. changed(octet 0..3, text) follows every edit. Assistive technology
// reads each field as label followed by its place, 1 to 4.
struct OctetFields
{
    QWidget *row = nullptr;
    std::array<QLineEdit *, 4> fields{};
};
QLineEdit *octetField(QWidget *parent, QSize size = QSize(50, 28));
OctetFields octetRow(QWidget *parent, const QString &label,
                     const std::function<void(int octet, const QString &text)> &changed,
                     QSize fieldSize = QSize(50, 28));
// The name assistive technology reads for a field of a form: the form's caption, the row's number
// from 1 (none for a form of one row, row 0) and the field's place in the row, "IP range 3 start 2";
// an address's octet n is read as its caption and n.
QString rowFieldName(const QString &caption, int row, const QString &place = {});
// The area choice of the container and IP range dialogs: the areas by name, showing
// DialogHelper::selectArea (an area no longer offered shows the placeholder); a choice goes through
// DialogHelper::setSelectArea. It is read as the text of "Area".
QComboBox *areaCombo(DialogFrame *dialog, const QList<SiteListChildsEntity> &areas, int width, QWidget *parent);

} // namespace DialogKit
