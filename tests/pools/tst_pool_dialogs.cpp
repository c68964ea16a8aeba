// The pool sub-account dialogs as an operator uses them: the checks of Ok in their order, what the
// forms hand over, the customer drop-down, and every way out leaving the next form empty.
#include "../ipranges/iprange_dialog_driver.h"

#include "app/localization.h"
#include "pages/pools/pool_dialogs.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QScrollArea>

using namespace IpDialogDriver;

namespace {

// name, then address, worker and observer link of pools 1 to 3, as the form lists them.
const QStringList fieldNames{QStringLiteral("poolNameField"),      QStringLiteral("poolAddress1Field"),
                             QStringLiteral("poolAccount1Field"),  QStringLiteral("poolObserver1Field"),
                             QStringLiteral("poolAddress2Field"),  QStringLiteral("poolAccount2Field"),
                             QStringLiteral("poolObserver2Field"), QStringLiteral("poolAddress3Field"),
                             QStringLiteral("poolAccount3Field"),  QStringLiteral("poolObserver3Field")};
// The result keys in the same order.
const QStringList resultKeys{QStringLiteral("name"),           QStringLiteral("pool1_address"),
                             QStringLiteral("pool1_account"),  QStringLiteral("pool1_observer"),
                             QStringLiteral("pool2_address"),  QStringLiteral("pool2_account"),
                             QStringLiteral("pool2_observer"), QStringLiteral("pool3_address"),
                             QStringLiteral("pool3_account"),  QStringLiteral("pool3_observer")};

// An observer link the checks accept: every row below that expects the form to be handed over uses
// it for each pool it fills.
const QString tideLink = QStringLiteral("https://observer.hashtide.example/u/ops");

// Two customers, with id 4 at combo index 0 and id 12 at index 1. customerChoice and editForm rely
// on this order, for example picking index 0 sends "4".
QList<CustomerListSimpleEntity> someCustomers()
{
    CustomerListSimpleEntity a;
    a.id = RecordId(4);
    a.name = QStringLiteral("北辰算力");
    CustomerListSimpleEntity b;
    b.id = RecordId(12);
    b.name = QStringLiteral("Blockline Hosting");
    return {a, b};
}

// Looks a text box up by its index into fieldNames. It yields null when the dialog has no child of
// that object name, which is why layout checks each one with QVERIFY2 before using it.
QLineEdit *field(DialogFrame *dialog, int n)
{
    return dialog->findChild<QLineEdit *>(fieldNames.at(n));
}

// The customer drop-down shared by the add and edit forms, found by object name in either one.
QComboBox *customerCombo(DialogFrame *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("poolCustomerCombo"));
}

// Fills the form as typed: an empty entry is left untouched.
void fill(DialogFrame *dialog, const QStringList &texts)
{
    // Entry n goes to fieldNames[n], so a list shorter than ten leaves the remaining fields
    // untouched. An empty entry is skipped, so a data row writes {} for a box it means to leave
    // blank.
    for (int n = 0; n < texts.size(); ++n) {
        if (!texts.at(n).isEmpty())
            type(field(dialog, n), texts.at(n));
    }
}

} // namespace

// Opens the pool dialogs over m_window and records what each hands back. m_results collects every
// map the submit callback receives, and m_outcomes every bool the close callback receives.
class TestPoolDialogs : public QObject
{
    Q_OBJECT

private:
    QWidget m_window;
    QList<QVariantMap> m_results;
    QList<bool> m_outcomes;

    // Shows the add form with the given customers and the two recording callbacks, then returns
    // the open frame found by object name, or null if none is showing. With no argument the two
    // customers of someCustomers are offered.
    DialogFrame *openAdd(const QList<CustomerListSimpleEntity> &customers = someCustomers())
    {
        DialogHelper::showPoolAddDialog(
            &m_window, customers, [this](const QVariantMap &result) { m_results << result; },
            QStringLiteral("添加矿池"), [this](bool ok) { m_outcomes << ok; });
        return openDialog(QStringLiteral("poolAddDialog"));
    }

private Q_SLOTS:
    // Switches the interface to zh so the expected Chinese texts match, then sizes and shows the
    // parent window once for every test.
    void initTestCase()
    {
        Localization::instance().switchLanguage(QStringLiteral("zh"), false);
        m_window.resize(1280, 900);
        m_window.show();
    }
    // Clears both recordings and DialogHelper's static state, which holds selectCustomer and the
    // pool texts. Without this, a pick or a typed text left by one test could reach the next
    // test's form.
    void init()
    {
        m_results.clear();
        m_outcomes.clear();
        DialogHelper::resetState();
    }
    // Cancels every dialog still open, looping while one remains, so a test that stops midway
    // leaves no form for the next test's openDialog to find.
    void cleanup()
    {
        closeToasts();
        while (DialogFrame *open = openDialog(QStringLiteral("poolAddDialog")))
            click(open->cancelButton());
        while (DialogFrame *open = openDialog(QStringLiteral("poolEditDialog")))
            click(open->cancelButton());
    }

    void layout();
    void checks_data();
    void checks();
    void customerChoice();
    void waysOut_data();
    void waysOut();
    void editForm_data();
    void editForm();
};

// The add form as it first opens: fixed size, title, ten empty boxes, three example hints and a
// customer box with nothing chosen.
void TestPoolDialogs::layout()
{
    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(402, 463));
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("添加矿池"));
    // Eleven fields in one scrolling column, the text boxes 314 × 28 with their hint.
    QVERIFY(dialog->findChild<QScrollArea *>(QStringLiteral("poolFormScroll")));
    for (int n = 0; n < fieldNames.size(); ++n) {
        QLineEdit *edit = field(dialog, n);
        QVERIFY2(edit, qPrintable(fieldNames.at(n)));
        QCOMPARE(edit->size(), QSize(314, 28));
        QCOMPARE(edit->placeholderText(), QStringLiteral("请输入内容"));
        QVERIFY(edit->text().isEmpty());
    }
    // Adds one for each label that both starts with the example stratum prefix and ends in :3333.
    // Each pool block carries one such hint, so three are expected.
    int hints = 0;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        hints += label->text().startsWith(QStringLiteral("例如：stratum+tcp://")) && label->text().endsWith(":3333");
    QCOMPARE(hints, 3);
    QCOMPARE(customerCombo(dialog)->count(), 2);
    // Index -1 means nothing is chosen, so the box shows its placeholder, checked on the next
    // line.
    QCOMPARE(customerCombo(dialog)->currentIndex(), -1);
    QCOMPARE(customerCombo(dialog)->placeholderText(), QStringLiteral("请选择"));
    // The popup list is kept at least 270 wide, whatever the customer names are.
    QCOMPARE(customerCombo(dialog)->view()->minimumWidth(), 270);
}

// Each row gives texts typed by field index, as fill types them, and the expected error toast
// text.
void TestPoolDialogs::checks_data()
{
    QTest::addColumn<QStringList>("texts");
    // The error shown, or empty when the form is handed over.
    QTest::addColumn<QString>("refusal");

    const QString a1 = QStringLiteral("stratum+tcp://btc.pool.example.com:3333");
    // With nothing typed, Ok is refused with this text.
    QTest::newRow("empty") << QStringList() << QStringLiteral("未选择");
    // A name that is a single space counts as filled: the form is handed over, with the space as
    // the name.
    QTest::newRow("name of a space") << QStringList{QStringLiteral(" "), a1, QStringLiteral("w1"), tideLink}
                                     << QString();
    // Pool 1 without its link is refused with the same text as an empty form, not with a pool 1
    // message.
    QTest::newRow("no observer link") << QStringList{QStringLiteral("p"), a1, QStringLiteral("w1")}
                                      << QStringLiteral("未选择");
    // The link is matched without regard to letter case.
    QTest::newRow("link in capitals") << QStringList{QStringLiteral("p"), a1, QStringLiteral("w1"),
                                                     QStringLiteral("https://F2Pool.example/x")}
                                      << QString();
    // A service named in the address does not rescue a link to some other host: the link alone is
    // judged, and it is refused as pool 1's.
    QTest::newRow("address names the service, link does not")
        << QStringList{QStringLiteral("p"), QStringLiteral("stratum+tcp://btc.f2pool.example:3333"),
                       QStringLiteral("w1"), QStringLiteral("https://observer.other.example/x")}
        << QStringLiteral("矿池1观察者链接错误");
    // Pool 2 gets only a worker, since {} leaves its address blank, so pool 2 counts as half
    // filled.
    QTest::newRow("pool 2 worker only") << QStringList{QStringLiteral("p"), a1, QStringLiteral("w1"), tideLink, {},
                                                       QStringLiteral("w2")}
                                        << QStringLiteral("矿池2未填完");
    // Pool 2 is complete but its link is refused, so the link is checked for every filled pool and
    // not only pool 1.
    QTest::newRow("pool 2 unknown link") << QStringList{QStringLiteral("p"),
                                                        a1,
                                                        QStringLiteral("w1"),
                                                        tideLink,
                                                        a1,
                                                        QStringLiteral("w2"),
                                                        QStringLiteral("https://x.example")}
                                         << QStringLiteral("矿池2观察者链接错误");
    // An empty pool 2 in front of a complete pool 3 is allowed: each extra pool is judged on its
    // own.
    QTest::newRow("pool 2 empty, pool 3 complete")
        << QStringList{QStringLiteral("p"),  a1,      QStringLiteral("w1"), tideLink, {}, {}, {}, a1,
                       QStringLiteral("w3"), tideLink}
        << QString();
    // Pool 3 has only its address, so it is incomplete.
    QTest::newRow("pool 3 incomplete")
        << QStringList{QStringLiteral("p"), a1, QStringLiteral("w1"), tideLink, {}, {}, {}, a1}
        << QStringLiteral("矿池3未填完");
    QTest::newRow("pool 3 unknown link") << QStringList{QStringLiteral("p"),
                                                        a1,
                                                        QStringLiteral("w1"),
                                                        tideLink,
                                                        {},
                                                        {},
                                                        {},
                                                        a1,
                                                        QStringLiteral("w3"),
                                                        QStringLiteral("https://x.example")}
                                         << QStringLiteral("矿池3观察者链接错误");
    // The name is missing and pool 2 is half filled. Only the first of these errors, the name's,
    // is shown.
    QTest::newRow("first failing check wins")
        << QStringList{{}, a1, QStringLiteral("w1"), tideLink, {}, QStringLiteral("w2")} << QStringLiteral("未选择");
}

// A refused Ok leaves the same frame open with every text kept and nothing recorded. An accepted
// Ok closes the form and records exactly one result and one true outcome.
void TestPoolDialogs::checks()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, refusal);

    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    fill(dialog, texts);
    click(dialog->okButton());
    if (!refusal.isEmpty()) {
        QCOMPARE(lastToast(), refusal);
        // Refusals are shown as error toasts, not as plain notices.
        QCOMPARE(InfoToast::shownToasts().last()->kind(), InfoToast::Kind::Error);
        // Open with everything typed; nothing handed over.
        QCOMPARE(openDialog(QStringLiteral("poolAddDialog")), dialog);
        // A {} entry compares equal to the empty box that fill left untouched.
        for (int n = 0; n < texts.size(); ++n)
            QCOMPARE(field(dialog, n)->text(), texts.at(n));
        QVERIFY(m_results.isEmpty());
        return;
    }
    // qWaitFor runs the event loop until the form is gone, or fails the test when it times out.
    QVERIFY(QTest::qWaitFor([&] { return !openDialog(QStringLiteral("poolAddDialog")); }));
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_outcomes, QList<bool>{true});
    const QVariantMap &result = m_results.first();
    // Eleven keys: the ten texts plus customer_id, which is present even when no customer is
    // chosen.
    QCOMPARE(result.size(), 11);
    for (int n = 0; n < resultKeys.size(); ++n)
        QCOMPARE(result.value(resultKeys.at(n)).toString(), texts.value(n));
    // With no customer chosen, customer_id is an empty string rather than missing or zero.
    QCOMPARE(result.value(QStringLiteral("customer_id")).toString(), QString());
}

void TestPoolDialogs::customerChoice()
{
    // A picked customer goes back by its id; it can be changed, not undone.
    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    // Picks id 4, then id 12. selectCustomer holds only the last pick, so 12 is expected.
    choose(customerCombo(dialog), 0);
    choose(customerCombo(dialog), 1);
    QCOMPARE(DialogHelper::selectCustomer->id, 12);
    // Address "a" is no stratum address and still passes, so the checks do not look at the
    // address's form.
    fill(dialog, {QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("w"), tideLink});
    click(dialog->okButton());
    // The result is already recorded when click returns, so no wait is needed here.
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_results.first().value(QStringLiteral("customer_id")).toString(), QStringLiteral("12"));
    // Handing the form over clears the chosen customer.
    QVERIFY(!DialogHelper::selectCustomer);

    // No customers: one blank item, chosen, that chooses nothing.
    dialog = openAdd({});
    QVERIFY(dialog);
    QComboBox *combo = customerCombo(dialog);
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentIndex(), 0);
    // The filler item's text is 65 spaces.
    QCOMPARE(combo->itemText(0), QString(65, QLatin1Char(' ')));
    // Choosing the filler item sets no customer, so the result below carries an empty customer_id.
    choose(combo, 0);
    QVERIFY(!DialogHelper::selectCustomer);
    fill(dialog, {QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("w"), tideLink});
    click(dialog->okButton());
    QCOMPARE(m_results.size(), 2);
    QCOMPARE(m_results.last().value(QStringLiteral("customer_id")).toString(), QString());
}

// Every way an operator can leave the add form, ending with Ok on a fully filled form.
void TestPoolDialogs::waysOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel") << QStringLiteral("cancel");
    QTest::newRow("close icon") << QStringLiteral("close");
    QTest::newRow("escape") << QStringLiteral("escape");
    QTest::newRow("ok") << QStringLiteral("ok");
}

// Each way closes the form and records exactly one outcome, true only for Ok. Any way out also
// clears DialogHelper's customer and texts, so the next add or edit form starts empty.
void TestPoolDialogs::waysOut()
{
    QFETCH(QString, way);
    // All three pools filled, so every member of the static state had a value to clear.
    const QStringList texts{QStringLiteral("p"),
                            QStringLiteral("a1"),
                            QStringLiteral("w1"),
                            tideLink,
                            QStringLiteral("a2"),
                            QStringLiteral("w2"),
                            tideLink,
                            QStringLiteral("a3"),
                            QStringLiteral("w3"),
                            tideLink};
    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    fill(dialog, texts);
    // A customer is picked so that the cleared selectCustomer below proves the reset.
    choose(customerCombo(dialog), 1);
    if (way == QLatin1String("cancel"))
        click(dialog->cancelButton());
    else if (way == QLatin1String("close"))
        click(dialog->closeButton());
    else if (way == QLatin1String("escape"))
        QTest::keyClick(field(dialog, 0), Qt::Key_Escape);
    else
        click(dialog->okButton());
    QVERIFY(QTest::qWaitFor([&] { return !openDialog(QStringLiteral("poolAddDialog")); }));
    // Only Ok hands a result over; the other three ways record none.
    QCOMPARE(m_results.size(), way == QLatin1String("ok") ? 1 : 0);
    QCOMPARE(m_outcomes, QList<bool>{way == QLatin1String("ok")});
    QVERIFY(!DialogHelper::selectCustomer);
    // A sample of the static pool texts: the name, pool 1's address, pool 2's worker and pool 3's
    // link.
    for (const QString *text : {&DialogHelper::poolName, &DialogHelper::poolAddress1, &DialogHelper::poolAccount2,
                                &DialogHelper::poolObserver3})
        QVERIFY(text->isEmpty());

    // Either form opens empty next, and hands nothing typed before over.
    dialog = openAdd();
    QVERIFY(dialog);
    for (int n = 0; n < fieldNames.size(); ++n)
        QVERIFY(field(dialog, n)->text().isEmpty());
    QCOMPARE(customerCombo(dialog)->currentIndex(), -1);
    // Ok on the fresh form is refused with the empty-form text, so nothing typed earlier reached
    // it.
    click(dialog->okButton());
    QCOMPARE(lastToast(), QStringLiteral("未选择"));
    click(dialog->cancelButton());
    // An edit form with stored customer "0", empty texts and no result callback, opened only to
    // see what it starts with.
    DialogHelper::showPoolEditDialog(&m_window, QStringLiteral("0"), someCustomers(), QStringLiteral("n"), {}, {}, {},
                                     {}, {}, {}, {}, {}, {}, {});
    dialog = openDialog(QStringLiteral("poolEditDialog"));
    QVERIFY(dialog);
    // A stored id of "0" shows no customer chosen.
    QCOMPARE(customerCombo(dialog)->currentIndex(), -1);
    QCOMPARE(field(dialog, 1)->text(), QString());
}

// Rows pair a stored customer id with an optional pick, the index the box should start at, and the
// customer_id expected in the result.
void TestPoolDialogs::editForm_data()
{
    QTest::addColumn<QString>("storedId");
    // Index picked in the drop-down, -1 for none.
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<QString>("sentId");

    // Stored id 12 matches index 1 of someCustomers, so the box starts there and 12 is sent back.
    QTest::newRow("stored customer offered") << QStringLiteral("12") << -1 << 1 << QStringLiteral("12");
    // Picking index 0 replaces the stored 12 with id 4.
    QTest::newRow("stored customer changed") << QStringLiteral("12") << 0 << 1 << QStringLiteral("4");
    // Not offered (a stale or failed customer load): kept unless one is picked.
    QTest::newRow("stored customer not offered") << QStringLiteral("7") << -1 << -1 << QStringLiteral("7");
    QTest::newRow("not offered, then picked") << QStringLiteral("7") << 0 << -1 << QStringLiteral("4");
    // "0" is treated as no customer: nothing is shown and customer_id comes back empty.
    QTest::newRow("no customer") << QStringLiteral("0") << -1 << -1 << QString();
}

// Opens the edit form with stored texts, checks each box and the customer box, then appends to one
// box and checks what Ok hands over.
void TestPoolDialogs::editForm()
{
    QFETCH(QString, storedId);
    QFETCH(int, pick);
    QFETCH(int, shownIndex);
    QFETCH(QString, sentId);

    // Stored pool texts, handed in worker, address, link per pool.
    const QString link2 = QStringLiteral("https://www.f2pool.example/u/2");
    DialogHelper::showPoolEditDialog(&m_window, storedId, someCustomers(), QStringLiteral("hill-07"),
                                     [this](const QVariantMap &result) { m_results << result; }, QStringLiteral("w1"),
                                     QStringLiteral("a1"), tideLink, QStringLiteral("w2"), QStringLiteral("a2"), link2,
                                     {}, {}, {});
    DialogFrame *dialog = openDialog(QStringLiteral("poolEditDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("编辑矿池"));
    // The boxes in field order (address, worker, link), so pools 1 and 2 read in a different order
    // from the arguments above.
    const QStringList shown{QStringLiteral("hill-07"),
                            QStringLiteral("a1"),
                            QStringLiteral("w1"),
                            tideLink,
                            QStringLiteral("a2"),
                            QStringLiteral("w2"),
                            link2,
                            {},
                            {},
                            {}};
    for (int n = 0; n < fieldNames.size(); ++n)
        QCOMPARE(field(dialog, n)->text(), shown.at(n));
    QCOMPARE(customerCombo(dialog)->currentIndex(), shownIndex);
    // The edit form keeps its pool texts to itself.
    QVERIFY(DialogHelper::poolAddress1.isEmpty());
    QCOMPARE(DialogHelper::poolName, QStringLiteral("hill-07"));

    if (pick >= 0)
        choose(customerCombo(dialog), pick);
    // Typing appends to the stored text, so pool 2's worker "w2" goes out as "w2x".
    type(field(dialog, 5), QStringLiteral("x"));
    click(dialog->okButton());
    QVERIFY(QTest::qWaitFor([&] { return !openDialog(QStringLiteral("poolEditDialog")); }));
    QCOMPARE(m_results.size(), 1);
    const QVariantMap &result = m_results.first();
    // Follows the row's case: stored, picked, or empty for "0".
    QCOMPARE(result.value(QStringLiteral("customer_id")).toString(), sentId);
    QCOMPARE(result.value(QStringLiteral("pool2_account")).toString(), QStringLiteral("w2x"));
    QCOMPARE(result.value(QStringLiteral("pool1_observer")).toString(), tideLink);
    // Pool 3 was stored empty and still comes back as an empty string.
    QCOMPARE(result.value(QStringLiteral("pool3_address")).toString(), QString());
}

QTEST_MAIN(TestPoolDialogs)
#include "tst_pool_dialogs.moc"
