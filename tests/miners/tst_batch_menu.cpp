// The batch-operation menu and its dialogs as the operator sees and drives them.
#include "batch_fixture.h"

#include <QLineEdit>

namespace {

// One row per batch entry: the action's objectName, the objectName of the dialog it opens, the
// dialog's exact size and whether its title is bold. Tests look rows up by position, so the table
// order is the menu order, and index 7 is the firmware entry that several tests treat apart.
struct Entry
{
    const char *action;
    const char *dialog;
    // Compared as a whole QSize with the opened dialog's size, so both width and height must match
    // exactly.
    QSize size;
    // Checked against the title label's font, so only the pool and power dialogs expect a bold
    // title.
    bool boldTitle;
};

// The menu's entries top to bottom, with the dialog each opens.
const Entry entries[] = {
    {"batchDecommissionAction", "offshelfDialog", {333, 268}, false},
    {"batchRestartAction", "confirmDialog", {333, 199}, false},
    {"batchConfigurePoolAction", "poolConfigDialog", {732, 441}, true},
    {"batchSwitchModeAction", "workModeDialog", {333, 300}, false},
    {"batchPowerAction", "powerDialog", {345, 390}, true},
    {"batchRestoreDhcpAction", "confirmDialog", {333, 199}, false},
    {"batchLocatorLightAction", "confirmDialog", {333, 199}, false},
    {"batchFirmwareAction", "firmwareDialog", {380, 320}, false},
};

// Returns false both for an unmarked radio and for a name with no such child, so a negated check
// also passes for a misspelt name; only positive checks prove the radio exists.
bool marked(DialogFrame *dialog, const QString &radio)
{
    auto *r = BatchFixture::child<DialogRadio>(dialog, radio);
    return r && r->isMarked();
}

// A missing label yields a placeholder naming the child instead of dereferencing null, so the
// failing QCOMPARE reports which label was absent.
QString labelText(DialogFrame *dialog, const QString &name)
{
    auto *label = BatchFixture::child<QLabel>(dialog, name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The whole text of a cell that may show it shortened.
QString cellText(DialogFrame *dialog, const QString &name)
{
    auto *label = BatchFixture::child<QLabel>(dialog, name);
    // Reads accessibleName rather than text(), since the text on screen can be a shortened form; a
    // missing label gives the same named placeholder as labelText.
    return label ? label->accessibleName() : QStringLiteral("<missing %1>").arg(name);
}

} // namespace

// Qt Test runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the test slot of the same base name.
class TstBatchMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and before every data row, so a test that switches to
    // English does not carry that language into the next one; the expected strings elsewhere
    // assume Chinese unless a row sets the language.
    void init() { Localization::instance().switchLanguage(QStringLiteral("zh"), false); }

    void menuOpensOnPrimaryMousePressOnly();
    void menuEntries_data();
    void menuEntries();
    void menuPosition_data();
    void menuPosition();
    void dialogFrames_data();
    void dialogFrames();
    void exportDialog();
    void everyWayOutResetsTheRange_data();
    void everyWayOutResetsTheRange();
    void powerKindPersists();
    void powerKindSwitchKeepsTheText();
    void powerValueGrammar_data();
    void powerValueGrammar();
    void workModeChoice_data();
    void workModeChoice();
    void poolDialogWithoutGroups();
    void poolDialogRows();
    void offshelfReasons_data();
    void offshelfReasons();
    void firmwareForm();
};

void TstBatchMenu::menuOpensOnPrimaryMousePressOnly()
{
    BatchFixture f;
    // openMenu returns null when the press uses any button other than the primary one, so both
    // negated checks mean no menu appeared.
    QVERIFY(!f.openMenu(Qt::RightButton));
    QVERIFY(!f.openMenu(Qt::MiddleButton));
    // The button's own click does nothing: only the press opens the menu.
    f.batchButton->click();
    QVERIFY(!BatchFixture::menu());
    // The primary press is the only one of these attempts that yields a menu, and the menu is
    // found by its objectName.
    QMenu *menu = f.openMenu(Qt::LeftButton);
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("batchOperationMenu"));
    menu->close();
}

void TstBatchMenu::menuEntries_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("labels");
    // Labels in menu order, matching the action names in entries by index.
    QTest::newRow("zh") << "zh" << QStringList{"下架",     "重启",     "配置矿池",   "切换工作模式",
                                               "调整功耗", "恢复DHCP", "打开定位灯", "固件升级"};
    // In English the last entry keeps the same label as in Chinese, and the test expects it
    // unchanged; the other labels are compared exactly as written, spacing included.
    QTest::newRow("en") << "en"
                        << QStringList{"Offrack",
                                       "Restart",
                                       "Configure  Pool",
                                       "Switch Operating Mode",
                                       "Adjust Power Consumption",
                                       "Restore DHCP",
                                       "Turn on Locator Light",
                                       "固件升级"};
}

// Checks that the menu has exactly eight actions, with names from entries, labels from the row,
// every entry enabled and every row 44 pixels tall.
void TstBatchMenu::menuEntries()
{
    QFETCH(QString, language);
    QFETCH(QStringList, labels);
    Localization::instance().switchLanguage(language, false);
    BatchFixture f; // nothing selected, empty table
    QMenu *menu = f.openMenu();
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(actions[i]->objectName(), QString::fromLatin1(entries[i].action));
        QCOMPARE(actions[i]->text(), labels[i]);
        // Entries stay enabled even with no selection and an empty table, so the menu does not
        // grey out actions that have nothing to act on.
        QVERIFY(actions[i]->isEnabled());
        QCOMPARE(menu->actionGeometry(actions[i]).height(), 44);
    }
    menu->close();
}

void TstBatchMenu::menuPosition_data()
{
    // The press point is given in the button's own coordinates.
    QTest::addColumn<QPoint>("pressAt"); // in the button
    QTest::addColumn<bool>("growsLeft");
    // Both rows press at the same spot inside the button. The second row differs only by moving
    // the button to (560, 80) first, which puts it far enough right that the menu grows leftward.
    QTest::newRow("left half: opens right of the pointer") << QPoint(20, 16) << false;
    QTest::newRow("right half: ends at the anchor's right edge") << QPoint(20, 16) << true;
}

void TstBatchMenu::menuPosition()
{
    QFETCH(QPoint, pressAt);
    QFETCH(bool, growsLeft);
    BatchFixture f;
    if (growsLeft)
        f.batchButton->move(560, 80);
    QMenu *menu = f.openMenu(Qt::LeftButton, pressAt);
    QVERIFY(menu);
    const QPoint pointer = f.batchButton->mapTo(f.window.get(), pressAt);
    // A popup menu's geometry is in screen coordinates, so its top-left is mapped into the window
    // to be compared with the pointer, which is also in window coordinates.
    const QRect inWindow(f.window->mapFromGlobal(menu->geometry().topLeft()), menu->size());
    // The anchor is 50 × 40 with its lower-left corner at the pointer; the menu opens at its top.
    QCOMPARE(inWindow.top(), pointer.y() - 40);
    // Example: if the button's parent is the window and it sits at (560, 80), the pointer maps to
    // (580, 96). The menu's top is then 56, and right() + 1 must equal 630, the +1 being there
    // because QRect::right() is left + width - 1.
    if (growsLeft)
        QCOMPARE(inWindow.right() + 1, pointer.x() + 50);
    else
        QCOMPARE(inWindow.left(), pointer.x());
    menu->close();
}

void TstBatchMenu::dialogFrames_data()
{
    // Index into entries, so the action name, dialog name, size and title weight come from that
    // table.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("hasRange");
    QTest::newRow("Decommission") << 0 << "下架" << true;
    QTest::newRow("Restart") << 1 << "重启" << true;
    QTest::newRow("Configure_Pool") << 2 << "配置矿池" << true;
    QTest::newRow("Switch_Operating_Mode") << 3 << "切换工作模式" << true;
    QTest::newRow("Adjust_Power_Consumption") << 4 << "调整功耗" << true;
    QTest::newRow("Restore_DHCP") << 5 << "恢复DHCP" << true;
    QTest::newRow("Turn_on_Locator_Light") << 6 << "打开定位灯" << true;
    // Only the firmware entry has no range radios.
    QTest::newRow("firmware") << 7 << "固件升级" << false;
}

void TstBatchMenu::dialogFrames()
{
    QFETCH(int, entry);
    QFETCH(QString, title);
    QFETCH(bool, hasRange);
    BatchFixture f;
    // The filtered total and the selection are set before the entry is picked, because the range
    // radio texts take their counts at that moment.
    f.total = 1234;
    f.select({11, 12});
    DialogFrame *dialog = f.pick(QString::fromLatin1(entries[entry].action));
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QString::fromLatin1(entries[entry].dialog));
    QCOMPARE(dialog->size(), entries[entry].size);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->titleLabel()->text(), title);
    QCOMPARE(dialog->titleLabel()->font().bold(), entries[entry].boldTitle);
    QCOMPARE(dialog->closeButton()->iconSize(), QSize(24, 24));
    QVERIFY(!dialog->closeButton()->icon().isNull());
    QCOMPARE(dialog->okButton()->text(), QStringLiteral("确定"));
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("取消"));
    if (hasRange) {
        auto *selected = BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeSelectedRadio"));
        auto *filtered = BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeFilteredRadio"));
        QVERIFY(selected && filtered);
        // The count 2 comes from the two selected ids, and 1234 comes from f.total.
        QCOMPARE(selected->text(), QStringLiteral("已选中(2台)"));
        QCOMPARE(filtered->text(), QStringLiteral("筛选结果(1234台)"));
        QVERIFY(selected->isMarked());
        QVERIFY(!filtered->isMarked());
        BatchFixture::click(filtered);
        QVERIFY(filtered->isMarked());
        QVERIFY(!selected->isMarked());
        // DialogHelper::selectIndex is static state shared across dialogs: marking the filtered
        // radio sets it to 1, and leaving the dialog sets it back to 0.
        QCOMPARE(DialogHelper::selectIndex, 1);
        // The counts are those of the moment the entry was picked.
        f.select({11, 12, 13});
        f.total = 5;
        // Processing events first gives any queued update a chance to change the radio texts
        // before they are compared, so equal texts show that the counts really stay frozen.
        QCoreApplication::processEvents();
        QCOMPARE(selected->text(), QStringLiteral("已选中(2台)"));
        QCOMPARE(filtered->text(), QStringLiteral("筛选结果(1234台)"));
    } else {
        QVERIFY(!BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeSelectedRadio")));
    }
    // A click beside the dialog does not close it.
    QTest::mouseClick(f.window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(BatchFixture::openDialog(), dialog);
    BatchFixture::click(dialog->cancelButton());
    QVERIFY(!BatchFixture::openDialog());
    // Cancel returns the shared range index to 0, even though the filtered radio was marked just
    // before.
    QCOMPARE(DialogHelper::selectIndex, 0);
}

// The export button sits outside the batch menu but opens a confirmDialog with the same range
// radios, here counting 3 selected and 77 filtered.
void TstBatchMenu::exportDialog()
{
    BatchFixture f;
    f.total = 77;
    f.select({1, 2, 3});
    BatchFixture::click(f.exportButton);
    DialogFrame *dialog = BatchFixture::openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("confirmDialog"));
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("导出"));
    QCOMPARE(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeSelectedRadio"))->text(),
             QStringLiteral("已选中(3台)"));
    QCOMPARE(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeFilteredRadio"))->text(),
             QStringLiteral("筛选结果(77台)"));
    // The close icon alone is enough to dismiss the export dialog.
    BatchFixture::click(dialog->closeButton());
    QVERIFY(!BatchFixture::openDialog());
}

void TstBatchMenu::everyWayOutResetsTheRange_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("way");
    const char *ways[] = {"cancel", "close", "escape"};
    // Eight entries times three ways gives 24 rows named like "batchRestartAction by escape". The
    // two rows after the loop add OK for the restart and firmware entries only, giving 26 rows in
    // all.
    for (int entry = 0; entry < 8; ++entry) {
        for (const char *way : ways)
            QTest::addRow("%s by %s", entries[entry].action, way) << entry << QString::fromLatin1(way);
    }
    QTest::addRow("restart by ok") << 1 << "ok";
    QTest::addRow("firmware by ok") << 7 << "ok";
}

void TstBatchMenu::everyWayOutResetsTheRange()
{
    QFETCH(int, entry);
    QFETCH(QString, way);
    BatchFixture f;
    const QString action = QString::fromLatin1(entries[entry].action);
    const bool firmware = entry == 7;
    // The firmware dialog has no range radios, so its first firmware radio group stands in as the
    // pair whose second choice must be forgotten.
    const QString second = firmware ? QStringLiteral("firmwareRadio1_1") : QStringLiteral("rangeFilteredRadio");
    const QString first = firmware ? QStringLiteral("firmwareRadio1_0") : QStringLiteral("rangeSelectedRadio");

    DialogFrame *dialog = f.pick(action);
    QVERIFY(dialog);
    // Moving off the default choice first is what makes the later check prove a reset.
    BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, second));
    QVERIFY(marked(dialog, second));
    if (way == QLatin1String("cancel"))
        BatchFixture::click(dialog->cancelButton());
    else if (way == QLatin1String("close"))
        BatchFixture::click(dialog->closeButton());
    else if (way == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        BatchFixture::click(dialog->okButton());
    QVERIFY(!BatchFixture::openDialog());
    // Whichever way the dialog is left, the shared range index returns to 0.
    QCOMPARE(DialogHelper::selectIndex, 0);

    dialog = f.pick(action);
    QVERIFY(dialog);
    // On reopening, the default first radio is marked again, so no way out carries the earlier
    // choice into the next opening.
    QVERIFY(marked(dialog, first));
    QVERIFY(!marked(dialog, second));
    BatchFixture::click(dialog->cancelButton());
    // Nothing was selected: no way out sends anything.
    QCOMPARE(f.controlRequests(), 0);
}

void TstBatchMenu::powerKindPersists()
{
    BatchFixture f;
    DialogFrame *dialog = f.pick(QStringLiteral("batchPowerAction"));
    QVERIFY(dialog);
    // The power dialog opens on the ratio kind, with a percent unit and a 40 to 120 range note.
    QVERIFY(marked(dialog, QStringLiteral("powerKindRatioRadio")));
    QCOMPARE(labelText(dialog, QStringLiteral("powerValueHeading")), QStringLiteral("功耗百分比"));
    QCOMPARE(labelText(dialog, QStringLiteral("powerUnitLabel")), QStringLiteral("%"));
    QCOMPARE(labelText(dialog, QStringLiteral("powerRangeNote")), QStringLiteral("可选范围：40~120%"));
    auto *edit = BatchFixture::child<QLineEdit>(dialog, QStringLiteral("powerValueEdit"));
    QCOMPARE(edit->placeholderText(), QStringLiteral("请输入内容"));
    // The value box has a fixed size of 78 by 28.
    QCOMPARE(edit->size(), QSize(78, 28));

    // OK with the watt kind: the next opening shows watts and an empty box.
    BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("powerKindWattRadio")));
    // 3000 lies inside the watt range shown later, and OK with it closes the dialog.
    QTest::keyClicks(edit, QStringLiteral("3000"));
    BatchFixture::click(dialog->okButton());
    QVERIFY(!BatchFixture::openDialog());
    dialog = f.pick(QStringLiteral("batchPowerAction"));
    QVERIFY(marked(dialog, QStringLiteral("powerKindWattRadio")));
    QVERIFY(!marked(dialog, QStringLiteral("powerKindRatioRadio")));
    QCOMPARE(labelText(dialog, QStringLiteral("powerValueHeading")), QStringLiteral("运行功耗"));
    QCOMPARE(labelText(dialog, QStringLiteral("powerUnitLabel")), QStringLiteral("W"));
    QCOMPARE(labelText(dialog, QStringLiteral("powerRangeNote")), QStringLiteral("可选范围：2000~6500W"));
    // Only the kind carries over to the next opening; the typed value does not.
    QCOMPARE(BatchFixture::child<QLineEdit>(dialog, QStringLiteral("powerValueEdit"))->text(), QString());

    // Cancel keeps the kind as well.
    BatchFixture::click(dialog->cancelButton());
    dialog = f.pick(QStringLiteral("batchPowerAction"));
    QVERIFY(marked(dialog, QStringLiteral("powerKindWattRadio")));

    // The close icon goes back to the ratio.
    BatchFixture::click(dialog->closeButton());
    dialog = f.pick(QStringLiteral("batchPowerAction"));
    QVERIFY(marked(dialog, QStringLiteral("powerKindRatioRadio")));
    QCOMPARE(labelText(dialog, QStringLiteral("powerUnitLabel")), QStringLiteral("%"));
    BatchFixture::click(dialog->cancelButton());
}

// Switching the kind while the box holds text leaves the text in place and changes only the
// heading and the unit.
void TstBatchMenu::powerKindSwitchKeepsTheText()
{
    BatchFixture f;
    DialogFrame *dialog = f.pick(QStringLiteral("batchPowerAction"));
    auto *edit = BatchFixture::child<QLineEdit>(dialog, QStringLiteral("powerValueEdit"));
    QTest::keyClicks(edit, QStringLiteral("85"));
    // DialogHelper::inputText follows the box as keys are typed, before any OK.
    QCOMPARE(DialogHelper::inputText, QStringLiteral("85"));
    BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("powerKindWattRadio")));
    QCOMPARE(edit->text(), QStringLiteral("85"));
    QCOMPARE(labelText(dialog, QStringLiteral("powerUnitLabel")), QStringLiteral("W"));
    QCOMPARE(labelText(dialog, QStringLiteral("powerValueHeading")), QStringLiteral("运行功耗"));
    BatchFixture::click(dialog->closeButton());
}

void TstBatchMenu::powerValueGrammar_data()
{
    QTest::addColumn<QString>("typed");
    // accepted: OK closes the dialog with no toast. refused: the dialog stays open with an error
    // toast. ignored: the dialog stays open silently.
    QTest::addColumn<QString>("outcome"); // accepted, refused, ignored
    // Only the empty box is ignored; every other rejected entry shows the error toast.
    QTest::newRow("empty") << ""
                           << "ignored";
    QTest::newRow("integer") << "85"
                             << "accepted";
    // Blanks around a number are allowed, but a box of blanks alone is refused below.
    QTest::newRow("blanks around") << " 85 "
                                   << "accepted";
    // Values such as -3 or 3e3 are accepted with the ratio kind selected, so OK checks only the
    // form of the number here, not the 40 to 120 range shown in the note.
    QTest::newRow("sign") << "-3"
                          << "accepted";
    QTest::newRow("plus sign") << "+3"
                               << "accepted";
    QTest::newRow("fraction") << "85.5"
                              << "accepted";
    QTest::newRow("point then digits") << ".5"
                                       << "accepted";
    QTest::newRow("digits then point") << "5."
                                       << "accepted";
    QTest::newRow("exponent") << "3e3"
                              << "accepted";
    QTest::newRow("signed exponent") << "3E-2"
                                     << "accepted";
    // A very small exponent is accepted, while the matching large exponent 1e999 is refused as an
    // overflow.
    QTest::newRow("tiny") << "1e-999"
                          << "accepted";
    QTest::newRow("percent sign") << "85%"
                                  << "refused";
    QTest::newRow("blank only") << " "
                                << "refused";
    QTest::newRow("words") << "abc"
                           << "refused";
    // Textual infinity and NaN are refused, whatever their letter case.
    QTest::newRow("infinity") << "Infinity"
                              << "refused";
    QTest::newRow("inf") << "inf"
                         << "refused";
    QTest::newRow("nan") << "NaN"
                         << "refused";
    QTest::newRow("overflow") << "1e999"
                              << "refused";
    QTest::newRow("bare exponent") << "1e"
                                   << "refused";
    QTest::newRow("point only") << "."
                                << "refused";
    QTest::newRow("hexadecimal") << "0x10"
                                 << "refused";
    QTest::newRow("two numbers") << "1 2"
                                 << "refused";
    // A comma is not taken as a decimal point.
    QTest::newRow("comma decimal") << "85,5"
                                   << "refused";
    // Full-width digits are refused, so only ASCII digits count.
    QTest::newRow("full-width digits") << "８５"
                                       << "refused";
}

void TstBatchMenu::powerValueGrammar()
{
    QFETCH(QString, typed);
    QFETCH(QString, outcome);
    BatchFixture f;
    DialogFrame *dialog = f.pick(QStringLiteral("batchPowerAction"));
    QVERIFY(dialog);
    BatchFixture::type(BatchFixture::child<QLineEdit>(dialog, QStringLiteral("powerValueEdit")), typed);
    BatchFixture::click(dialog->okButton());
    // On acceptance the dialog closes and the shared input text is cleared.
    if (outcome == QLatin1String("accepted")) {
        QVERIFY(!BatchFixture::openDialog());
        QCOMPARE(BatchFixture::toasts(), QStringList());
        QCOMPARE(DialogHelper::inputText, QString());
    } else {
        QCOMPARE(BatchFixture::openDialog(), dialog);
        // The expected toast is the message with an error: prefix; an ignored entry expects no
        // toast at all.
        QCOMPARE(BatchFixture::toasts(), outcome == QLatin1String("refused")
                                             ? QStringList{QStringLiteral("error:数值输出错误!")}
                                             : QStringList());
        QCOMPARE(DialogHelper::inputText, typed);
        BatchFixture::dismissToasts();
        BatchFixture::click(dialog->cancelButton());
    }
}

void TstBatchMenu::workModeChoice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("notSelected");
    QTest::newRow("zh") << "zh" << QStringList{"正常", "睡眠", "低功耗"} << "未选择";
    QTest::newRow("en") << "en" << QStringList{"Normal", "Sleep", "Low power"} << "Not selected";
}

// Opens the mode dialog with nothing marked. OK then only shows the not-selected error and leaves
// the dialog open. Marking a mode fills DialogHelper::workModeText, and leaving the dialog clears
// it.
void TstBatchMenu::workModeChoice()
{
    QFETCH(QString, language);
    QFETCH(QStringList, options);
    QFETCH(QString, notSelected);
    Localization::instance().switchLanguage(language, false);
    BatchFixture f;
    DialogFrame *dialog = f.pick(QStringLiteral("batchSwitchModeAction"));
    QVERIFY(dialog);
    QList<DialogRadio *> radios;
    for (int i = 0; i < 3; ++i) {
        radios << BatchFixture::child<DialogRadio>(dialog, QStringLiteral("workModeRadio%1").arg(i));
        QVERIFY(radios[i]);
        QCOMPARE(radios[i]->text(), options[i]);
        QVERIFY(!radios[i]->isMarked());
    }
    BatchFixture::click(dialog->okButton());
    QCOMPARE(BatchFixture::toasts(), QStringList{"error:" + notSelected});
    QCOMPARE(BatchFixture::openDialog(), dialog);
    BatchFixture::dismissToasts();

    BatchFixture::click(radios[0]);
    BatchFixture::click(radios[1]);
    // The three mode radios are exclusive: marking the second unmarks the first.
    QVERIFY(!radios[0]->isMarked());
    QVERIFY(radios[1]->isMarked());
    QVERIFY(!radios[2]->isMarked());
    // workModeText holds the label as shown, so in English it becomes "Sleep".
    QCOMPARE(DialogHelper::workModeText, options[1]);

    // Leaving forgets the mode.
    BatchFixture::click(dialog->cancelButton());
    // Cancel empties the shared mode text, and the next opening shows all three radios unmarked.
    QCOMPARE(DialogHelper::workModeText, QString());
    dialog = f.pick(QStringLiteral("batchSwitchModeAction"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!BatchFixture::child<DialogRadio>(dialog, QStringLiteral("workModeRadio%1").arg(i))->isMarked());
    BatchFixture::click(dialog->closeButton());
}

void TstBatchMenu::poolDialogWithoutGroups()
{
    BatchFixture f; // the page holds no pool group
    DialogFrame *dialog = f.pick(QStringLiteral("batchConfigurePoolAction"));
    QVERIFY(dialog);
    auto *combo = BatchFixture::child<QComboBox>(dialog, QStringLiteral("poolGroupCombo"));
    // With no pool group the combo holds a single item, which is only a notice.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("暂无矿池"));
    QCOMPARE(combo->placeholderText(), QStringLiteral("请选择"));
    BatchFixture::choose(combo, 0);
    // Choosing that notice item leaves no current index, so OK still reports that nothing is
    // selected.
    QCOMPARE(combo->currentIndex(), -1);
    BatchFixture::click(dialog->okButton());
    QCOMPARE(BatchFixture::toasts(), QStringList{QStringLiteral("error:未选择")});
    QCOMPARE(BatchFixture::openDialog(), dialog);
    BatchFixture::dismissToasts();
    BatchFixture::click(dialog->cancelButton());
    QVERIFY(!BatchFixture::openDialog());
}

// Checks that the group combo lists every loaded group and that choosing one fills three rows of
// address and account cells. Per-row suffix radios are exclusive, and Cancel clears both the group
// and the suffix choice.
void TstBatchMenu::poolDialogRows()
{
    BatchFixture f;
    f.loadPools();
    // At least two groups are needed because the test chooses index 1 and then index 0.
    QVERIFY(f.pools.size() >= 2);
    DialogFrame *dialog = f.pick(QStringLiteral("batchConfigurePoolAction"));
    QVERIFY(dialog);
    auto *combo = BatchFixture::child<QComboBox>(dialog, QStringLiteral("poolGroupCombo"));
    // With groups loaded the combo lists exactly the groups, with no extra notice item, and still
    // starts with no current index.
    QCOMPARE(combo->count(), f.pools.size());
    QCOMPARE(combo->itemText(1), f.pools[1].name);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(BatchFixture::child<QFrame>(dialog, QStringLiteral("poolGroupTable"))->size(), QSize(670, 152));
    // With no group the three rows are empty strips.
    QVERIFY(!BatchFixture::child<QLabel>(dialog, QStringLiteral("poolAddressLabel1"))->isVisible());

    // Choosing a group sets DialogHelper::selectPool and fills the cells from that group; each row
    // is numbered 1 to 3 after the pool it shows.
    BatchFixture::choose(combo, 1);
    QCOMPARE(combo->currentIndex(), 1);
    QVERIFY(DialogHelper::selectPool.has_value());
    QCOMPARE(cellText(dialog, QStringLiteral("poolAddressLabel1")), f.pools[1].pool1_address);
    QCOMPARE(cellText(dialog, QStringLiteral("poolAccountLabel2")), f.pools[1].pool2_account);
    QCOMPARE(cellText(dialog, QStringLiteral("poolAddressLabel3")), f.pools[1].pool3_address);
    QVERIFY(BatchFixture::child<QLabel>(dialog, QStringLiteral("poolAddressLabel3"))->isVisible());
    for (int n = 1; n <= 3; ++n) {
        // Each of the three rows has its own pair of suffix radios, and none starts marked.
        QVERIFY(!marked(dialog, QStringLiteral("poolSuffixIpRadio%1").arg(n)));
        QVERIFY(!marked(dialog, QStringLiteral("poolSuffixEmptyRadio%1").arg(n)));
    }
    QCOMPARE(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("poolSuffixEmptyRadio2"))->text(),
             QStringLiteral("清空"));
    BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("poolSuffixEmptyRadio2")));
    QVERIFY(marked(dialog, QStringLiteral("poolSuffixEmptyRadio2")));
    // Within row 2 the IP and empty suffixes exclude each other.
    BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("poolSuffixIpRadio2")));
    QVERIFY(marked(dialog, QStringLiteral("poolSuffixIpRadio2")));
    QVERIFY(!marked(dialog, QStringLiteral("poolSuffixEmptyRadio2")));

    // Another group keeps the marked suffixes.
    BatchFixture::choose(combo, 0);
    QCOMPARE(cellText(dialog, QStringLiteral("poolAddressLabel1")), f.pools[0].pool1_address);
    // The row 2 suffix stays marked even though the cells now show group 0.
    QVERIFY(marked(dialog, QStringLiteral("poolSuffixIpRadio2")));

    // After Cancel the next opening starts with nothing chosen.
    BatchFixture::click(dialog->cancelButton());
    // Cancel resets both the chosen group and the row 2 suffix in the shared helper.
    QVERIFY(!DialogHelper::selectPool && !DialogHelper::pool2Suffix);
    dialog = f.pick(QStringLiteral("batchConfigurePoolAction"));
    QCOMPARE(BatchFixture::child<QComboBox>(dialog, QStringLiteral("poolGroupCombo"))->currentIndex(), -1);
    QVERIFY(!BatchFixture::child<QLabel>(dialog, QStringLiteral("poolAddressLabel1"))->isVisible());
    // The range also returns to the selected radio, as in every other entry.
    QVERIFY(marked(dialog, QStringLiteral("rangeSelectedRadio")));
    BatchFixture::click(dialog->closeButton());
}

void TstBatchMenu::offshelfReasons_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("notSelected");
    // The eight reasons in combo order; the English ones are compared exactly as written.
    QTest::newRow("zh") << "zh" << QStringList{"矿机移位",   "风扇故障", "电源故障", "控制板故障",
                                               "算力板故障", "缺电",     "撤场",     "其他"}
                        << "未选择";
    QTest::newRow("en") << "en" << QStringList{"Miner Relocation",  "Fan Failure",    "Power Supply Failure",
                                               "ControlPoord Fail", "HashPoord Fail", "Power Shortage",
                                               "Site Evacuation",   "Others"}
                        << "Not selected";
}

// The reason combo starts with no current reason, so OK gives the not-selected error and keeps the
// dialog open. Choosing a reason stores its label in DialogHelper::reasonText, and Cancel clears
// both the reason and the range choice.
void TstBatchMenu::offshelfReasons()
{
    QFETCH(QString, language);
    QFETCH(QStringList, reasons);
    QFETCH(QString, notSelected);
    Localization::instance().switchLanguage(language, false);
    BatchFixture f;
    DialogFrame *dialog = f.pick(QStringLiteral("batchDecommissionAction"));
    QVERIFY(dialog);
    auto *combo = BatchFixture::child<QComboBox>(dialog, QStringLiteral("offshelfReasonCombo"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, reasons);
    QCOMPARE(combo->currentIndex(), -1);
    // The reason combo has a fixed width of 249.
    QCOMPARE(combo->width(), 249);

    BatchFixture::click(dialog->okButton());
    QCOMPARE(BatchFixture::toasts(), QStringList{"error:" + notSelected});
    QCOMPARE(BatchFixture::openDialog(), dialog);
    BatchFixture::dismissToasts();

    // Index 4 is the fifth reason, and the shared reason text takes its shown label in the current
    // language.
    BatchFixture::choose(combo, 4);
    QCOMPARE(DialogHelper::reasonText, reasons[4]);
    QCOMPARE(combo->currentText(), reasons[4]);
    // The filtered range is marked before cancelling so that the reopened dialog can show the
    // range was reset.
    BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeFilteredRadio")));
    BatchFixture::click(dialog->cancelButton());
    QCOMPARE(DialogHelper::reasonText, QString());

    dialog = f.pick(QStringLiteral("batchDecommissionAction"));
    QCOMPARE(BatchFixture::child<QComboBox>(dialog, QStringLiteral("offshelfReasonCombo"))->currentIndex(), -1);
    QVERIFY(marked(dialog, QStringLiteral("rangeSelectedRadio")));
    BatchFixture::click(dialog->closeButton());
}

void TstBatchMenu::firmwareForm()
{
    BatchFixture f;
    // Two miners from the fixture's own ids are selected before the dialog opens.
    f.select(f.minerIds(2));
    DialogFrame *dialog = f.pick(QStringLiteral("batchFirmwareAction"));
    QVERIFY(dialog);
    // Each of the two firmware radio groups opens on its first choice.
    QVERIFY(marked(dialog, QStringLiteral("firmwareRadio1_0")));
    QVERIFY(marked(dialog, QStringLiteral("firmwareRadio2_0")));
    QCOMPARE(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("firmwareRadio2_1"))->text(),
             QStringLiteral("固件2/M4"));

    // Both groups show the one shared choice.
    BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("firmwareRadio1_1")));
    QVERIFY(marked(dialog, QStringLiteral("firmwareRadio1_1")));
    QVERIFY(marked(dialog, QStringLiteral("firmwareRadio2_1")));
    QVERIFY(!marked(dialog, QStringLiteral("firmwareRadio1_0")));

    auto *combo = BatchFixture::child<QComboBox>(dialog, QStringLiteral("firmwareCombo"));
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("M2"));
    // The firmware combo is one pixel wider than the reason combo, at 250.
    QCOMPARE(combo->width(), 250);
    // As in the empty pool combo, choosing the single item leaves no current index, and the
    // placeholder still shows.
    BatchFixture::choose(combo, 0);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->placeholderText(), QStringLiteral("请选择"));
    BatchFixture::click(BatchFixture::child<QPushButton>(dialog, QStringLiteral("firmwareChooseButton")));
    // The choose button does not close or replace the dialog.
    QCOMPARE(BatchFixture::openDialog(), dialog);

    BatchFixture::click(dialog->okButton());
    QVERIFY(!BatchFixture::openDialog());
    // OK closes the dialog and returns the shared range index to 0.
    QCOMPARE(DialogHelper::selectIndex, 0);
    // Confirming the form sends nothing and shows nothing.
    QCoreApplication::processEvents();
    QCOMPARE(f.backend->requests().size(), 0);
    QCOMPARE(BatchFixture::toasts(), QStringList());
}

// QTEST_MAIN supplies main(), which creates the application object and runs the private slots.
// Because the Q_OBJECT class is declared in this .cpp file, its moc output is included below.
QTEST_MAIN(TstBatchMenu)
#include "tst_batch_menu.moc"
