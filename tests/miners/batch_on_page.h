/*
 * Drives the real miners page's batch menu. pressBatchButton finds the button by its object name
 * and presses and releases it at (12, 12). pick then clicks an entry's centre and returns the
 * dialog it opened. confirmTakeOff picks a reason row in that dialog's combo through its pop-up
 * and clicks Ok. toastTitles reports every shown toast's title.
 */
#pragma once

// The miners page's batch menu driven as the operator does: the button, an entry, the dialog.

#include "miners_fixture.h"
#include "widgets/dialog_helper.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

namespace BatchOnPage {

inline QMenu *pressBatchButton(MmMoniterPage *page, Qt::MouseButton button = Qt::LeftButton)
{
    auto *batch = page->findChild<QWidget *>(QStringLiteral("batchOperationButton"));
    if (!batch)
        return nullptr;
    QTest::mousePress(batch, button, {}, QPoint(12, 12));
    QTest::mouseRelease(batch, button, {}, QPoint(12, 12));
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Returns the first unfinished, visible DialogFrame among the top-level widgets, or null.
inline DialogFrame *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<DialogFrame *>(w); dialog && !dialog->isFinished() && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

inline DialogFrame *pick(MmMoniterPage *page, const QString &action)
{
    QMenu *menu = pressBatchButton(page);
    if (!menu)
        return nullptr;
    QAction *entry = menu->findChild<QAction *>(action);
    if (!entry)
        return nullptr;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return openDialog();
}

// Closing toasts are included too, and titles carry no "ok:" or "error:" prefix.
inline QStringList toastTitles()
{
    QStringList titles;
    for (InfoToast *toast : InfoToast::shownToasts())
        titles << toast->title();
    return titles;
}

// In the open take-off dialog: the reason in the combo's row, then Ok.
inline void confirmTakeOff(MinersFixture &f, DialogFrame *dialog, int reasonRow)
{
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("offshelfReasonCombo"));
    // QVERIFY returns from this function on a null combo, and the failure is recorded on the
    // running test.
    QVERIFY(combo);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(reasonRow, 0)).center());
    f.click(dialog->okButton());
}

} // namespace BatchOnPage
