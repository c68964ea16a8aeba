// The scanning-tool mock-up: its one flag behind seven boxes, the range list, the first display,
// the choices it keeps, and the result table that follows the window's height.
#include "console_fixture.h"

#include "pages/zorvektools/zorvektools_page.h"
#include "pages/zorvektools/zorvektools_result_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Clicking any one of these seven boxes shows all seven ticked, as sharedFlag_data expects. The
// order here is the order of the expected lists.
const QStringList optionBoxes = {"poolCheck_3",        "optionOverclock", "optionOnlySuccess", "optionReoverclock",
                                 "optionPowerControl", "optionLpm",       "optionEnhancedLpm"};
// ticked() walks this fixed order, so its result lists the range header box and the two pool boxes
// first, then the seven option boxes, whatever order they were clicked in.
const QStringList allBoxes = QStringList{"ipRangesCheck", "poolCheck_1", "poolCheck_2"} + optionBoxes;

// The object names of the check boxes shown ticked.
QStringList ticked(QWidget *page)
{
    QStringList names;
    for (const QString &name : allBoxes) {
        auto *box = page->findChild<QCheckBox *>(name);
        // A missing box turns the whole result into the single entry "<name> missing", so the
        // comparison fails with the absent name in its message.
        if (!box)
            return {name + QStringLiteral(" missing")};
        if (box->isChecked())
            names << name;
    }
    return names;
}

// Names of the checked range items in row order, not click order; rangeList compares this with the
// state's own list, which keeps click order.
QStringList tickedRanges(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    }
    return names;
}

void clickRange(QListWidget *list, int row)
{
    // Clicks the centre of the row's rectangle inside the viewport, where item clicks land; in
    // rangeList each such click flips that row's check.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

class TestZorvektoolsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstDisplay();
    void sharedFlag_data();
    void sharedFlag();
    void rangeList();
    void choicesKept();
    void inertControls();
    void table();
    void tableFollowsWindowHeight();
};

void TestZorvektoolsPage::firstDisplay()
{
    ConsoleFixture f;
    auto *page = f.openRoute<ZorvektoolsPage>(QStringLiteral("zorvektools"));
    QVERIFY(page);
    QCOMPARE(router().location(), QStringLiteral("/zorvektools"));
    // Nothing starts chosen: no box ticked, no radio button on, each combo at index -1 showing
    // only its placeholder, and no range ticked.
    QCOMPARE(ticked(page), QStringList());
    for (auto *radio : page->findChildren<QRadioButton *>())
        QVERIFY2(!radio->isChecked(), qPrintable(radio->objectName()));
    // The loop above only proves that no radio button is on; this count also catches a button that
    // is not there at all.
    QCOMPARE(page->findChildren<QRadioButton *>().size(), 9);
    // The caption is compared exactly, trailing space included.
    QCOMPARE(page->findChild<QRadioButton *>(QStringLiteral("poolMode_2_1"))->text(), QStringLiteral("No Change "));
    const QList<std::pair<const char *, const char *>> combos = {
        {"modelCombo", "Torvix M2"}, {"workModeCombo", "Normal"}, {"optionCombo", "Normal"}};
    for (const auto &[name, placeholder] : combos) {
        auto *combo = page->findChild<QComboBox *>(QString::fromLatin1(name));
        QVERIFY2(combo, name);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->placeholderText(), QString::fromLatin1(placeholder));
    }
    auto *list = page->findChild<QListWidget *>(QStringLiteral("ipRangeList"));
    QCOMPARE(list->count(), 12);
    QCOMPARE(list->item(5)->text(), QStringLiteral("B3:10.5.50.0~6B.255"));
    QCOMPARE(tickedRanges(list), QStringList());
    // Captions of toolButton_0 to toolButton_9, collected in index order.
    QStringList captions;
    for (int i = 0; i < 10; ++i)
        captions << page->findChild<QPushButton *>(QStringLiteral("toolButton_") + QString::number(i))->text();
    QCOMPARE(captions, (QStringList{"+", "-", "Auto Import", "Scan", "Monitor", "Config All", "Config Selected",
                                    "Firmware Upgrade", "Export", "Settiogs"}));
    QCOMPARE(page->findChild<QCheckBox *>(QStringLiteral("poolCheck_1"))->text(), QStringLiteral("Po ol 1:"));
    // Opening the page sends no request to the fixture's server.
    QCOMPARE(f.server().requests().size(), 0);
}

void TestZorvektoolsPage::sharedFlag_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("shownTicked");
    // Each of the seven option boxes, clicked alone, must show all seven ticked.
    for (const QString &name : optionBoxes)
        QTest::newRow(qPrintable(name)) << name << optionBoxes;
    // The other three boxes stand alone: clicking one ticks only that one.
    QTest::newRow("poolCheck_1") << "poolCheck_1" << QStringList{"poolCheck_1"};
    QTest::newRow("poolCheck_2") << "poolCheck_2" << QStringList{"poolCheck_2"};
    QTest::newRow("ipRangesCheck") << "ipRangesCheck" << QStringList{"ipRangesCheck"};
}

void TestZorvektoolsPage::sharedFlag()
{
    QFETCH(QString, box);
    QFETCH(QStringList, shownTicked);
    ConsoleFixture f;
    auto *page = f.openRoute<ZorvektoolsPage>(QStringLiteral("zorvektools"));
    QVERIFY(page);
    auto *check = page->findChild<QCheckBox *>(box);
    QVERIFY(check);
    // The click lands 8 px in from the box's left edge, halfway down; the same click below must
    // undo it.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QCOMPARE(ticked(page), shownTicked);
    // The state's option flag follows only the seven shared boxes and stays false for the other
    // three.
    QCOMPARE(page->state().optionChecked(), optionBoxes.contains(box));

    // Clearing it clears the same boxes again.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QCOMPARE(ticked(page), QStringList());
}

void TestZorvektoolsPage::rangeList()
{
    ConsoleFixture f;
    auto *page = f.openRoute<ZorvektoolsPage>(QStringLiteral("zorvektools"));
    QVERIFY(page);
    auto *list = page->findChild<QListWidget *>(QStringLiteral("ipRangeList"));
    clickRange(list, 3);
    clickRange(list, 0);
    // The state lists the ranges in click order, row 3 before row 0, while the list widget shows
    // them in row order.
    QCOMPARE(page->state().selectedIpRanges(), (QStringList{"B1:10.5.50.0~60.255", "A1:10.5.50.0~60.255"}));
    QCOMPARE(tickedRanges(list), (QStringList{"A1:10.5.50.0~60.255", "B1:10.5.50.0~60.255"}));

    // The header box does not tick the ranges, and a second click takes a range out again.
    auto *header = page->findChild<QCheckBox *>(QStringLiteral("ipRangesCheck"));
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(8, header->height() / 2));
    // The header box sets only its own flag in the state; the two ticked ranges are left as they
    // are.
    QVERIFY(page->state().ipRangesChecked());
    QCOMPARE(tickedRanges(list), (QStringList{"A1:10.5.50.0~60.255", "B1:10.5.50.0~60.255"}));
    // Row 3 is ticked at this point, so this click removes it from the state.
    clickRange(list, 3);
    QCOMPARE(page->state().selectedIpRanges(), QStringList{"A1:10.5.50.0~60.255"});
    // The next two clicks add row 3 and take it out again, leaving only row 0 in both the state
    // and the widget.
    clickRange(list, 3);
    clickRange(list, 3);
    QCOMPARE(page->state().selectedIpRanges(), QStringList{"A1:10.5.50.0~60.255"});
    QCOMPARE(tickedRanges(list), QStringList{"A1:10.5.50.0~60.255"});
}

void TestZorvektoolsPage::choicesKept()
{
    using Combo = ZorvektoolsPageState::Combo;
    ConsoleFixture f;
    auto *page = f.openRoute<ZorvektoolsPage>(QStringLiteral("zorvektools"));
    QVERIFY(page);

    // Worker suffix: one mode per row, rows independent.
    QTest::mouseClick(page->findChild<QRadioButton *>(QStringLiteral("poolMode_1_2")), Qt::LeftButton);
    QTest::mouseClick(page->findChild<QRadioButton *>(QStringLiteral("poolMode_3_0")), Qt::LeftButton);
    QTest::mouseClick(page->findChild<QRadioButton *>(QStringLiteral("poolMode_1_1")), Qt::LeftButton);
    // Radio names read poolMode_<row>_<mode> with the row counted from 1. The later poolMode_1_1
    // replaces poolMode_1_2 in the first row, so row 0 ends at mode 1, row 2 at mode 0, and the
    // untouched row 1 stays at -1.
    QCOMPARE(page->state().poolMode(0), 1);
    QCOMPARE(page->state().poolMode(1), -1);
    QCOMPARE(page->state().poolMode(2), 0);
    QStringList on;
    for (auto *radio : page->findChildren<QRadioButton *>()) {
        if (radio->isChecked())
            on << radio->objectName();
    }
    // findChildren does not return the buttons in click order, so the names are sorted before
    // comparing.
    on.sort();
    QCOMPARE(on, (QStringList{"poolMode_1_1", "poolMode_3_0"}));

    // The wheel over a combo the operator has not taken up leaves it as it is.
    for (const char *name : {"modelCombo", "workModeCombo", "optionCombo"}) {
        auto *combo = page->findChild<QComboBox *>(QString::fromLatin1(name));
        QVERIFY2(combo, name);
        turnWheel(combo, 2);
        QCOMPARE(combo->currentIndex(), -1);
    }
    for (const Combo which : {Combo::Model, Combo::WorkMode, Combo::Option})
        QCOMPARE(page->state().selected(which), QString());

    // Combo choices are stored and shown; the two status combos keep their own choice.
    const QList<std::tuple<const char *, Combo, int, QString>> picks = {
        {"modelCombo", Combo::Model, 2, "Torvix M4"},
        {"workModeCombo", Combo::WorkMode, 3, "Broken"},
        {"optionCombo", Combo::Option, 1, "Work"},
    };
    for (const auto &[name, which, index, text] : picks) {
        auto *combo = page->findChild<QComboBox *>(QString::fromLatin1(name));
        QVERIFY2(combo, name);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down); // the first step picks the first entry
        // Then one more press per index: modelCombo gets 1 + 2 presses and ends on index 2, and
        // workModeCombo gets 1 + 3 presses and ends on index 3.
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(page->state().selected(which), text);
        QCOMPARE(combo->currentText(), text);
    }
    // Picking optionCombo last leaves the work-mode choice made before it untouched.
    QCOMPARE(page->state().selected(Combo::WorkMode), QStringLiteral("Broken"));
}

void TestZorvektoolsPage::inertControls()
{
    ConsoleFixture f;
    auto *page = f.openRoute<ZorvektoolsPage>(QStringLiteral("zorvektools"));
    QVERIFY(page);
    // Every push button is clicked. None of them may tick a box, pick a range, set a pool mode or
    // send a request, as the checks below show.
    for (auto *button : page->findChildren<QPushButton *>())
        QTest::mouseClick(button, Qt::LeftButton);
    auto *address = page->findChild<QLineEdit *>(QStringLiteral("poolAddress_2"));
    QVERIFY(address);
    QVERIFY(address->placeholderText().startsWith(QLatin1String("stra tum+tcp://")));
    QVERIFY(address->placeholderText().endsWith(QLatin1String(":3333")));
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("poolPassword_1"))->placeholderText(), QStringLiteral("846"));
    // Typed text is kept verbatim in place of the placeholder and changes no other choice.
    QTest::keyClicks(address, QStringLiteral("stratum+tcp://elsewhere:25"));
    QCOMPARE(address->text(), QStringLiteral("stratum+tcp://elsewhere:25"));
    QCOMPARE(ticked(page), QStringList());
    QCOMPARE(page->state().selectedIpRanges(), QStringList());
    // poolRows comes from the state class, so the loop covers each pool row the state has.
    for (int row = 0; row < ZorvektoolsPageState::poolRows; ++row)
        QCOMPARE(page->state().poolMode(row), -1);
    QCOMPARE(f.server().requests().size(), 0);
}

void TestZorvektoolsPage::table()
{
    ConsoleFixture f;
    auto *page = f.openRoute<ZorvektoolsPage>(QStringLiteral("zorvektools"));
    QVERIFY(page);
    ZorvektoolsResultTable *table = page->table();
    // 21 columns of 105 px make 2205 px, more than the 2000 px the table's width may take, so not
    // every column fits at once.
    QCOMPARE(table->columnCount(), 21);
    QCOMPARE(table->rowCount(), 50);
    QCOMPARE(table->horizontalHeader()->height(), 58);
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("IP"));
    QCOMPARE(table->model()->headerData(20, Qt::Horizontal).toString(), QStringLiteral("风扇1转速"));
    for (int column = 0; column < 21; ++column) {
        QCOMPARE(table->columnWidth(column), 105);
        // Row 49 repeats row 0 in every column, so all 50 rows hold the same values.
        QCOMPARE(table->item(49, column)->text(), table->item(0, column)->text());
    }
    QCOMPARE(table->rowHeight(0), 58);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("10.5.70.1"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("139462.04 GH/s"));
    // The fullwidth colon is part of the expected text.
    QVERIFY(table->item(0, 10)->text().endsWith(QStringLiteral("：1314")));
    QVERIFY(table->item(0, 14)->text().endsWith(QLatin1String("...")));
    QVERIFY(table->alternatingRowColors());
    QVERIFY(table->showGrid());
    QVERIFY(table->width() <= 2000);

    // The header stays in place while the rows scroll down.
    const QPoint headerAt = table->horizontalHeader()->pos();
    // Scrolling to the bottom must leave the header where it was, while the row at the viewport's
    // lower edge must now be past row 0.
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    QCOMPARE(table->horizontalHeader()->pos(), headerAt);
    QVERIFY(table->rowAt(table->viewport()->height() - 1) > 0);
}

void TestZorvektoolsPage::tableFollowsWindowHeight()
{
    ConsoleFixture f;
    NavigationPage *frame = f.openFrame();
    QVERIFY(frame);
    // The window is sized before the page opens, so the page's first layout already uses 700 px.
    WindowShell::applySize(f.window.get(), QSize(1206, 700));
    auto *page = f.openRoute<ZorvektoolsPage>(QStringLiteral("zorvektools"));
    QVERIFY(page);
    // QTRY_COMPARE retries until the layout has settled. The table takes the window height less
    // 320 px: 700 − 320 = 380.
    QTRY_COMPARE(page->table()->height(), 380);

    // Taller, shorter, then back to the first height: 820 gives 500, 640 gives 320, and 700 gives
    // 380 again.
    const QList<int> heights = {820, 640, 700};
    for (int height : heights) {
        WindowShell::applySize(f.window.get(), QSize(1206, height));
        QTRY_COMPARE(page->table()->height(), height - 320);
    }
}

QTEST_MAIN(TestZorvektoolsPage)
#include "tst_zorvektools_page.moc"
