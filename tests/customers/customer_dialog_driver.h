#pragma once

// Drives the customer dialog as an operator does: finds it and its controls by name, types,
// picks, clicks, and reads the error toasts it shows.

#include "info_toast/info_toast.h"
#include "pages/pools/dialog_pool_helper.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace CustomerDriver {

inline DialogFrame *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *frame = qobject_cast<DialogFrame *>(w);
        if (frame && frame->objectName() == QLatin1String("poolCustomerDialog") && frame->isVisible() &&
            !frame->isFinished())
            return frame;
    }
    return nullptr;
}

template <typename T> T *part(DialogFrame *dialog, const QString &name)
{
    return dialog ? dialog->findChild<T *>(name) : nullptr;
}

inline QLineEdit *field(DialogFrame *dialog, const QString &name)
{
    return part<QLineEdit>(dialog, name);
}

// Types text into a field; an empty text empties it at once, as selecting all and deleting does.
inline void type(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Replaces what the field holds in one edit, as a paste does; an empty text empties it.
inline void paste(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        edit->insert(text);
}

// Adds text behind what the field holds.
inline void append(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, text);
}

inline void click(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

inline void choose(QComboBox *combo, int index)
{
    QVERIFY(combo);
    QVERIFY(combo->isVisible());
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// What a combo shows: its item, or the placeholder while none is chosen.
inline QString comboText(QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
}

inline QStringList toastTitles()
{
    QStringList out;
    for (InfoToast *toast : InfoToast::shownToasts())
        out << toast->title();
    return out;
}

inline void closeToasts()
{
    for (InfoToast *toast : InfoToast::shownToasts())
        toast->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fills name, price and the first unit.
inline void fillHead(DialogFrame *dialog, const QString &name = QStringLiteral("Acme"),
                     const QString &price = QStringLiteral("0.05"))
{
    type(field(dialog, QStringLiteral("customerNameField")), name);
    type(field(dialog, QStringLiteral("customerPriceField")), price);
    choose(part<QComboBox>(dialog, QStringLiteral("customerUnitCombo")), 0);
}

inline QToolButton *icon(DialogFrame *dialog, const QString &kind, int line)
{
    return part<QToolButton>(dialog, kind + QString::number(line));
}

// Lines (1-based) whose widget of that name prefix is visible.
inline int shownLines(DialogFrame *dialog, const QString &prefix, int max)
{
    int shown = 0;
    for (int i = 1; i <= max; ++i) {
        QWidget *w = part<QWidget>(dialog, prefix + QString::number(i));
        if (w && w->isVisible())
            ++shown;
    }
    return shown;
}

} // namespace CustomerDriver
