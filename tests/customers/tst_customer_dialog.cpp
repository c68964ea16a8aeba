// The customer dialog over a window of its own: opening in both modes, the price and count fields,
// contacts and hosted rows with their add, delete and refill, Ok's checks and the body it hands
// over as text, and every way out.

#include "customer_dialog_driver.h"

#include "app/localization.h"
#include "pool_data.h"
#include "pages/pools/dialog_pool_helper.h"
#include "test_pictures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <memory>
#include <optional>

using namespace CustomerDriver;
using nlohmann::ordered_json;

namespace {

// Turns each model JSON of the simulated pool data into an entity; the dereference takes for
// granted that every entry parses. The list's order fixes the combo indexes the tests pick. The
// expected bodies show index 0 as Z19 Pro, 1 as Z19 XP, 2 as Z21 Hydro and 4 as L7 Scrypt.
QList<MinerModerEntity> simModels()
{
    QList<MinerModerEntity> out;
    for (const auto &m : sim::PoolData::models())
        out << *MinerModerEntity::fromJson(m);
    return out;
}

// Builds one hosted_info item with TH/s and BTC fixed. Rate and count are JSON values, so a test
// can store whole numbers, fractions or strings. ordered_json keeps the members in the order
// written here, and the expected bodies spell them in that order.
ordered_json hosted(const char *model, const ordered_json &rate, const ordered_json &count)
{
    return ordered_json{
        {"miner_type", model}, {"hashrate", rate}, {"rate_unit", "TH/s"}, {"currency", "BTC"}, {"hosted_count", count}};
}

// A contact as the dialog receives it in edit mode; only name and email are set.
MPoolContactPerson person(const QString &name, const QString &email)
{
    MPoolContactPerson p;
    p.name = name;
    p.email = email;
    return p;
}

// Toast titles as they read while the language is zh, which init sets. notSelected follows a
// refused Ok, and notNumber follows a refused number field.
const QString notSelected = QStringLiteral("未选择");
const QString notNumber = QStringLiteral("请输入数值");

// One step on a new customer's first hosted row.
struct RowStep
{
    // Which part of row 1 a step works on. Model and Rate choose the combo item at index, and
    // Count types text into the count field. The member the kind does not use is ignored.
    enum Kind { Model, Rate, Count } kind;
    int index = 0;
    QString text;
};

} // namespace

// QTest::addColumn and QFETCH need the step list registered as a meta-type before it can serve as
// a column type.
Q_DECLARE_METATYPE(QList<RowStep>)

class TestCustomerDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addModeStartsEmpty();
    void editModeTakesOverTheStoredCustomer();
    void keptRowTurnsIntoAPickedModel();
    void keptRowGoesOutInWholeNumbers_data();
    void keptRowGoesOutInWholeNumbers();
    void moreRowsThanShown();

    void okChecks_data();
    void okChecks();
    void countField_data();
    void countField();
    void priceKeepsLastNumber();

    void contactsAddDeleteRefill();
    void hostedAddUpToNineDeleteRefill();

    void everyWayOutResets_data();
    void everyWayOutResets();

    void screenshots();

private:
    DialogFrame *openAdd();
    DialogFrame *openEdit(const QList<MPoolContactPerson> &contacts, const ordered_json &rows,
                          const QString &name = QStringLiteral("Hashpower Ltd"),
                          const QString &price = QStringLiteral("12.0"),
                          const QString &unit = QStringLiteral("USD/kWh"));
    // Clicks Ok; the body handed over as text, or nothing when Ok was refused.
    std::optional<std::string> ok(DialogFrame *dialog);

    // Parent handed to every dialog; it is made anew in init and destroyed in cleanup.
    std::unique_ptr<QWidget> m_window;
    // Every result the dialog passed to its result callback, in order; ok() reads the newest one's
    // "json" member.
    QList<ordered_json> m_results;
    // Every value passed to the closing callback: true after an accepted Ok and false after any
    // other way out.
    QList<bool> m_outcomes;
    // Built once per test object, so every test offers the same models in the same order.
    QList<MinerModerEntity> m_models = simModels();
};

void TestCustomerDialog::init()
{
    // The Chinese texts expected in titles, placeholders and toasts need this language set before
    // any dialog is built.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    // The helper keeps its fields as statics, read here as DialogPoolHelper::customerName and the
    // like, so they outlive a dialog. Resetting them keeps one test's values out of the next.
    DialogHelper::resetState();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1206, 720);
    m_window->show();
    // Dialogs open over this window and have to become active, so the window must be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_results.clear();
    m_outcomes.clear();
}

void TestCustomerDialog::cleanup()
{
    // Toasts left over would show up in the next test's toastTitles().
    closeToasts();
    m_window.reset();
    // Flushes deferred deletions now, so this test's widgets are gone before the next init builds
    // new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DialogFrame *TestCustomerDialog::openAdd()
{
    // Add mode passes no contacts, an empty row array and no name, price or unit. Both callbacks
    // append to the test's lists.
    DialogFrame *dialog = DialogPoolHelper::showPoolCustomerEditDialog(
        {}, m_window.get(), m_models, ordered_json::array(), [this](const ordered_json &r) { m_results << r; },
        DialogPoolHelper::CustomerMode::Add, {}, {}, {}, [this](bool confirmed) { m_outcomes << confirmed; });
    // A dialog that never becomes active comes back as nullptr, which the caller's QVERIFY then
    // reports.
    return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
}

DialogFrame *TestCustomerDialog::openEdit(const QList<MPoolContactPerson> &contacts, const ordered_json &rows,
                                          const QString &name, const QString &price, const QString &unit)
{
    // Edit mode hands in the stored contacts, rows and head fields, by default a customer named
    // Hashpower Ltd at 12.0 USD/kWh.
    DialogFrame *dialog = DialogPoolHelper::showPoolCustomerEditDialog(
        contacts, m_window.get(), m_models, rows, [this](const ordered_json &r) { m_results << r; },
        DialogPoolHelper::CustomerMode::Edit, name, price, unit, [this](bool confirmed) { m_outcomes << confirmed; });
    return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
}

std::optional<std::string> TestCustomerDialog::ok(DialogFrame *dialog)
{
    // Whether Ok was accepted is judged by the result callback: an unchanged result count after
    // the click means Ok was refused. Toasts are cleared first, so toastTitles() afterwards shows
    // only what this click raised.
    const qsizetype before = m_results.size();
    closeToasts();
    click(dialog->okButton());
    if (m_results.size() == before)
        return std::nullopt;
    // The body is the result's "json" member dumped compactly. That is why the expected strings
    // carry no spaces and keep ordered_json's member order.
    return m_results.last().at("json").dump();
}

void TestCustomerDialog::addModeStartsEmpty()
{
    // A dialog left by Ok with values must not leak them into the next new customer.
    DialogFrame *first = openEdit({person("A", "a@x")}, ordered_json::array({hosted("Z19 XP", 141, 5)}));
    QVERIFY(first);
    // Leaving this edit dialog by Ok is the path whose values must not carry over into add mode;
    // it also puts the first true into m_outcomes.
    QVERIFY(ok(first));

    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("编辑客户"));
    QCOMPARE(field(dialog, "customerNameField")->text(), QString());
    QCOMPARE(field(dialog, "customerPriceField")->text(), QString());
    QCOMPARE(comboText(part<QComboBox>(dialog, "customerUnitCombo")), QStringLiteral("请选择"));
    // The unit combo offers seven units and shows the placeholder text while none is chosen.
    QCOMPARE(part<QComboBox>(dialog, "customerUnitCombo")->count(), 7);
    // shownLines counts the visible lines up to the given maximum: three for contacts, ten for
    // hosted rows.
    QCOMPARE(shownLines(dialog, "contactLine", 3), 1);
    QCOMPARE(field(dialog, "contactName1")->text(), QString());
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 1);
    QCOMPARE(field(dialog, "hostedCount1")->text(), QString());
    // With no count entered the total label stays hidden. The hashrate combo appears only once a
    // model is chosen, as hostedAddUpToNineDeleteRefill checks.
    QVERIFY(!part<QLabel>(dialog, "hostedCountSum")->isVisible());
    QVERIFY(!icon(dialog, "contactDelete", 1)->isVisible());
    QVERIFY(icon(dialog, "contactAdd", 1)->isVisible());
    QVERIFY(!icon(dialog, "hostedDelete", 1)->isVisible());
    QVERIFY(!part<QComboBox>(dialog, "hostedHashrate1")->isVisible());

    // Only name, price and unit: one empty contact, no hosted row.
    fillHead(dialog, QStringLiteral("  "), QStringLiteral("12"));
    // A name of two blanks passes the dialog's check and is sent unchanged. The price "12" goes
    // out as 12.0. The one empty contact is sent, while the empty hosted row is left out.
    QCOMPARE(ok(dialog).value_or(""), std::string(R"({"name":"  ","elec_price":12.0,"currency":"USD/kWh",)"
                                                  R"("contact_person":[{"name":"","email":""}],"hosted_info":[]})"));
    // One true comes from the edit dialog above and one from this Ok.
    QCOMPARE(m_outcomes, (QList<bool>{true, true}));
    // After Ok the shared fields are back at their start: no name, and a single empty hosted
    // entry.
    QCOMPARE(DialogPoolHelper::customerName, QString());
    QCOMPARE(DialogPoolHelper::listHostedInfo.size(), 1);
}

void TestCustomerDialog::editModeTakesOverTheStoredCustomer()
{
    const QList<MPoolContactPerson> contacts = {person("王磊", "wl@x"), person("李娜", "ln@x"), person("赵强", "zq@x"),
                                                person("Four", "4@x")};
    // A known model, one the list no longer offers (with members in its own order), a count as text.
    const ordered_json rows = ordered_json::array({hosted("Z19 XP", 141, 120),
                                                   ordered_json{{"miner_type", "Z15 Legacy"},
                                                                {"hosted_count", 64},
                                                                {"hashrate", 28.5},
                                                                {"rate_unit", "TH/s"},
                                                                {"currency", "BTC"},
                                                                {"note", "old"}},
                                                   hosted("K9 Air", "200", "7")});
    DialogFrame *dialog =
        openEdit(contacts, rows, QStringLiteral("北辰算力"), QStringLiteral("0.38"), QStringLiteral("EUR/kWh"));
    QVERIFY(dialog);
    QCOMPARE(field(dialog, "customerNameField")->text(), QStringLiteral("北辰算力"));
    QCOMPARE(field(dialog, "customerPriceField")->text(), QStringLiteral("0.38"));
    // A unit outside the seven shows as it is stored.
    QCOMPARE(comboText(part<QComboBox>(dialog, "customerUnitCombo")), QStringLiteral("EUR/kWh"));

    // Three of four contacts, each line deletable, no add icon (the last entry is not shown).
    QCOMPARE(shownLines(dialog, "contactLine", 3), 3);
    QCOMPARE(field(dialog, "contactName3")->text(), QStringLiteral("赵强"));
    QCOMPARE(field(dialog, "contactEmail2")->text(), QStringLiteral("ln@x"));
    for (int line = 1; line <= 3; ++line) {
        QVERIFY(icon(dialog, "contactDelete", line)->isVisible());
        QVERIFY(!icon(dialog, "contactAdd", line)->isVisible());
    }

    QCOMPARE(shownLines(dialog, "hostedRow", 10), 3);
    // The total adds every row's count, including the one stored as text: 120 + 64 + 7 = 191.
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(191)"));
    QCOMPARE(comboText(part<QComboBox>(dialog, "hostedModel1")), QStringLiteral("Z19 XP"));
    QCOMPARE(comboText(part<QComboBox>(dialog, "hostedHashrate1")), QStringLiteral("141 TH/s"));
    QCOMPARE(part<QLabel>(dialog, "hostedCurrency1")->text(), QStringLiteral("BTC"));
    QCOMPARE(field(dialog, "hostedCount1")->text(), QStringLiteral("120"));
    // The retired model keeps its stored text and value, with nothing to pick.
    QCOMPARE(part<QComboBox>(dialog, "hostedModel2")->currentIndex(), -1);
    QCOMPARE(comboText(part<QComboBox>(dialog, "hostedModel2")), QStringLiteral("Z15 Legacy"));
    QCOMPARE(part<QComboBox>(dialog, "hostedHashrate2")->count(), 0);
    QCOMPARE(comboText(part<QComboBox>(dialog, "hostedHashrate2")), QStringLiteral("28.5 TH/s"));
    QCOMPARE(field(dialog, "hostedCount2")->text(), QStringLiteral("64"));
    // The count stored as the text "7" shows as 7 and goes out below as the number 7, as the
    // hashrate "200" goes out as 200. The retired row's 28.5 goes out as 28.
    QCOMPARE(field(dialog, "hostedCount3")->text(), QStringLiteral("7"));
    // Of the three rows, the add icon shows on the last one.
    QVERIFY(icon(dialog, "hostedAdd", 3)->isVisible());

    // Untouched: everything goes back, the retired row as it came (in whole numbers), the stored unit kept.
    QCOMPARE(
        ok(dialog).value_or(""),
        std::string(
            R"({"name":"北辰算力","elec_price":0.38,"currency":"EUR/kWh","contact_person":[)"
            R"({"name":"王磊","email":"wl@x"},{"name":"李娜","email":"ln@x"},{"name":"赵强","email":"zq@x"},)"
            R"({"name":"Four","email":"4@x"}],"hosted_info":[)"
            R"({"miner_type":"Z19 XP","hashrate":141,"rate_unit":"TH/s","currency":"BTC","hosted_count":120},)"
            R"({"miner_type":"Z15 Legacy","hosted_count":64,"hashrate":28,"rate_unit":"TH/s","currency":"BTC","note":"old"},)"
            R"({"miner_type":"K9 Air","hashrate":200,"rate_unit":"TH/s","currency":"BTC","hosted_count":7}]})"));
}

void TestCustomerDialog::keptRowTurnsIntoAPickedModel()
{
    DialogFrame *dialog = openEdit({}, ordered_json::array({hosted("Z15 Legacy", 28.5, "x")}));
    QVERIFY(dialog);
    // A kept row with an unreadable count goes back as it came; a new count replaces it.
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(0)"));
    type(field(dialog, "hostedCount1"), QStringLiteral("9"));
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(9)"));

    // Picking a model makes it an ordinary row: the stored hashrate stays until another is picked.
    choose(part<QComboBox>(dialog, "hostedModel1"), 4);
    // Model index 4 is L7 Scrypt, whose currency LTC replaces BTC. Its hashrate list has two
    // entries, yet the row still shows the stored 28.5, now in that model's unit GH/s.
    QCOMPARE(part<QLabel>(dialog, "hostedCurrency1")->text(), QStringLiteral("LTC"));
    QCOMPARE(part<QComboBox>(dialog, "hostedHashrate1")->count(), 2);
    QCOMPARE(comboText(part<QComboBox>(dialog, "hostedHashrate1")), QStringLiteral("28.5 GH/s"));
    // The default edit head with no contacts given, which still sends one empty contact.
    const std::string head = R"({"name":"Hashpower Ltd","elec_price":12.0,"currency":"USD/kWh",)"
                             R"("contact_person":[{"name":"","email":""}],"hosted_info":[)";
    // The body takes the chosen model's name, unit and currency and the typed count 9. The
    // hashrate 28.5 keeps its fraction, because the row is no longer a kept one.
    const std::optional<std::string> first = ok(dialog);
    QCOMPARE(
        first.value_or(""),
        head + R"({"miner_type":"L7 Scrypt","hashrate":28.5,"rate_unit":"GH/s","currency":"LTC","hosted_count":9}]})");
}

void TestCustomerDialog::keptRowGoesOutInWholeNumbers_data()
{
    // The stored hashrate and count as JSON, and the item the row goes back as.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("item");
    const QString item = QStringLiteral(
        R"({"miner_type":"Z15 Legacy","hashrate":%1,"rate_unit":"TH/s","currency":"BTC","hosted_count":%2})");
    // Traced: the hashrate text "90" goes out as 90, the fraction 28.5 as 28, and the count text
    // "64" as 64. A hashrate or count that reads as no number goes out as 1.
    QTest::newRow("hashrate as text") << R"("90")"
                                      << "64" << item.arg("90", "64");
    QTest::newRow("fractional hashrate, count as text") << "28.5"
                                                        << R"("64")" << item.arg("28", "64");
    QTest::newRow("no number: 1") << R"("n/a")"
                                  << R"("x")" << item.arg("1", "1");
}

void TestCustomerDialog::keptRowGoesOutInWholeNumbers()
{
    QFETCH(QString, rate);
    QFETCH(QString, count);
    QFETCH(QString, item);
    // Rate and count are parsed as JSON, so quotes in the data make strings and their absence
    // makes numbers.
    DialogFrame *dialog =
        openEdit({}, ordered_json::array({hosted("Z15 Legacy", ordered_json::parse(rate.toStdString()),
                                                 ordered_json::parse(count.toStdString()))}));
    QVERIFY(dialog);
    const std::string body = ok(dialog).value_or("");
    QCOMPARE(QString::fromStdString(body),
             QStringLiteral(R"({"name":"Hashpower Ltd","elec_price":12.0,"currency":"USD/kWh",)"
                            R"("contact_person":[{"name":"","email":""}],"hosted_info":[%1]})")
                 .arg(item));
}

void TestCustomerDialog::moreRowsThanShown()
{
    ordered_json rows = ordered_json::array();
    // Odd n gives Z19 Pro at 110 and even n gives K9 Air at 200. The counts are n itself, so the
    // total over all twelve rows, the two hidden ones included, is 1 + 2 + … + 12 = 78.
    for (int n = 1; n <= 12; ++n)
        rows.push_back(hosted(n % 2 ? "Z19 Pro" : "K9 Air", n % 2 ? 110 : 200, n));
    DialogFrame *dialog = openEdit({}, rows);
    QVERIFY(dialog);
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 10);
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(78)"));
    // Ten rows are shown, the most there is room for, so no row offers the add icon.
    for (int line = 1; line <= 10; ++line)
        QVERIFY(!icon(dialog, "hostedAdd", line)->isVisible());
    // Deleting row 1 moves rows 2 … 11 up; the twelfth still is not shown but is sent.
    click(icon(dialog, "hostedDelete", 1));
    QCOMPARE(field(dialog, "hostedCount1")->text(), QStringLiteral("2"));
    QCOMPARE(field(dialog, "hostedCount10")->text(), QStringLiteral("11"));
    // Row 1 held 1, so the total drops from 78 to 77.
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(77)"));
    const std::string body = ok(dialog).value_or("");
    // Twelve rows less the deleted one leaves eleven, and the last of them carries count 12.
    QCOMPARE(ordered_json::parse(body).at("hosted_info").size(), size_t(11));
    QCOMPARE(ordered_json::parse(body).at("hosted_info").back().at("hosted_count").dump(), std::string("12"));
}

void TestCustomerDialog::okChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    // Index into the unit combo; -1 leaves the unit unchosen.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QList<RowStep>>("steps");
    // The hosted_info sent, or empty when Ok shows "Not_selected" and the dialog stays.
    QTest::addColumn<QString>("hostedInfo");

    using S = RowStep;
    const QString name = QStringLiteral("Acme");
    const QString price = QStringLiteral("0.05");
    // Each of name, price and unit is refused when it alone is left out.
    QTest::newRow("no name") << QString() << price << 0 << QList<S>{} << QString();
    QTest::newRow("no price") << name << QString() << 0 << QList<S>{} << QString();
    QTest::newRow("no unit") << name << price << -1 << QList<S>{} << QString();
    // A row is refused unless model, hashrate and count are all set. A count alone fails, a model
    // alone fails, and a model missing either the hashrate or the count fails.
    QTest::newRow("count without model") << name << price << 0 << QList<S>{{S::Count, 0, "3"}} << QString();
    QTest::newRow("model only") << name << price << 0 << QList<S>{{S::Model, 1, {}}} << QString();
    QTest::newRow("model and hashrate") << name << price << 0 << QList<S>{{S::Model, 1, {}}, {S::Rate, 1, {}}}
                                        << QString();
    QTest::newRow("model and count") << name << price << 0 << QList<S>{{S::Model, 1, {}}, {S::Count, 0, "3"}}
                                     << QString();
    // Model index 1 is Z19 XP. Hashrate index 1 gives 141 and index 2 gives 148.5, which goes out
    // with its fraction.
    QTest::newRow("whole hashrate")
        << name << price << 0 << QList<S>{{S::Model, 1, {}}, {S::Rate, 1, {}}, {S::Count, 0, "3"}}
        << R"([{"miner_type":"Z19 XP","hashrate":141,"rate_unit":"TH/s","currency":"BTC","hosted_count":3}])";
    // Unit index 6 is the last of the seven units; the currency check compares it with
    // listUnit.at(6).
    QTest::newRow("fractional hashrate")
        << name << price << 6 << QList<S>{{S::Model, 1, {}}, {S::Rate, 2, {}}, {S::Count, 0, "40"}}
        << R"([{"miner_type":"Z19 XP","hashrate":148.5,"rate_unit":"TH/s","currency":"BTC","hosted_count":40}])";
    // After 141 is chosen for Z19 XP, switching the model to Z19 Pro keeps 141. The count "1e1" is
    // read as 10.
    QTest::newRow("another model keeps the hashrate")
        << name << price << 0 << QList<S>{{S::Model, 1, {}}, {S::Rate, 1, {}}, {S::Model, 0, {}}, {S::Count, 0, "1e1"}}
        << R"([{"miner_type":"Z19 Pro","hashrate":141,"rate_unit":"TH/s","currency":"BTC","hosted_count":10}])";
}

void TestCustomerDialog::okChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(int, unit);
    QFETCH(QList<RowStep>, steps);
    QFETCH(QString, hostedInfo);

    // A field is typed into only when its column has a value, so an empty column means the field
    // was never touched.
    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    if (!name.isEmpty())
        type(field(dialog, "customerNameField"), name);
    if (!price.isEmpty())
        type(field(dialog, "customerPriceField"), price);
    if (unit >= 0)
        choose(part<QComboBox>(dialog, "customerUnitCombo"), unit);
    // Steps run in their listed order, so a second Model step replaces the first model after a
    // hashrate was chosen.
    for (const RowStep &step : steps) {
        if (step.kind == RowStep::Model)
            choose(part<QComboBox>(dialog, "hostedModel1"), step.index);
        else if (step.kind == RowStep::Rate)
            choose(part<QComboBox>(dialog, "hostedHashrate1"), step.index);
        else
            type(field(dialog, "hostedCount1"), step.text);
    }
    const std::optional<std::string> body = ok(dialog);
    // A refused Ok raises only the notSelected toast, leaves the dialog open and never calls the
    // closing callback.
    if (hostedInfo.isEmpty()) {
        QVERIFY(!body);
        QCOMPARE(toastTitles(), QStringList{notSelected});
        QVERIFY(!dialog->isFinished());
        QVERIFY(m_outcomes.isEmpty());
        return;
    }
    QVERIFY(body);
    const ordered_json sent = ordered_json::parse(*body);
    QCOMPARE(QString::fromStdString(sent.at("hosted_info").dump()), hostedInfo);
    // The test expects listUnit to follow the combo's order, so the chosen index names the
    // currency that is sent.
    QCOMPARE(QString::fromStdString(sent.at("currency").get<std::string>()), DialogPoolHelper::listUnit.at(unit));
    QCOMPARE(m_outcomes, QList<bool>{true});
}

void TestCustomerDialog::countField_data()
{
    QTest::addColumn<QString>("typed");
    // The count the row keeps (after an accepted "5"), and whether the toast showed.
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("refused");

    // Accepted: a whole number, an exponent that comes out whole (2e1 = 20), and a number with
    // blanks around it.
    QTest::newRow("whole") << QStringLiteral("12") << 12 << false;
    QTest::newRow("exponent") << QStringLiteral("2e1") << 20 << false;
    QTest::newRow("spaces around") << QStringLiteral(" 8 ") << 8 << false;
    // Each of these is refused with notNumber and keeps the earlier 5: an emptied field, letters,
    // a fraction, a negative number, infinity and a value beyond double range.
    QTest::newRow("emptied") << QString() << 5 << true;
    QTest::newRow("letters") << QStringLiteral("abc") << 5 << true;
    QTest::newRow("not whole") << QStringLiteral("1.5") << 5 << true;
    QTest::newRow("below zero") << QStringLiteral("-3") << 5 << true;
    QTest::newRow("infinity") << QStringLiteral("inf") << 5 << true;
    QTest::newRow("overflow") << QStringLiteral("1e400") << 5 << true;
}

void TestCustomerDialog::countField()
{
    QFETCH(QString, typed);
    QFETCH(int, kept);
    QFETCH(bool, refused);

    // Row 1 starts at 5 and row 2 at 30, so the total is kept + 30. For example, "2e1" gives (50),
    // while "abc" leaves (35).
    DialogFrame *dialog = openEdit({}, ordered_json::array({hosted("Z19 Pro", 110, 5), hosted("K9 Air", 200, 30)}));
    QVERIFY(dialog);
    // Toasts raised while opening are cleared, so the contains() check sees only those the paste
    // raised.
    closeToasts();
    paste(field(dialog, "hostedCount1"), typed);
    QCOMPARE(toastTitles().contains(notNumber), refused);
    // The field keeps what was typed; the total and Ok use the last accepted count.
    QCOMPARE(field(dialog, "hostedCount1")->text(), typed);
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(%1)").arg(kept + 30));
    const std::string body = ok(dialog).value_or("");
    // The count goes out as a JSON integer: 20 for "2e1", not 20.0.
    QCOMPARE(ordered_json::parse(body).at("hosted_info").at(0).at("hosted_count").dump(), std::to_string(kept));
}

void TestCustomerDialog::priceKeepsLastNumber()
{
    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    // The price starts at the valid 12, and every later edit below is refused.
    fillHead(dialog, QStringLiteral("Acme"), QStringLiteral("12"));
    closeToasts();
    // "12a", an emptied field and "nan" are each refused with their own notNumber toast.
    append(field(dialog, "customerPriceField"), QStringLiteral("a"));
    QCOMPARE(toastTitles(), QStringList{notNumber});
    closeToasts();
    type(field(dialog, "customerPriceField"), QString());
    QCOMPARE(toastTitles(), QStringList{notNumber});
    closeToasts();
    paste(field(dialog, "customerPriceField"), QStringLiteral("nan"));
    QCOMPARE(toastTitles(), QStringList{notNumber});
    // The last accepted price, 12, goes out as the double 12.0.
    QCOMPARE(ordered_json::parse(ok(dialog).value_or("{}")).at("elec_price").dump(), std::string("12.0"));
}

void TestCustomerDialog::contactsAddDeleteRefill()
{
    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    type(field(dialog, "contactName1"), QStringLiteral("A"));
    type(field(dialog, "contactEmail1"), QStringLiteral("a@x"));
    // Adding moves the add icon to the new line and puts a delete icon on the first.
    click(icon(dialog, "contactAdd", 1));
    QVERIFY(!icon(dialog, "contactAdd", 1)->isVisible());
    QVERIFY(icon(dialog, "contactDelete", 1)->isVisible());
    type(field(dialog, "contactName2"), QStringLiteral("B"));
    click(icon(dialog, "contactAdd", 2));
    type(field(dialog, "contactEmail3"), QStringLiteral("c@x"));
    QCOMPARE(shownLines(dialog, "contactLine", 3), 3);
    // Three contacts: the add icon stays on the third line and adds nothing.
    QVERIFY(icon(dialog, "contactAdd", 3)->isVisible());
    click(icon(dialog, "contactAdd", 3));
    // Three lines is the limit; the shared list still holds three entries after the extra click.
    QCOMPARE(DialogPoolHelper::listContactPerson.size(), 3);

    // Deleting the first moves the others up, fields and add icon with them.
    click(icon(dialog, "contactDelete", 1));
    QCOMPARE(shownLines(dialog, "contactLine", 3), 2);
    QCOMPARE(field(dialog, "contactName1")->text(), QStringLiteral("B"));
    QCOMPARE(field(dialog, "contactEmail1")->text(), QString());
    QCOMPARE(field(dialog, "contactEmail2")->text(), QStringLiteral("c@x"));
    QCOMPARE(field(dialog, "contactName3")->text(), QString());
    QVERIFY(icon(dialog, "contactAdd", 2)->isVisible());
    // A line added again starts empty.
    click(icon(dialog, "contactAdd", 2));
    QCOMPARE(field(dialog, "contactEmail3")->text(), QString());
    click(icon(dialog, "contactDelete", 3));
    click(icon(dialog, "contactDelete", 2));
    QVERIFY(!icon(dialog, "contactDelete", 1)->isVisible());

    fillHead(dialog);
    const ordered_json sent = ordered_json::parse(ok(dialog).value_or("{}"));
    // Only B is sent, with an empty email.
    QCOMPARE(sent.at("contact_person").dump(), std::string(R"([{"name":"B","email":""}])"));
}

void TestCustomerDialog::hostedAddUpToNineDeleteRefill()
{
    DialogFrame *dialog = openAdd();
    QVERIFY(dialog);
    // Rows 1 to 3 get models 0, 1 and 2, hashrate 0 and counts 10, 20 and 30. Add is clicked on
    // rows 1 and 2 only, so exactly three rows exist.
    for (int row = 1; row <= 3; ++row) {
        choose(part<QComboBox>(dialog, QStringLiteral("hostedModel%1").arg(row)), row - 1);
        QVERIFY(part<QComboBox>(dialog, QStringLiteral("hostedHashrate%1").arg(row))->isVisible());
        choose(part<QComboBox>(dialog, QStringLiteral("hostedHashrate%1").arg(row)), 0);
        type(field(dialog, QStringLiteral("hostedCount%1").arg(row)), QString::number(row * 10));
        if (row < 3)
            click(icon(dialog, "hostedAdd", row));
    }
    // 10 + 20 + 30 = 60.
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(60)"));

    // Deleting row 1 of three moves rows 2 and 3 up, with their counts; the total drops.
    click(icon(dialog, "hostedDelete", 1));
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 2);
    QCOMPARE(comboText(part<QComboBox>(dialog, "hostedModel1")), QStringLiteral("Z19 XP"));
    QCOMPARE(field(dialog, "hostedCount1")->text(), QStringLiteral("20"));
    QCOMPARE(field(dialog, "hostedCount2")->text(), QStringLiteral("30"));
    QCOMPARE(field(dialog, "hostedCount3")->text(), QString());
    // Row 1 held 10, so 60 − 10 = 50.
    QCOMPARE(part<QLabel>(dialog, "hostedCountSum")->text(), QStringLiteral("(50)"));

    // Up to nine rows; a new row starts empty; the add icon on the ninth adds nothing.
    for (int row = 2; row < 9; ++row)
        click(icon(dialog, "hostedAdd", row));
    // Adds on rows 2 through 8 take the two rows up to nine.
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 9);
    QCOMPARE(field(dialog, "hostedCount9")->text(), QString());
    // A new row has no model, so its hashrate combo stays hidden.
    QVERIFY(!part<QComboBox>(dialog, "hostedHashrate9")->isVisible());
    click(icon(dialog, "hostedAdd", 9));
    // The shared list stays at nine entries after the add on the ninth row.
    QCOMPARE(DialogPoolHelper::listHostedInfo.size(), 9);
    QCOMPARE(shownLines(dialog, "hostedRow", 10), 9);

    // Empty rows are left out of the body.
    fillHead(dialog);
    const ordered_json sent = ordered_json::parse(ok(dialog).value_or("{}"));
    // Of the nine rows, only the former rows 2 and 3 (Z19 XP and Z21 Hydro) hold values, so two
    // items go out.
    QCOMPARE(sent.at("hosted_info").size(), size_t(2));
    QCOMPARE(sent.at("hosted_info").at(1).at("miner_type").dump(), std::string(R"("Z21 Hydro")"));
}

void TestCustomerDialog::everyWayOutResets_data()
{
    // Object names of the dialog's buttons, or "escape" for the key.
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel") << QStringLiteral("dialogCancelButton");
    QTest::newRow("close icon") << QStringLiteral("dialogCloseButton");
    QTest::newRow("escape") << QStringLiteral("escape");
}

void TestCustomerDialog::everyWayOutResets()
{
    QFETCH(QString, way);
    DialogFrame *dialog = openEdit({person("A", "a@x"), person("B", "b@x")},
                                   ordered_json::array({hosted("Z19 XP", 141, 5), hosted("Z15 Legacy", 28.5, 64)}));
    QVERIFY(dialog);
    // A change made before leaving must not survive the way out.
    type(field(dialog, "customerNameField"), QStringLiteral("changed"));
    // Escape goes to the dialog as a key press; the two buttons are found by object name and
    // clicked.
    if (way == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        click(part<QAbstractButton>(dialog, way));
    // Each way out closes the dialog without a result and reports false once. It leaves the shared
    // fields as at start: empty strings, one empty contact, and one hosted entry with no model
    // that is not marked stored.
    QVERIFY(dialog->isFinished());
    QVERIFY(m_results.isEmpty());
    QCOMPARE(m_outcomes, QList<bool>{false});
    QCOMPARE(DialogPoolHelper::customerName, QString());
    QCOMPARE(DialogPoolHelper::customerElecPrice, QString());
    QCOMPARE(DialogPoolHelper::customerCurrency, QString());
    QCOMPARE(DialogPoolHelper::hostedCountSum, QString());
    QCOMPARE(DialogPoolHelper::listContactPerson, QList<CustomerContactEntry>{CustomerContactEntry{}});
    QCOMPARE(DialogPoolHelper::listHostedInfo.size(), 1);
    QVERIFY(DialogPoolHelper::listHostedInfo.at(0).miner_type.isEmpty());
    QVERIFY(!DialogPoolHelper::listHostedInfo.at(0).stored);
}

void TestCustomerDialog::screenshots()
{
    // Set ZORVEK_SHOTS=1 to look at both modes in both languages.
    if (!TestPictures::looking())
        QSKIP("ZORVEK_SHOTS not set");
    // The language is switched before each dialog is built, so its texts follow it.
    for (const QString &language : {QStringLiteral("zh"), QStringLiteral("en")}) {
        Localization::instance().switchLanguage(language, false);
        // Files are named customer_<name>_<language>.
        const auto save = [&](QWidget *widget, const QString &name) {
            return TestPictures::look(widget, QStringLiteral("customer_%1_%2").arg(name, language));
        };
        DialogFrame *add = openAdd();
        QVERIFY(add);
        // A short wait lets the dialog paint before it is captured.
        QTest::qWait(50);
        QVERIFY(save(add, QStringLiteral("add")));
        // Cancel closes the add dialog, so only one dialog is open when the edit dialog appears.
        click(add->cancelButton());
        DialogFrame *edit =
            openEdit({person("王磊", "wanglei@beichen.example"), person("李娜", "lina@beichen.example")},
                     ordered_json::array(
                         {hosted("Z19 Pro", 110, 300), hosted("Z19 XP", 141, 260), hosted("Z15 Legacy", 28.5, 64)}),
                     QStringLiteral("北辰算力"), QStringLiteral("0.38"), QStringLiteral("CNY/kWh"));
        QVERIFY(edit);
        QTest::qWait(50);
        QVERIFY(save(edit, QStringLiteral("edit")));
        // The whole form, scrolled or not.
        QVERIFY(save(part<QWidget>(edit, "customerFormContent"), QStringLiteral("edit_form")));
        // The hashrate list open: values with their unit in grey.
        auto *rates = part<QComboBox>(edit, "hostedHashrate1");
        rates->showPopup();
        QTest::qWait(50);
        // The popup is a window of its own, so the capture takes the view's window rather than the
        // combo.
        QVERIFY(save(rates->view()->window(), QStringLiteral("hashrate_list")));
        rates->hidePopup();
        click(edit->cancelButton());
    }
}

// QTEST_MAIN builds the application and runs each private slot; the moc include supplies the
// meta-object for the class declared in this .cpp.
QTEST_MAIN(TestCustomerDialog)
#include "tst_customer_dialog.moc"
