// The customer tab of the pool page in the console: the add button and a row's edit icon open the
// customer dialog in their mode, and what it hands over reaches the back end as sent, with the
// toast and the reload, or the back end's refusal.
#include "customer_dialog_driver.h"

#include "console_fixture.h"
#include "grid_driver.h"
#include "pages/pools/mpool_config_page.h"
#include "pages/pools/mpool_config_page_state.h"
#include "pool_data.h"
#include "tv_items_view/tv_items_view.h"
#include "widgets/pill_button.h"
#include "widgets/segmented_control.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace CustomerDriver;
using json = nlohmann::ordered_json;

// A console fixture combined with the grid driver, which takes the fixture type as its template
// argument. The static helpers reach the page through the open console.
class CustomerPageFixture : public ConsoleFixture, public GridDriver<CustomerPageFixture>
{
public:
    // 23 customers, among them the odd ones an operator meets.
    static constexpr int siteId = 102;

    CustomerPageFixture()
    {
        // Token and site are stored before any page opens, so requests go to site 102 and every
        // path ends in that id.
        storeToken();
        storeSite(siteId);
    }

    // The page from the left menu on its customer tab, the first page and the models in.
    MPoolConfigPage *open()
    {
        // Three waits in turn: the page opens, its first load settles, then the tab button keyed
        // "1" switches to customers. Any failed wait returns nullptr, so the caller's QVERIFY
        // fails.
        if (!ConsoleFixture::openPage<MPoolConfigPage>(QStringLiteral("leftMenu_mpoolconfig")))
            return nullptr;
        if (!waitFor([this] { return state() && state()->page() > 1 && settled(); }))
            return nullptr;
        QTest::mouseClick(page()->tabs()->segmentButton(QStringLiteral("1")), Qt::LeftButton);
        // Ready means the grid exists, the tab index is 1, nothing is loading or delayed, all five
        // models are in (the dialog's model combo uses them), and the viewport is over 300 pixels
        // tall so rows can be clicked.
        if (!waitFor([this] {
                return page()->grid() && state()->tabIndex == 1 && state()->page() > 1 && settled() &&
                       state()->minerModels.size() == 5 && page()->grid()->body()->viewport()->height() > 300;
            }))
            return nullptr;
        return page();
    }
    static MPoolConfigPage *page() { return content<MPoolConfigPage>(); }
    // Null while the page is not open; the first wait in open() calls this before the page exists.
    static MPoolConfigPageState *state() { return page() ? page()->state() : nullptr; }
    // Settled means no load is under way and the simulated server holds no delayed reply.
    bool settled() { return !state()->isLoading() && server().pendingDelayed() == 0; }

    // For example, "customer/add" becomes "customer/add/102".
    QString path(const char *p) const { return QStringLiteral("%1/%2").arg(QString::fromLatin1(p)).arg(siteId); }
    // One body per list request, so a growth of one means one reload.
    QStringList customerLists() { return bodies(path("customer/list/page")); }
    const json *stored(qint64 id)
    {
        // Looks the customer up in the simulated server's data; nullptr when the id is not there.
        for (const json &c : server().data().pools().customers(siteId)) {
            if (c["id"] == id)
                return &c;
        }
        return nullptr;
    }

    static int rowOf(qint64 id)
    {
        // Index of the grid row with that id, or -1.
        for (int i = 0; i < state()->rowList()->size(); ++i) {
            if (state()->rowList()->at(i)->id == id)
                return i;
        }
        return -1;
    }
    // Clicks the edit icon of the customer with that id.
    static void clickEdit(qint64 id)
    {
        const int row = rowOf(id);
        // A failed QVERIFY returns from clickEdit only, so the caller's wait for a dialog then
        // fails as well.
        QVERIFY(row >= 0 && column(actionColumn) >= 0);
        // The action column may stand right of the view.
        page()->grid()->horizontalBar()->setValue(page()->grid()->horizontalBar()->maximum());
        QVERIFY(actionInView(row, 0));
        clickAction(row, 0);
    }
    static DialogFrame *waitForDialog()
    {
        DialogFrame *dialog = nullptr;
        (void)waitFor([&] { return (dialog = openDialog()) != nullptr; });
        return dialog;
    }
};

class TestCustomerPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Each test builds its own fixture; toasts and the dialog helper's shared state are
        // cleared between tests.
        closeToasts();
        DialogHelper::resetState();
    }

    void addFromButton_data();
    void addFromButton();
    void editFromIcon();
    void emptyNameStillEdits();
    void failedRowsOpenNothing();
    void twoClicksOneDialog();
    void wheelScrollsTheFormAndChangesNoChoice();
};

void TestCustomerPage::addFromButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    QTest::newRow("accepted") << QStringLiteral("Polar Hash") << QString();
    // Blanks pass the dialog and are sent as typed; the back end refuses them.
    QTest::newRow("refused") << QStringLiteral("  ") << QStringLiteral("请填写客户名称");
}

void TestCustomerPage::addFromButton()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    CustomerPageFixture f;
    MPoolConfigPage *page = f.open();
    QVERIFY(page);
    // Counted first, so the check can demand growth by exactly one, or by none.
    const size_t before = f.server().data().pools().customers(CustomerPageFixture::siteId).size();
    QTest::mouseClick(page->customerAddButton(), Qt::LeftButton);
    DialogFrame *dialog = CustomerPageFixture::waitForDialog();
    QVERIFY(dialog);
    // Add mode, whatever the dialog held before.
    QCOMPARE(field(dialog, "customerNameField")->text(), QString());
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 1);
    // All five models are on offer.
    QCOMPARE(part<QComboBox>(dialog, "hostedModel1")->count(), 5);

    fillHead(dialog, name, QStringLiteral("0.05"));
    type(field(dialog, "contactName1"), QStringLiteral("Ana"));
    type(field(dialog, "contactEmail1"), QStringLiteral("ana@polar.example"));
    // Model index 2 with hashrate index 1 yields Z21 Hydro at 335 TH/s in the body.
    choose(part<QComboBox>(dialog, "hostedModel1"), 2);
    choose(part<QComboBox>(dialog, "hostedHashrate1"), 1);
    type(field(dialog, "hostedCount1"), QStringLiteral("12"));
    closeToasts();
    click(dialog->okButton());

    const QString addPath = f.path("customer/add");
    // Waits for the add request and its toast; the dialog is gone in either case.
    QVERIFY(waitFor([&] { return f.requestCount(addPath) == 1 && !toastTitles().isEmpty(); }));
    QVERIFY(!openDialog());
    // The name goes out exactly as typed, blanks included.
    QCOMPARE(f.bodies(addPath),
             QStringList{QStringLiteral(R"({"name":"%1","elec_price":0.05,"currency":"USD/kWh",)"
                                        R"("contact_person":[{"name":"Ana","email":"ana@polar.example"}],)"
                                        R"("hosted_info":[{"miner_type":"Z21 Hydro","hashrate":335,"rate_unit":"TH/s",)"
                                        R"("currency":"BTC","hosted_count":12}]})")
                             .arg(name)});
    InfoToast *toast = InfoToast::shownToasts().last();
    if (refusal.isEmpty()) {
        QCOMPARE(toast->title(), QStringLiteral("添加成功!"));
        QCOMPARE(toast->kind(), InfoToast::Kind::Success);
        QCOMPARE(toast->displayDuration(), 1500);
        // The reload asks for page 1 again at 20 per page, making two list requests in all.
        QVERIFY(waitFor([&] { return f.customerLists().size() == 2 && f.settled(); }));
        QCOMPARE(f.customerLists().last(), QStringLiteral(R"({"page":1,"page_size":20})"));
        QCOMPARE(f.server().data().pools().customers(CustomerPageFixture::siteId).size(), before + 1);
    } else {
        QCOMPARE(toast->title(), refusal);
        QCOMPARE(toast->kind(), InfoToast::Kind::Error);
        // A short wait in which a reload would have shown up; none follows a refusal.
        QTest::qWait(50);
        QCOMPARE(f.customerLists().size(), 1);
        QCOMPARE(f.server().data().pools().customers(CustomerPageFixture::siteId).size(), before);
    }
}

void TestCustomerPage::editFromIcon()
{
    CustomerPageFixture f;
    QVERIFY(f.open());
    // Customer 7 hosts a model the list no longer offers.
    CustomerPageFixture::clickEdit(7);
    DialogFrame *dialog = CustomerPageFixture::waitForDialog();
    QVERIFY(dialog);
    // The dialog is filled from one detail request for that id.
    QCOMPARE(f.requestCount(f.path("customer/list/info") + QStringLiteral("/7")), 1);
    QCOMPARE(field(dialog, "customerNameField")->text(), QStringLiteral("Hosting client 7"));
    QCOMPARE(field(dialog, "customerPriceField")->text(), QStringLiteral("0.048"));
    QCOMPARE(comboText(part<QComboBox>(dialog, "customerUnitCombo")), QStringLiteral("USD/kWh"));
    QCOMPARE(field(dialog, "contactEmail1")->text(), QStringLiteral("ops7@client.example"));
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 2);
    QCOMPARE(comboText(part<QComboBox>(dialog, "hostedModel2")), QStringLiteral("Z15 Legacy"));
    // Row 2 holds 64, so row 1 held 13: 13 + 64 = 77.
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(77)"));

    type(field(dialog, "hostedCount1"), QStringLiteral("20"));
    closeToasts();
    // Bringing the action column in view reached the grid's right edge, which asked for page 2.
    QVERIFY(waitFor([&] { return f.settled(); }));
    // Lists are counted only after the page-2 load settles, so the reload after Ok adds exactly
    // one.
    const qsizetype lists = f.customerLists().size();
    click(dialog->okButton());
    const QString updatePath = f.path("customer/update") + QStringLiteral("/7");
    QVERIFY(waitFor([&] { return f.requestCount(updatePath) == 1 && !toastTitles().isEmpty(); }));
    // The retired row goes out with its members in the dialog's order, and the update body ends
    // with the customer's id.
    QCOMPARE(f.bodies(updatePath),
             QStringList{QStringLiteral(
                 R"({"name":"Hosting client 7","elec_price":0.048,"currency":"USD/kWh",)"
                 R"("contact_person":[{"name":"Client 7 ops","email":"ops7@client.example"}],"hosted_info":[)"
                 R"({"miner_type":"Z19 XP","hashrate":141,"rate_unit":"TH/s","currency":"BTC","hosted_count":20},)"
                 R"({"miner_type":"Z15 Legacy","hashrate":90,"rate_unit":"TH/s","currency":"BTC","hosted_count":64}],)"
                 R"("id":7})")});
    QCOMPARE(toastTitles().last(), QStringLiteral("修改成功!"));
    QVERIFY(waitFor([&] { return f.customerLists().size() == lists + 1 && f.settled(); }));
    QCOMPARE(f.customerLists().last(), QStringLiteral(R"({"page":1,"page_size":20})"));
    // The retired model's miners are still hosted.
    QCOMPARE(f.stored(7)->at("hosted_count").get<qint64>(), 84);
    QCOMPARE(f.stored(7)->at("hosted_info").size(), size_t(2));
}

void TestCustomerPage::emptyNameStillEdits()
{
    CustomerPageFixture f;
    QVERIFY(f.open());
    // Customer 4 has no name: its edit icon still edits it, with its contacts and rows.
    CustomerPageFixture::clickEdit(4);
    DialogFrame *dialog = CustomerPageFixture::waitForDialog();
    QVERIFY(dialog);
    QCOMPARE(field(dialog, "customerNameField")->text(), QString());
    QCOMPARE(field(dialog, "contactName1")->text(), QStringLiteral("Client 4 ops"));
    QCOMPARE(field(dialog, "hostedCount1")->text(), QStringLiteral("10"));
    closeToasts();
    click(dialog->okButton());
    // The empty name is refused with the not-selected title, and the dialog stays open for a
    // second Ok.
    QCOMPARE(toastTitles(), QStringList{QStringLiteral("未选择")});
    type(field(dialog, "customerNameField"), QStringLiteral("Named at last"));
    click(dialog->okButton());
    const QString updatePath = f.path("customer/update") + QStringLiteral("/4");
    QVERIFY(waitFor([&] { return f.requestCount(updatePath) == 1; }));
    // An unnamed customer is updated, never added.
    QCOMPARE(f.requestCount(f.path("customer/add")), 0);
    QVERIFY(waitFor([&] { return f.stored(4)->at("name") == "Named at last"; }));
    QCOMPARE(f.stored(4)->at("contact_person").size(), size_t(1));
}

void TestCustomerPage::failedRowsOpenNothing()
{
    CustomerPageFixture f;
    QVERIFY(f.open());
    // Only the next detail request fails, with a server error.
    f.server().failNext(QStringLiteral("customer/list/info/.*"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    CustomerPageFixture::clickEdit(2);
    // Answered and handled by the console, not only sent by the back end.
    QVERIFY(waitFor(
        [&] { return f.requestCount(f.path("customer/list/info") + QStringLiteral("/2")) == 1 && answered(); }));
    // Time in which a dialog or toast would have appeared.
    QTest::qWait(100);
    QVERIFY(!openDialog());
    QVERIFY(InfoToast::shownToasts().isEmpty());
    // The next click opens it.
    CustomerPageFixture::clickEdit(2);
    QVERIFY(CustomerPageFixture::waitForDialog());
    // Customer 2 fills all three contact lines.
    QCOMPARE(shownLines(CustomerPageFixture::waitForDialog(), "contactLine", 3), 3);
}

void TestCustomerPage::twoClicksOneDialog()
{
    CustomerPageFixture f;
    QVERIFY(f.open());
    // The next two detail replies are each held back by 150 ms, so both clicks are pending at
    // once.
    f.server().failNext(QStringLiteral("customer/list/info/.*"), 2, sim::Failure::delay(150));
    CustomerPageFixture::clickEdit(1);
    CustomerPageFixture::clickEdit(2);
    // Both replies handled by the console: the back end having sent them says nothing of when the
    // console has read them, which on a busy machine is later than the wait below.
    QVERIFY(
        waitFor([&] { return f.settled() && f.requestCount(f.path("customer/list/info") + "/2") == 1 && answered(); }));
    QTest::qWait(50);
    int open = 0;
    // Counts the visible top-level widgets named poolCustomerDialog; two replies must still leave
    // only one.
    for (QWidget *w : QApplication::topLevelWidgets())
        open += w->objectName() == QLatin1String("poolCustomerDialog") && w->isVisible();
    QCOMPARE(open, 1);
    QCOMPARE(field(openDialog(), "customerNameField")->text(), QStringLiteral("Hashpower Ltd"));
}

void TestCustomerPage::wheelScrollsTheFormAndChangesNoChoice()
{
    CustomerPageFixture f;
    QVERIFY(f.open());
    // Customer 6 hosts twelve rows, more than the form shows at once.
    const json stored = f.stored(6)->at("hosted_info");
    CustomerPageFixture::clickEdit(6);
    DialogFrame *dialog = CustomerPageFixture::waitForDialog();
    QVERIFY(dialog);
    // Ten of the twelve rows are shown.
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 10);
    QScrollBar *form = part<QScrollArea>(dialog, "customerForm")->verticalScrollBar();
    QCOMPARE(form->value(), 0);

    // The operator scrolls the form with the pointer resting on the drop-downs as they pass.
    QStringList shown;
    // The unit combo first, then each row's model and hashrate combos: 1 + 2 × 10 = 21 combos,
    // with index 2 being row 1's hashrate.
    QList<QComboBox *> combos{part<QComboBox>(dialog, "customerUnitCombo")};
    for (int row = 1; row <= 10; ++row)
        combos << part<QComboBox>(dialog, QStringLiteral("hostedModel%1").arg(row))
               << part<QComboBox>(dialog, QStringLiteral("hostedHashrate%1").arg(row));
    for (QComboBox *combo : std::as_const(combos))
        shown << comboText(combo);
    QCOMPARE(shown.at(2), QStringLiteral("200 TH/s"));
    int scrolled = form->value();
    // One wheel notch over each combo in turn must move the form further down, unless it is
    // already at the bottom.
    for (QComboBox *combo : std::as_const(combos)) {
        turnWheel(combo, 1);
        QVERIFY2(form->value() > scrolled || form->value() == form->maximum(), qPrintable(combo->objectName()));
        scrolled = form->value();
    }
    QVERIFY(form->value() > 0);
    QStringList after;
    for (QComboBox *combo : std::as_const(combos))
        after << comboText(combo);
    // No combo changed its choice under the wheel, and no toast was raised.
    QCOMPARE(after, shown);
    QVERIFY(toastTitles().isEmpty());

    QVERIFY(waitFor([&] { return f.settled(); }));
    click(dialog->okButton());
    const QString updatePath = f.path("customer/update") + QStringLiteral("/6");
    QVERIFY(waitFor([&] { return f.requestCount(updatePath) == 1; }));
    // hosted_info goes out exactly as stored, including the two rows never shown, and the currency
    // is unchanged.
    const json sent = json::parse(f.bodies(updatePath).constFirst().toStdString());
    QCOMPARE(QString::fromStdString(sent.at("hosted_info").dump()), QString::fromStdString(stored.dump()));
    QCOMPARE(QString::fromStdString(sent.at("currency").dump()), QStringLiteral(R"("USD/kWh")"));
}

QTEST_MAIN(TestCustomerPage)
#include "tst_customer_page.moc"
