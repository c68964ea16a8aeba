#pragma once

// Drives the IP range dialogs as an operator does: finds the open dialog and its fields by name,
// types, empties, clicks.

#include "info_toast/info_toast.h"
#include "pages/ipranges/iprange_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace IpDialogDriver {

inline DialogFrame *openDialog(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *frame = qobject_cast<DialogFrame *>(w);
        if (frame && frame->objectName() == name && frame->isVisible() && !frame->isFinished())
            return frame;
    }
    return nullptr;
}

inline QList<QWidget *> rows(DialogFrame *dialog)
{
    QList<QWidget *> out;
    for (QWidget *tile : dialog->findChildren<QWidget *>(QStringLiteral("ipRangeRow")))
        out << tile;
    // Rows are only ever appended, so the tiles stand in the order they were made.
    return out;
}

// Field "ip1" … "ip8" of a row of the batch-add dialog, or of the edit dialog's address line.
inline QLineEdit *octet(DialogFrame *dialog, int row, int octet)
{
    const QString key = QStringLiteral("ip%1").arg(octet);
    if (row < 0)
        return dialog->findChild<QLineEdit *>(key);
    const QList<QWidget *> tiles = rows(dialog);
    return row < tiles.size() ? tiles.at(row)->findChild<QLineEdit *>(key) : nullptr;
}

// Types text into a field; an empty text empties it as backspaces do.
inline void type(QLineEdit *field, const QString &text)
{
    QVERIFY(field);
    field->setFocus();
    if (text.isEmpty()) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        return;
    }
    QTest::keyClicks(field, text);
    QCoreApplication::processEvents();
}

inline void click(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
}

// Picks an entry of a combo box as a user does.
inline void choose(QComboBox *combo, int index)
{
    QVERIFY(combo);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

inline QString lastToast()
{
    const QList<InfoToast *> toasts = InfoToast::shownToasts();
    return toasts.isEmpty() ? QString() : toasts.last()->title();
}

inline void closeToasts()
{
    for (InfoToast *toast : InfoToast::shownToasts())
        toast->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace IpDialogDriver
