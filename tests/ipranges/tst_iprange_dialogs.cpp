// The IP range dialogs on their own: the octet fields of the batch add (what they store, show and
// hint, where the focus goes), its rows and Select_All, Ok's checks, every way out, and the edit
// dialog's address parts and area choice.
#include "iprange_dialog_driver.h"

#include "app/localization.h"
#include "pages/ipranges/iprange_dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>

using namespace IpDialogDriver;

namespace {

// Fills only the id and the name, which is all that the dialogs read in these tests.
SiteListChildsEntity area(qint64 id, const QString &name)
{
    SiteListChildsEntity a;
    a.site_id = id;
    a.name = name;
    return a;
}

// Choosing combo index 0 gives id 101001 and index 1 gives 101002, as okChecks expects.
const QList<SiteListChildsEntity> twoAreas = {area(101001, QStringLiteral("A区")), area(101002, QStringLiteral("B区"))};

// One step on a row of the batch-add dialog: a field ("ip1" … "ip8" as 1 … 8) and what is typed
// (empty: the field is emptied).
struct Step
{
    // Fields 1 to 4 are the start address and 5 to 8 the end address.
    int octet;
    QString text;
};

} // namespace

// Registered so that QList<Step> and std::optional<qint64> can be QTest data columns.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestIpRangeDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts in Chinese with DialogHelper's static state reset. That state (account,
    // password, Select_All, chosen area) outlives a dialog.
    void init();
    void cleanup();

    void octetFields_data();
    void octetFields();
    void rowsAndSelectAll();
    void okChecks_data();
    void okChecks();
    void everyWayOutClears_data();
    void everyWayOutClears();

    void editParts_data();
    void editParts();
    void editArea_data();
    void editArea();

private:
    // Both return null when the dialog never becomes the active window.
    DialogFrame *openAdd(const QList<SiteListChildsEntity> &areas = twoAreas);
    DialogFrame *openEdit(const QString &start, const QString &end, const QString &areaId,
                          const QString &areaName = QStringLiteral("旧区域"),
                          const QList<SiteListChildsEntity> &areas = twoAreas);
    // Chooses the first area, types an account and a password.
    void completeForm(DialogFrame *dialog);

    // The parent window of every dialog; cleanup() destroys it.
    std::unique_ptr<QWidget> m_window;
    // Each map handed to the result callback on an accepted Ok.
    QList<QVariantMap> m_results;
    // One entry per dialog close: true for an accepted Ok, false for any other way out.
    QList<bool> m_outcomes;
};

void TestIpRangeDialogs::init()
{
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    DialogHelper::resetState();
    m_window = std::make_unique<QWidget>();
    // A fixed size, so the dialogs always open over the same parent window.
    m_window->resize(1206, 720);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_results.clear();
    m_outcomes.clear();
}

void TestIpRangeDialogs::cleanup()
{
    closeToasts();
    m_window.reset();
    // Flushes deferred deletions, so the dialogs and the window are gone before the next init().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DialogFrame *TestIpRangeDialogs::openAdd(const QList<SiteListChildsEntity> &areas)
{
    DialogFrame *dialog = DialogHelper::showIpPoolAddDialog(
        m_window.get(), areas, [this](const QVariantMap &r) { m_results << r; }, QStringLiteral("批量添加"),
        [this](bool confirmed) { m_outcomes << confirmed; });
    // Focus moves need the dialog to be the active window.
    if (!QTest::qWaitForWindowActive(dialog))
        return nullptr;
    return dialog;
}

DialogFrame *TestIpRangeDialogs::openEdit(const QString &start, const QString &end, const QString &areaId,
                                          const QString &areaName, const QList<SiteListChildsEntity> &areas)
{
    // The edit dialog takes the end address before the areas and the start address near the end,
    // an order that differs from openEdit's parameters.
    DialogFrame *dialog = DialogHelper::showIpPoolEditDialog(
        m_window.get(), end, areas, QStringLiteral("root"), QStringLiteral("pw"),
        [this](const QVariantMap &r) { m_results << r; }, areaId, areaName, start,
        [this](bool confirmed) { m_outcomes << confirmed; });
    if (!QTest::qWaitForWindowActive(dialog))
        return nullptr;
    return dialog;
}

void TestIpRangeDialogs::completeForm(DialogFrame *dialog)
{
    // Index 0 is the first area, so a completed form sends site_id 101001 when twoAreas is used.
    choose(dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo")), 0);
    type(dialog->findChild<QLineEdit *>(QStringLiteral("ipAccountField")), QStringLiteral("root"));
    type(dialog->findChild<QLineEdit *>(QStringLiteral("ipPasswordField")), QStringLiteral("s3cret"));
}

void TestIpRangeDialogs::octetFields_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // ip1 … ip8 as handed over on Ok.
    QTest::addColumn<QStringList>("stored");
    // End fields 1 … 4: text shown and grey hint.
    QTest::addColumn<QStringList>("endTexts");
    QTest::addColumn<QStringList>("endHints");
    // The field holding the focus afterwards (1 … 8).
    QTest::addColumn<int>("focus");

    // e is an empty field, z is "0", and ff is "255".
    const QString e;
    const QString z = QStringLiteral("0");
    const QString ff = QStringLiteral("255");
    // Untouched, end 4 already holds 255 and hints 255, while the other end fields hint 0. A focus
    // of 0 means focus is not checked.
    QTest::newRow("untouched") << QList<Step>{} << QStringList{e, e, e, e, e, e, e, ff} << QStringList{e, e, e, ff}
                               << QStringList{z, z, z, ff} << 0;
    // Typing start 1 stores the value in end 1 and shows it as end 1's hint, while end 1's text
    // stays empty.
    QTest::newRow("start 1 copies to end 1")
        << QList<Step>{{1, QStringLiteral("10")}}
        << QStringList{QStringLiteral("10"), e, e, e, QStringLiteral("10"), e, e, ff} << QStringList{e, e, e, ff}
        << QStringList{QStringLiteral("10"), z, z, ff} << 1;
    // Each three-digit start moves the focus to the next start field. After start 4 the focus
    // stays on 4, and end 4 keeps 255 instead of a copy of start 4.
    QTest::newRow("three digits move to the next start")
        << QList<Step>{{1, QStringLiteral("192")},
                       {2, QStringLiteral("168")},
                       {3, QStringLiteral("100")},
                       {4, QStringLiteral("200")}}
        << QStringList{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("100"), QStringLiteral("200"),
                       QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("100"), ff}
        << QStringList{e, e, e, ff}
        << QStringList{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("100"), ff} << 4;
    // End 1 takes only "123" of "1234", and the focus stays on it.
    QTest::newRow("a fourth digit is refused")
        << QList<Step>{{5, QStringLiteral("1234")}} << QStringList{e, e, e, e, QStringLiteral("123"), e, e, ff}
        << QStringList{QStringLiteral("123"), e, e, ff} << QStringList{QStringLiteral("123"), z, z, ff} << 5;
    // Emptying start 2 stores 0 in both start 2 and end 2.
    QTest::newRow("emptied start stores 0 on both ends")
        << QList<Step>{{2, QStringLiteral("7")}, {2, e}} << QStringList{e, z, e, e, e, z, e, ff}
        << QStringList{e, e, e, ff} << QStringList{z, z, z, ff} << 2;
    // Emptying end 4 clears its text but still stores 255, and the hint shows 255.
    QTest::newRow("emptied end 4 stores 255") << QList<Step>{{8, e}} << QStringList{e, e, e, e, e, e, e, ff}
                                              << QStringList{e, e, e, e} << QStringList{z, z, z, ff} << 0;
    // End 4 accepts 300 as typed; okFields' Ok then refuses it.
    QTest::newRow("end 4 takes 300 as typed")
        << QList<Step>{{8, e}, {8, QStringLiteral("300")}} << QStringList{e, e, e, e, e, e, e, QStringLiteral("300")}
        << QStringList{e, e, e, QStringLiteral("300")} << QStringList{z, z, z, QStringLiteral("300")} << 8;
    // A later start 1 copy replaces typed ends: end 1 goes from "20" to a hinted 10, and end 4
    // goes from "9" back to 255.
    QTest::newRow("a start copy replaces a typed end")
        << QList<Step>{{5, QStringLiteral("20")}, {8, e}, {8, QStringLiteral("9")}, {1, QStringLiteral("10")}}
        << QStringList{QStringLiteral("10"), e, e, e, QStringLiteral("10"), e, e, ff} << QStringList{e, e, e, ff}
        << QStringList{QStringLiteral("10"), z, z, ff} << 1;
    // Emptying end 3 stores 0 and hints 0, while start 3 keeps its "4".
    QTest::newRow("emptied end shows its stored 0")
        << QList<Step>{{3, QStringLiteral("4")}, {7, QStringLiteral("8")}, {7, e}}
        << QStringList{e, e, QStringLiteral("4"), e, e, e, z, ff} << QStringList{e, e, e, ff}
        << QStringList{z, z, z, ff} << 7;
}

void TestIpRangeDialogs::octetFields()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, endTexts);
    QFETCH(QStringList, endHints);
    QFETCH(int, focus);

    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // Every step is typed on the first row.
    for (const Step &step : steps)
        type(octet(dialog, 0, step.octet), step.text);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(octet(dialog, 0, 5 + i)->text(), endTexts.at(i));
        QCOMPARE(octet(dialog, 0, 5 + i)->placeholderText(), endHints.at(i));
    }
    if (focus > 0)
        QVERIFY(octet(dialog, 0, focus)->hasFocus());

    // The end 4 check of Ok refuses what is no octet; a valid one goes over as stored.
    completeForm(dialog);
    click(dialog->okButton());
    // Only the 300 row reaches Ok with an end 4 outside 0 to 255.
    if (stored.at(7) == QLatin1String("300")) {
        QCOMPARE(lastToast(), QStringLiteral("请输入0-255的数字"));
        QVERIFY(m_results.isEmpty());
        QVERIFY(!dialog->isFinished());
        return;
    }
    QCOMPARE(m_results.size(), 1);
    // The result's "list" holds one map per row, with keys "ip1" to "ip8".
    const QVariantMap row = m_results.first().value(QStringLiteral("list")).toList().value(0).toMap();
    QStringList got;
    for (int i = 1; i <= 8; ++i)
        got << row.value(QStringLiteral("ip%1").arg(i)).toString();
    QCOMPARE(got, stored);
}

void TestIpRangeDialogs::rowsAndSelectAll()
{
    QPointer<DialogFrame> dialog = openAdd();
    QVERIFY(dialog);
    auto *add = dialog->findChild<QToolButton *>(QStringLiteral("ipAddRow"));
    auto *remove = dialog->findChild<QToolButton *>(QStringLiteral("ipRemoveRows"));
    auto *selectAll = dialog->findChild<QCheckBox *>(QStringLiteral("ipSelectAll"));
    // Reads the tick of each row in tile order.
    const auto checks = [&] {
        QList<bool> out;
        for (QWidget *tile : rows(dialog))
            out << tile->findChild<QCheckBox *>(QStringLiteral("ipRowCheck"))->isChecked();
        return out;
    };

    click(add);
    click(add);
    QCOMPARE(rows(dialog).size(), 3);
    // A new row holds 255 in end 4.
    QCOMPARE(octet(dialog, 2, 8)->text(), QStringLiteral("255"));
    for (int r = 0; r < 3; ++r)
        type(octet(dialog, r, 1), QString::number(r + 1));

    // Removing the middle row keeps the others in order, each with its own octets.
    click(rows(dialog).at(1)->findChild<QCheckBox *>(QStringLiteral("ipRowCheck")));
    QCOMPARE(checks(), (QList<bool>{false, true, false}));
    QVERIFY(!selectAll->isChecked());
    click(remove);
    QCOMPARE(rows(dialog).size(), 2);
    QCOMPARE(octet(dialog, 0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(octet(dialog, 1, 1)->text(), QStringLiteral("3"));
    // The end 1 hint of the former third row still shows "3", so the copies move along with their
    // row.
    QCOMPARE(octet(dialog, 1, 5)->placeholderText(), QStringLiteral("3"));

    // Ticking every row by hand ticks Select_All; a click on a tile toggles its row too.
    click(rows(dialog).at(0)->findChild<QCheckBox *>(QStringLiteral("ipRowCheck")));
    // A click near the right edge of the tile, away from its check box, toggles the row as well.
    QTest::mouseClick(rows(dialog).at(1), Qt::LeftButton, {}, QPoint(rows(dialog).at(1)->width() - 4, 10));
    QCOMPARE(checks(), (QList<bool>{true, true}));
    QVERIFY(selectAll->isChecked());
    // Adding keeps Select_All ticked; clicking it then clears every row.
    click(add);
    QVERIFY(selectAll->isChecked());
    QCOMPARE(checks(), (QList<bool>{true, true, false}));
    click(selectAll);
    QCOMPARE(checks(), (QList<bool>{false, false, false}));
    QVERIFY(!selectAll->isChecked());
    click(selectAll);
    QCOMPARE(checks(), (QList<bool>{true, true, true}));

    // No row left: Ok refuses.
    click(remove);
    QCOMPARE(rows(dialog).size(), 0);
    completeForm(dialog);
    click(dialog->okButton());
    // With no rows left, Ok refuses with the same toast as a missing field.
    QCOMPARE(lastToast(), QStringLiteral("未选择"));
    QVERIFY(m_results.isEmpty());
    QVERIFY(!dialog->isFinished());
    click(dialog->cancelButton());
}

void TestIpRangeDialogs::okChecks_data()
{
    QTest::addColumn<bool>("withAreas");
    QTest::addColumn<bool>("pickArea");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    // Each row leaves out one of area, account and password, or offers no areas at all; only the
    // complete row is accepted.
    QTest::newRow("nothing") << true << false << QString() << QString() << false;
    QTest::newRow("no area") << true << false << "root"
                             << "pw" << false;
    QTest::newRow("no account") << true << true << QString() << "pw" << false;
    QTest::newRow("no password") << true << true << "root" << QString() << false;
    QTest::newRow("no areas to choose") << false << true << "root"
                                        << "pw" << false;
    QTest::newRow("complete") << true << true << "root"
                              << "pw" << true;
}

void TestIpRangeDialogs::okChecks()
{
    QFETCH(bool, withAreas);
    QFETCH(bool, pickArea);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    DialogFrame *dialog = openAdd(withAreas ? twoAreas : QList<SiteListChildsEntity>{});
    QVERIFY(dialog);
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo"));
    // With no areas the combo has no entries, so nothing can be chosen.
    if (pickArea && combo->count() > 1)
        choose(combo, 1);
    if (!account.isEmpty())
        type(dialog->findChild<QLineEdit *>(QStringLiteral("ipAccountField")), account);
    if (!password.isEmpty())
        type(dialog->findChild<QLineEdit *>(QStringLiteral("ipPasswordField")), password);
    click(dialog->okButton());

    if (!accepted) {
        QCOMPARE(lastToast(), QStringLiteral("未选择"));
        QVERIFY(m_results.isEmpty());
        QVERIFY(!dialog->isFinished());
        // Everything typed stays.
        QCOMPARE(DialogHelper::accountText, account);
        QCOMPARE(DialogHelper::passwordText, password);
        click(dialog->cancelButton());
        return;
    }
    QCOMPARE(m_results.size(), 1);
    const QVariantMap result = m_results.first();
    QCOMPARE(result.value(QStringLiteral("account")).toString(), account);
    QCOMPARE(result.value(QStringLiteral("password")).toString(), password);
    // Combo index 1 is the second of twoAreas.
    QCOMPARE(result.value(QStringLiteral("site_id")).toLongLong(), 101002);
    QCOMPARE(result.value(QStringLiteral("list")).toList().size(), 1);
    QCOMPARE(m_outcomes, QList<bool>{true});
}

void TestIpRangeDialogs::everyWayOutClears_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("edit");
    // Eight rows, named for example "add ok" and "edit escape".
    for (const bool edit : {false, true}) {
        for (const char *way : {"ok", "cancel", "close", "escape"})
            QTest::addRow("%s %s", edit ? "edit" : "add", way) << QString::fromLatin1(way) << edit;
    }
}

void TestIpRangeDialogs::everyWayOutClears()
{
    QFETCH(QString, way);
    QFETCH(bool, edit);

    DialogFrame *dialog =
        edit ? openEdit(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.9"), QStringLiteral("101001")) : openAdd();
    QVERIFY(dialog);
    // Only the add dialog needs filling in; the edit dialog opens with an area and the account
    // "root", so the checks below hold for both.
    if (!edit) {
        completeForm(dialog);
        click(dialog->findChild<QCheckBox *>(QStringLiteral("ipSelectAll")));
        QVERIFY(DialogHelper::selectAll);
    }
    QVERIFY(DialogHelper::selectArea.has_value());
    QVERIFY(!DialogHelper::accountText.isEmpty());

    if (way == QLatin1String("ok"))
        click(dialog->okButton());
    else if (way == QLatin1String("cancel"))
        click(dialog->cancelButton());
    else if (way == QLatin1String("close"))
        click(dialog->closeButton());
    else
        QTest::keyClick(dialog, Qt::Key_Escape);

    const bool ok = way == QLatin1String("ok");
    // Every way out reports exactly once: true for Ok, false for Cancel, the close button and
    // Escape.
    QCOMPARE(m_outcomes, QList<bool>{ok});
    QCOMPARE(m_results.size(), ok ? 1 : 0);
    // Any way out clears the static state, so the next dialog does not inherit it.
    QVERIFY(DialogHelper::accountText.isEmpty());
    QVERIFY(DialogHelper::passwordText.isEmpty());
    QVERIFY(!DialogHelper::selectAll);
    QVERIFY(!DialogHelper::selectArea.has_value());

    // The next batch add opens empty.
    DialogFrame *next = openAdd();
    QVERIFY(next);
    QCOMPARE(next->findChild<QLineEdit *>(QStringLiteral("ipAccountField"))->text(), QString());
    // An index of -1 means no area is chosen.
    QCOMPARE(next->findChild<QComboBox *>(QStringLiteral("ipAreaCombo"))->currentIndex(), -1);
    QVERIFY(!next->findChild<QCheckBox *>(QStringLiteral("ipSelectAll"))->isChecked());
    click(next->cancelButton());
}

void TestIpRangeDialogs::editParts_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("shownStart");
    QTest::addColumn<QString>("sentStart");
    QTest::addColumn<QString>("sentEnd");

    const QString e;
    QTest::newRow("unchanged") << "10.1.2.3"
                               << "10.1.2.200" << QList<Step>{} << QStringList{"10", "1", "2", "3"} << "10.1.2.3"
                               << "10.1.2.200";
    // An emptied part is sent as nothing between two dots.
    QTest::newRow("emptied third start") << "10.1.2.3"
                                         << "10.1.2.200" << QList<Step>{{3, e}} << QStringList{"10", "1", e, "3"}
                                         << "10.1..3"
                                         << "10.1.2.200";
    // Unlike the batch add, the edit dialog neither copies start parts into the end nor moves the
    // focus after three digits.
    QTest::newRow("no copies, no moves") << "10.1.2.3"
                                         << "10.1.2.200" << QList<Step>{{1, e}, {1, "192"}}
                                         << QStringList{"192", "1", "2", "3"} << "192.1.2.3"
                                         << "10.1.2.200";
    // Field 4 shows the fourth part "3" and typing "7" makes it "37". The fifth part "4" is kept
    // and sent after it.
    QTest::newRow("five parts") << "10.1.2.3.4"
                                << "10.1.2.9" << QList<Step>{{4, "7"}} << QStringList{"10", "1", "2", "37"}
                                << "10.1.2.37.4"
                                << "10.1.2.9";
    // Missing parts show as empty fields, and an unchanged address is sent as it came.
    QTest::newRow("fewer parts kept") << "10.1" << QString() << QList<Step>{} << QStringList{"10", "1", e, e} << "10.1"
                                      << QString();
    // Typing "9" into end 4 of a one-part end fills the missing parts with nothing: "10...9".
    QTest::newRow("fewer parts, one typed") << "10.1"
                                            << "10" << QList<Step>{{8, "9"}} << QStringList{"10", "1", e, e} << "10.1"
                                            << "10...9";
}

void TestIpRangeDialogs::editParts()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, shownStart);
    QFETCH(QString, sentStart);
    QFETCH(QString, sentEnd);

    DialogFrame *dialog = openEdit(start, end, QStringLiteral("101001"));
    QVERIFY(dialog);
    for (const Step &step : steps) {
        QLineEdit *field = octet(dialog, -1, step.octet);
        // Typed at the end of what the field holds.
        field->setFocus();
        field->end(false);
        type(field, step.text);
        // Three digits stay where they were typed.
        if (step.text.size() == 3)
            QVERIFY(field->hasFocus());
    }
    QStringList shown;
    for (int i = 1; i <= 4; ++i)
        shown << octet(dialog, -1, i)->text();
    QCOMPARE(shown, shownStart);
    click(dialog->okButton());
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_results.first().value(QStringLiteral("start_ip")).toString(), sentStart);
    QCOMPARE(m_results.first().value(QStringLiteral("end_ip")).toString(), sentEnd);
    QCOMPARE(m_results.first().value(QStringLiteral("account")).toString(), QStringLiteral("root"));
    QCOMPARE(m_results.first().value(QStringLiteral("password")).toString(), QStringLiteral("pw"));
}

void TestIpRangeDialogs::editArea_data()
{
    QTest::addColumn<QString>("areaId");
    QTest::addColumn<QList<SiteListChildsEntity>>("areas");
    QTest::addColumn<int>("comboIndex");
    QTest::addColumn<QString>("comboShows");
    // The id handed over on Ok; none: Ok refuses with "Not_selected".
    QTest::addColumn<std::optional<qint64>>("sentId");

    // Two areas share the id 101001, and the combo selects the first of them, "乙", at index 1.
    const QList<SiteListChildsEntity> twins = {area(7, QStringLiteral("甲")), area(101001, QStringLiteral("乙")),
                                               area(101001, QStringLiteral("丙"))};
    QTest::newRow("among the areas") << "101002" << twoAreas << 1 << "B区" << std::optional<qint64>(101002);
    QTest::newRow("the first of two alike") << "101001" << twins << 1 << "乙" << std::optional<qint64>(101001);
    // An id that is not among the areas leaves the combo at -1 with the passed area name as
    // placeholder, and Ok still sends that id.
    QTest::newRow("kept, not offered") << "101099" << twoAreas << -1 << "旧区域" << std::optional<qint64>(101099);
    // An empty, fractional or non-numeric id shows the placeholder, and Ok refuses.
    QTest::newRow("empty id") << "" << twoAreas << -1 << "请选择" << std::optional<qint64>();
    QTest::newRow("not whole") << "12.5" << twoAreas << -1 << "请选择" << std::optional<qint64>();
    QTest::newRow("not a number") << "A-3" << twoAreas << -1 << "请选择" << std::optional<qint64>();
}

void TestIpRangeDialogs::editArea()
{
    QFETCH(QString, areaId);
    QFETCH(QList<SiteListChildsEntity>, areas);
    QFETCH(int, comboIndex);
    QFETCH(QString, comboShows);
    QFETCH(std::optional<qint64>, sentId);

    DialogFrame *dialog =
        openEdit(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.9"), areaId, QStringLiteral("旧区域"), areas);
    QVERIFY(dialog);
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo"));
    QCOMPARE(combo->currentIndex(), comboIndex);
    // With no current index the combo shows its placeholder text instead of an entry.
    QCOMPARE(comboIndex >= 0 ? combo->currentText() : combo->placeholderText(), comboShows);

    click(dialog->okButton());
    if (!sentId) {
        QCOMPARE(lastToast(), QStringLiteral("未选择"));
        QVERIFY(m_results.isEmpty());
        // Picking an area lets it through.
        choose(combo, 0);
        click(dialog->okButton());
        QCOMPARE(m_results.size(), 1);
        QCOMPARE(m_results.first().value(QStringLiteral("site_id")).toLongLong(), areas.first().site_id);
        return;
    }
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_results.first().value(QStringLiteral("site_id")).toLongLong(), *sentId);
}

QTEST_MAIN(TestIpRangeDialogs)
#include "tst_iprange_dialogs.moc"
