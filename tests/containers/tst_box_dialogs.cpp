// The container dialogs over a window of their own: the confirmation's message forms, widths and
// answers; the add dialog's rows, octets and focus moves, its refused Ok and the reset after every
// way out; the edit dialog's refused Ok.

#include "app/localization.h"
#include "delete_question.h"
#include "models/site_list_childs_entity.h"
#include "pages/containers/box_dialogs.h"
#include "test_pictures.h"
#include "widgets/breaking_text.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// Polls the top-level widgets for up to 5000 ms and returns the first visible one whose object
// name is name and which casts to T, or nullptr if none shows up in time. A widget with the right
// name but of another type sets found back to null, so the search goes on. The result of qWaitFor
// is dropped on purpose: callers check the returned pointer, and the tests that wait for a second
// dialog wrap this in their own qWaitFor.
template <typename T = DialogFrame> T *shown(const QString &name)
{
    T *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == name && w->isVisible() && (found = qobject_cast<T *>(w)))
                    return true;
            }
            return false;
        },
        5000);
    return found;
}

// QVERIFY in this void helper records the failure and returns from the helper only, so the calling
// test goes on past a missing widget. The click lands at the widget's centre, which keeps it
// inside buttons of any size.
void click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Chooses entry index of a combo from the keyboard, as a user does.
void pick(QComboBox *combo, int index)
{
    // The combo needs focus for the key presses to reach it. Down is pressed until currentIndex
    // reaches index, so it only moves down. From nothing chosen (index -1), index 1 takes two
    // presses.
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Two areas whose order the tests depend on: index 1 is the one with site id 101002, which
// addDialogResetsAfterEveryWayOut expects after pick(..., 1).
QList<SiteListChildsEntity> areas()
{
    return {{101001, QStringLiteral("A区")}, {101002, QStringLiteral("B区")}};
}

// Leaves a dialog one of the four ways.
void leave(DialogFrame *dialog, const QString &way)
{
    // Only "escape" is a key. Every other way is the object name of a button inside the dialog,
    // such as dialogOkButton, dialogCancelButton or dialogCloseButton.
    if (way == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        click(dialog->findChild<QAbstractButton *>(way));
}

// Reads the shared DialogHelper::listBoxAddData, not the line edits, so the checks show what
// typing stored. The order (name, then ip1 to ip4) matches the expected lists in the tests. at()
// needs row to exist.
QStringList rowValues(int row)
{
    const QMap<QString, QString> &r = DialogHelper::listBoxAddData.at(row);
    return {r.value("name"), r.value("ip1"), r.value("ip2"), r.value("ip3"), r.value("ip4")};
}

} // namespace

// Each test gets a fresh 1280x800 parent window from init(). Both init() and cleanup() reset the
// static DialogHelper state, so what one test leaves in it cannot leak into the next.
class TestBoxDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void confirmation_data();
    void confirmation();
    void questionBreaksBetweenWords_data();
    void questionBreaksBetweenWords();
    void confirmationAnswers_data();
    void confirmationAnswers();
    void addDialogRowsFollowTheState();
    void octetsTakeDigitsAndMoveTheFocus();
    void addDialogGrowsToTheWindowThenScrolls();
    void incompleteOkIsRefused_data();
    void incompleteOkIsRefused();
    void addDialogResetsAfterEveryWayOut_data();
    void addDialogResetsAfterEveryWayOut();
    void editDialogRefusesEmptyFieldsAndHandsOverNothingOnCancel();

private:
    // Parent of every dialog under test. Owning it lets cleanup() destroy it, and the dialogs with
    // it, at a known point.
    std::unique_ptr<QWidget> m_window;
};

void TestBoxDialogs::init()
{
    // The expected texts are Chinese, so each test starts in zh. Tests that need English switch
    // again inside.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    // Clears the add rows, choices and edit values that an earlier test may have left in the
    // static state.
    DialogHelper::resetState();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 800);
    m_window->show();
    // The dialogs size themselves from this window, so it has to be on screen before one opens.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestBoxDialogs::cleanup()
{
    // The window goes first, so dialogs parented to it go with it.
    m_window.reset();
    // Flushes deleteLater() calls. Without this, a dialog from this test could still exist and be
    // found by name in the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Reset again after the window is gone, in case closing the dialogs wrote to the static state.
    DialogHelper::resetState();
}

void TestBoxDialogs::confirmation_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("okText");
    // The rows give width = 358 + name length in UTF-16 units: "" gives 358, "A-01" (4) gives 362,
    // the 19-unit range gives 377, and "箱😀" (1 + 2 units) gives 361. The last row caps it at the
    // window's 700.
    QTest::newRow("no name") << "zh"
                             << ""
                             << "" << 1280 << "确定要删除吗?" << 358 << "确定";
    QTest::newRow("name") << "zh"
                          << "A-01"
                          << "" << 1280 << "确定要删除“A-01”吗?" << 362 << "确定";
    QTest::newRow("range") << "zh"
                           << "10.0.0.1~10.0.0.200"
                           << "" << 1280 << "确定要删除“10.0.0.1~10.0.0.200”吗?" << 377 << "确定";
    // A title given with no name becomes the whole message and keeps the width at 358.
    QTest::newRow("title, no name") << "zh"
                                    << ""
                                    << "确定要修改“30℃”吗?" << 1280 << "确定要修改“30℃”吗?" << 358 << "确定";
    // Only the Ok text follows the language. The message stays in its Chinese form.
    QTest::newRow("english") << "en"
                             << "A-01"
                             << "" << 1280 << "确定要删除“A-01”吗?" << 362 << "Ok";
    // UTF-16 units: a character outside the basic plane counts twice.
    QTest::newRow("surrogates") << "zh"
                                << "箱😀"
                                << "" << 1280 << "确定要删除“箱😀”吗?" << 361 << "确定";
    const QString longName(600, QLatin1Char('x'));
    QTest::newRow("longer than the window")
        << "zh" << longName << "" << 700 << QStringLiteral("确定要删除“%1”吗?").arg(longName) << 700 << "确定";
}

void TestBoxDialogs::confirmation()
{
    // Checks the pure helpers first, then the same values on the shown dialog, so a mismatch shows
    // which side is wrong.
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(int, windowWidth);
    QFETCH(QString, message);
    QFETCH(int, width);
    QFETCH(QString, okText);
    Localization::instance().switchLanguage(language, false);
    // boxDeleteWidth takes the width as an argument, but the shown dialog reads the window itself,
    // so the window gets the row's width too.
    m_window->resize(windowWidth, 800);
    QCOMPARE(DialogHelper::boxDeleteMessage(name, title), message);
    QCOMPARE(DialogHelper::boxDeleteWidth(name, windowWidth), width);

    // An empty callback: this test only looks at the dialog and leaves it with Escape.
    DialogHelper::showBoxDeleteDialog(m_window.get(), name, {}, title);
    DialogFrame *dialog = shown(QStringLiteral("boxDeleteDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->width(), width);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("删除"));
    QCOMPARE(dialog->okButton()->text(), okText);
    QWidget *text = dialog->findChild<QWidget *>(QStringLiteral("boxDeleteMessage"));
    // The message widget carries the whole text as its accessible name, whatever its lines show.
    QCOMPARE(text->accessibleName(), message);
    // The message wraps within the width, above the buttons; only a very long one makes the
    // dialog taller.
    QVERIFY(text->mapTo(dialog, text->rect().bottomRight()).x() < dialog->width());
    QVERIFY(text->mapTo(dialog, QPoint(0, text->height())).y() <= dialog->okButton()->mapTo(dialog, QPoint(0, 0)).y());
    // The height is exactly 215 only when the width is uncapped. In the 700-pixel row, 358 + 600
    // would be 958, so the width is capped and the dialog grows taller instead.
    QCOMPARE(dialog->height() == 215, width == 358 + name.size());
    // Closes the dialog so the next data row does not find this one.
    QTest::keyClick(dialog, Qt::Key_Escape);
}

void TestBoxDialogs::questionBreaksBetweenWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("breaksAnywhere");
    QTest::newRow("short") << "A-01" << false;
    QTest::newRow("ip range") << "127.20.20.129~127.20.20.254" << false;
    QTest::newRow("host name") << "north-hall-container-07-rack-12.site-3.example" << false;
    // Nothing to break at, yet wider than a line: it is cut rather than leave the dialog.
    QTest::newRow("no separator") << QString(70, QLatin1Char('W')) << true;
}

void TestBoxDialogs::questionBreaksBetweenWords()
{
    QFETCH(QString, name);
    QFETCH(bool, breaksAnywhere);
    // Uses the default 1280x800 window from init().
    DialogHelper::showBoxDeleteDialog(m_window.get(), name, {});
    DialogFrame *dialog = shown(QStringLiteral("boxDeleteDialog"));
    QVERIFY(dialog);
    auto *text = dialog->findChild<BreakingText *>(QStringLiteral("boxDeleteMessage"));
    QVERIFY(text);
    // shownLines() is the text as wrapped on screen, one entry per line.
    const QStringList lines = text->shownLines();
    // Joining the lines must give back the message exactly, so wrapping neither drops nor adds
    // characters.
    QCOMPARE(lines.join(QString()), DialogHelper::boxDeleteMessage(name, {}));
    // In this window, names of four units or fewer fit on one line, and every longer name wraps.
    QCOMPARE(lines.size() > 1, name.size() > 4);
    // An empty result means every break is an allowed one. Otherwise the reason is printed with
    // the lines joined by '/'.
    QVERIFY2(wrongDeleteBreak(lines, breaksAnywhere).isEmpty(),
             qPrintable(wrongDeleteBreak(lines, breaksAnywhere) + QStringLiteral(" in ") + lines.join(u'/')));
    const QFontMetricsF metrics(text->font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= text->width(), qPrintable(line));
    QVERIFY(text->mapTo(dialog, QPoint(0, text->height())).y() <= dialog->okButton()->mapTo(dialog, QPoint(0, 0)).y());
    // Stores a picture of the dialog named after the data row.
    TestPictures::look(dialog, QStringLiteral("delete_question_%1").arg(QTest::currentDataTag()));
    QTest::keyClick(dialog, Qt::Key_Escape);
}

void TestBoxDialogs::confirmationAnswers_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<std::optional<bool>>("answer");
    // Ok answers true, Cancel and the close icon answer false, and Escape answers with an empty
    // optional.
    QTest::newRow("ok") << "dialogOkButton" << std::optional<bool>(true);
    QTest::newRow("cancel") << "dialogCancelButton" << std::optional<bool>(false);
    QTest::newRow("close icon") << "dialogCloseButton" << std::optional<bool>(false);
    QTest::newRow("escape") << "escape" << std::optional<bool>();
}

void TestBoxDialogs::confirmationAnswers()
{
    QFETCH(QString, way);
    QFETCH(std::optional<bool>, answer);
    // A list rather than a single value, so the check also proves the callback ran exactly once.
    QList<std::optional<bool>> answers;
    DialogHelper::showBoxDeleteDialog(m_window.get(), QStringLiteral("A-01"),
                                      [&](std::optional<bool> confirmed) { answers << confirmed; });
    DialogFrame *dialog = shown(QStringLiteral("boxDeleteDialog"));
    QVERIFY(dialog);
    // Leaving may delete the dialog, so the later check goes through a QPointer instead of the raw
    // pointer.
    const QPointer<DialogFrame> guard(dialog);
    leave(dialog, way);
    QCOMPARE(answers, QList<std::optional<bool>>{answer});
    // Deleted or only hidden: either counts as gone.
    QVERIFY(guard.isNull() || !guard->isVisible());
}

void TestBoxDialogs::addDialogRowsFollowTheState()
{
    // One row to start. The first row has an add button and no remove button.
    DialogHelper::showBoxAddDialog(m_window.get(), areas(), {}, QStringLiteral("批量添加"));
    DialogFrame *dialog = shown(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(508, 310));
    QCOMPARE(dialog->findChildren<QToolButton *>(QStringLiteral("boxRemoveRowButton")).size(), 0);

    for (int i = 0; i < 2; ++i)
        click(dialog->findChild<QToolButton *>(QStringLiteral("boxAddRowButton")));
    // Each add click appends a row to listBoxAddData: 1 + 2 = 3.
    QCOMPARE(DialogHelper::listBoxAddData.size(), 3);
    // Every row adds 40 pixels: 310 + 2 × 40 = 390. The row area is 160 high at three rows.
    QCOMPARE(dialog->height(), 390);
    QCOMPARE(dialog->findChild<QScrollArea *>(QStringLiteral("boxAddRows"))->height(), 160);
    // Only the last row adds; every other row removes itself.
    QCOMPARE(dialog->findChildren<QToolButton *>(QStringLiteral("boxAddRowButton")).size(), 1);
    QCOMPARE(dialog->findChildren<QToolButton *>(QStringLiteral("boxRemoveRowButton")).size(), 2);

    // Types name box<r> and only the last octet r + 1, so each row can be told apart by both
    // values.
    for (int r = 0; r < 3; ++r) {
        QWidget *row = dialog->findChild<QWidget *>(QStringLiteral("boxAddRow%1").arg(r));
        QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("boxAddName")), QStringLiteral("box%1").arg(r));
        QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("octet4")), QString::number(r + 1));
    }
    // Removes the middle row. Its data goes, and the rows after it move up.
    click(dialog->findChild<QWidget *>(QStringLiteral("boxAddRow1"))
              ->findChild<QToolButton *>(QStringLiteral("boxRemoveRowButton")));
    QCOMPARE(DialogHelper::listBoxAddData.size(), 2);
    // The first three octets stay empty strings because nothing was typed in them.
    QCOMPARE(rowValues(0), (QStringList{"box0", "", "", "", "1"}));
    QCOMPARE(rowValues(1), (QStringList{"box2", "", "", "", "3"}));
    // Back to two rows: 310 + 40 = 350.
    QCOMPARE(dialog->height(), 350);
    // The fields show the rows that stayed.
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("boxAddRow1"))
                 ->findChild<QLineEdit *>(QStringLiteral("boxAddName"))
                 ->text(),
             QStringLiteral("box2"));
    // Leaves with Cancel so cleanup() does not rely on the dialog closing with its window.
    click(dialog->cancelButton());
}

void TestBoxDialogs::octetsTakeDigitsAndMoveTheFocus()
{
    DialogHelper::showBoxAddDialog(m_window.get(), areas(), {}, QStringLiteral("批量添加"));
    DialogFrame *dialog = shown(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    QWidget *row = dialog->findChild<QWidget *>(QStringLiteral("boxAddRow0"));
    QLineEdit *octet[4];
    for (int i = 0; i < 4; ++i)
        octet[i] = row->findChild<QLineEdit *>(QStringLiteral("octet%1").arg(i + 1));
    // Empty octets show the placeholder "0".
    QCOMPARE(octet[0]->placeholderText(), QStringLiteral("0"));
    // hasFocus() is only true in the active window, so the focus checks below need the dialog
    // activated first.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    octet[0]->setFocus();
    // The letter is refused and the digits stay: "1a0" becomes "10", and two digits keep the
    // focus.
    QTest::keyClicks(octet[0], QStringLiteral("1a0"));
    QCOMPARE(octet[0]->text(), QStringLiteral("10"));
    QVERIFY(octet[0]->hasFocus());
    // The third digit completes "100" and moves the focus on to the second octet.
    QTest::keyClicks(octet[0], QStringLiteral("0"));
    QVERIFY(octet[1]->hasFocus());
    // A fourth digit is refused.
    octet[0]->setFocus();
    // Puts the cursor at the end without selecting. A selection would let the typed 7 replace the
    // text instead of being refused.
    octet[0]->end(false);
    QTest::keyClicks(octet[0], QStringLiteral("7"));
    QCOMPARE(octet[0]->text(), QStringLiteral("100"));

    QTest::keyClicks(octet[1], QStringLiteral("999")); // no range check
    // Three digits move the focus every time, even when the value is over 255.
    QVERIFY(octet[2]->hasFocus());
    QTest::keyClicks(octet[2], QStringLiteral("255"));
    QVERIFY(octet[3]->hasFocus());
    QTest::keyClicks(octet[3], QStringLiteral("254"));
    QVERIFY(octet[3]->hasFocus()); // the last octet keeps the focus
    QCOMPARE(rowValues(0), (QStringList{"", "100", "999", "255", "254"}));
    click(dialog->cancelButton());
}

// The parent is only 500 high, below the size ten rows would need.
void TestBoxDialogs::addDialogGrowsToTheWindowThenScrolls()
{
    m_window->resize(1280, 500);
    DialogHelper::showBoxAddDialog(m_window.get(), areas(), {}, QStringLiteral("批量添加"));
    DialogFrame *dialog = shown(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    // Nine adds give ten rows. At 40 each, the dialog would want 310 + 9 × 40 = 670, but it stops
    // at the window's 500 and the rows scroll inside it.
    for (int i = 0; i < 9; ++i)
        click(dialog->findChild<QToolButton *>(QStringLiteral("boxAddRowButton")));
    QCOMPARE(DialogHelper::listBoxAddData.size(), 10);
    QCOMPARE(dialog->height(), 500);
    auto *block = dialog->findChild<QScrollArea *>(QStringLiteral("boxAddRows"));
    // QTRY_VERIFY because the scroll range is set once the layout has run.
    QTRY_VERIFY(block->verticalScrollBar()->maximum() > 0);
    // Ok stays within the dialog.
    QPushButton *ok = dialog->okButton();
    QVERIFY(dialog->rect().contains(QRect(ok->mapTo(dialog, QPoint(0, 0)), ok->size())));
    click(dialog->cancelButton());
}

void TestBoxDialogs::incompleteOkIsRefused_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("area");
    // -1 leaves a combo unpicked. The name is typed in every row, so the missing combo alone has
    // to block Ok.
    QTest::newRow("nothing chosen") << -1 << -1;
    QTest::newRow("area, no model") << -1 << 1;
    QTest::newRow("model, no area") << 2 << -1;
}

void TestBoxDialogs::incompleteOkIsRefused()
{
    QFETCH(int, model);
    QFETCH(int, area);
    // Counts calls of the result callback. It must stay 0.
    int handedOver = 0;
    DialogHelper::showBoxAddDialog(
        m_window.get(), areas(), [&](const QVariantMap &) { ++handedOver; }, QStringLiteral("批量添加"));
    DialogFrame *dialog = shown(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("boxAddName")), QStringLiteral("A-01"));
    if (model >= 0)
        pick(dialog->findChild<QComboBox *>(QStringLiteral("boxModelCombo")), model);
    if (area >= 0)
        pick(dialog->findChild<QComboBox *>(QStringLiteral("boxAreaCombo")), area);
    click(dialog->okButton());
    QCOMPARE(handedOver, 0);
    // The dialog stays open after the refused Ok.
    QVERIFY(dialog->isVisible());
    // The typed name is kept in the shared row data after the refusal.
    QCOMPARE(rowValues(0).first(), QStringLiteral("A-01"));
    click(dialog->cancelButton());
}

void TestBoxDialogs::addDialogResetsAfterEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("handedOver");
    // Only Ok hands the result over. The three other ways answer false.
    QTest::newRow("ok") << "dialogOkButton" << true;
    QTest::newRow("cancel") << "dialogCancelButton" << false;
    QTest::newRow("close icon") << "dialogCloseButton" << false;
    QTest::newRow("escape") << "escape" << false;
}

void TestBoxDialogs::addDialogResetsAfterEveryWayOut()
{
    QFETCH(QString, way);
    QFETCH(bool, handedOver);
    // Values of the miners page's dialogs that the add dialog's way out sets back.
    DialogHelper::selectIndex = 1;
    DialogHelper::reasonText = QStringLiteral("返修");
    QList<QVariantMap> results;
    QList<bool> outcomes;
    DialogHelper::showBoxAddDialog(
        m_window.get(), areas(), [&](const QVariantMap &result) { results << result; }, QStringLiteral("批量添加"),
        [&](bool confirmed) { outcomes << confirmed; });
    DialogFrame *dialog = shown(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    // Adds a second row and leaves it empty, so the handed-over list also carries an untyped row.
    click(dialog->findChild<QToolButton *>(QStringLiteral("boxAddRowButton")));
    QTest::keyClicks(dialog->findChild<QWidget *>(QStringLiteral("boxAddRow0"))->findChild<QLineEdit *>("boxAddName"),
                     QStringLiteral("A-01"));
    QTest::keyClicks(dialog->findChild<QWidget *>(QStringLiteral("boxAddRow0"))->findChild<QLineEdit *>("octet1"),
                     QStringLiteral("10"));
    // Picking updates the static selections right away, before Ok, as the next two checks show:
    // index 1 is RV2 and areas()[1], site 101002.
    pick(dialog->findChild<QComboBox *>(QStringLiteral("boxModelCombo")), 1);
    pick(dialog->findChild<QComboBox *>(QStringLiteral("boxAreaCombo")), 1);
    QCOMPARE(DialogHelper::selectBoxModel, QStringLiteral("RV2"));
    QCOMPARE(DialogHelper::selectArea->site_id, 101002);
    leave(dialog, way);

    // The outcome callback runs once, true only for Ok.
    QCOMPARE(outcomes, QList<bool>{handedOver});
    if (handedOver) {
        QCOMPARE(results.size(), 1);
        // The result holds every row under "list", plus the area's site_id and the model as
        // category.
        const QVariantList rows = results[0].value("list").toList();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value("name").toString(), QStringLiteral("A-01"));
        QCOMPARE(rows[0].toMap().value("ip1").toString(), QStringLiteral("10"));
        QCOMPARE(rows[1].toMap().value("name").toString(), QString());
        QCOMPARE(results[0].value("site_id").toLongLong(), 101002);
        QCOMPARE(results[0].value("category").toString(), QStringLiteral("RV2"));
        // Ok leaves the miners page's values alone.
        QCOMPARE(DialogHelper::selectIndex, 1);
    } else {
        QVERIFY(results.isEmpty());
        QCOMPARE(DialogHelper::selectIndex, 0);
        QCOMPARE(DialogHelper::reasonText, QString());
    }
    // Whatever the way out, the shared state returns to one empty row with no model and no area.
    QCOMPARE(DialogHelper::listBoxAddData.size(), 1);
    QCOMPARE(rowValues(0), (QStringList{"", "", "", "", ""}));
    QCOMPARE(DialogHelper::selectBoxModel, QString());
    QVERIFY(!DialogHelper::selectArea);

    // The next opening starts empty.
    DialogHelper::showBoxAddDialog(m_window.get(), areas(), {}, QStringLiteral("批量添加"));
    // Waits for a visible dialog other than the one that was left, so the check cannot pass on the
    // old one. Each poll of shown() may itself wait up to 5 s.
    QVERIFY(QTest::qWaitFor([&] {
        DialogFrame *next = shown(QStringLiteral("boxAddDialog"));
        return next && next != dialog;
    }));
    DialogFrame *next = shown(QStringLiteral("boxAddDialog"));
    // One row again: the starting height of 310.
    QCOMPARE(next->height(), 310);
    QCOMPARE(next->findChild<QComboBox *>(QStringLiteral("boxModelCombo"))->currentIndex(), -1);
    QCOMPARE(next->findChild<QComboBox *>(QStringLiteral("boxAreaCombo"))->currentIndex(), -1);
    QCOMPARE(next->findChild<QLineEdit *>(QStringLiteral("boxAddName"))->text(), QString());
    click(next->cancelButton());
}

void TestBoxDialogs::editDialogRefusesEmptyFieldsAndHandsOverNothingOnCancel()
{
    QList<QVariantMap> results;
    DialogHelper::showBoxEditDialog(m_window.get(), QStringLiteral("10.0.0.7"), QStringLiteral("A-07"),
                                    [&](const QVariantMap &result) { results << result; });
    DialogFrame *dialog = shown(QStringLiteral("boxEditDialog"));
    QVERIFY(dialog);
    // The edit dialog has a fixed size and opens with the name it was given.
    QCOMPARE(dialog->size(), QSize(338, 244));
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("编辑"));
    auto *ip = dialog->findChild<QLineEdit *>(QStringLiteral("boxEditIp"));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("boxEditName"));
    QCOMPARE(name->text(), QStringLiteral("A-07"));
    // Clears the IP so Ok meets an empty field.
    ip->selectAll();
    QTest::keyClick(ip, Qt::Key_Backspace);
    // With the IP empty, Ok hands nothing over and the dialog stays open.
    click(dialog->okButton());
    QVERIFY(results.isEmpty());
    QVERIFY(dialog->isVisible());

    // Typed edits followed by Cancel: nothing is handed over, and the static name and IP are both
    // cleared.
    QTest::keyClicks(ip, QStringLiteral("10.0.0.8"));
    QTest::keyClicks(name, QStringLiteral("x"));
    click(dialog->cancelButton());
    QVERIFY(results.isEmpty());
    QCOMPARE(DialogHelper::boxEditName, QString());
    QCOMPARE(DialogHelper::boxEditIp, QString());

    DialogHelper::showBoxEditDialog(m_window.get(), QStringLiteral("10.0.0.7"), QStringLiteral("A-07"),
                                    [&](const QVariantMap &result) { results << result; });
    // A new edit dialog, not the one that was cancelled.
    QVERIFY(QTest::qWaitFor([&] { return shown(QStringLiteral("boxEditDialog")) != dialog; }));
    dialog = shown(QStringLiteral("boxEditDialog"));
    // The field opens holding "A-07", and the typed "b" is added after it. The IP keeps the value
    // it was opened with, so nothing typed before Cancel carries over.
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("boxEditName")), QStringLiteral("b"));
    click(dialog->okButton());
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].value("name").toString(), QStringLiteral("A-07b"));
    QCOMPARE(results[0].value("ip").toString(), QStringLiteral("10.0.0.7"));
}

QTEST_MAIN(TestBoxDialogs)
#include "tst_box_dialogs.moc"
