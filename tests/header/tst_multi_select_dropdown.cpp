// The value-filter list: the "All" cycle, ticks in order, and the labels per column.
#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/multi_select_dropdown.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLayout>
#include <QTest>

using json = nlohmann::ordered_json;

class TestMultiSelectDropdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void allBoxFollowsTheChoice();
    void allCycle();
    void ticksInOrderEditTheCallersList();
    void labels_data();
    void labels();
    void boxesShowTheirStateInTheMainColour();

private:
    // Clicks 8 px in from the left at half height, rather than at the widget's centre.
    static void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // Created in initTestCase and kept for the whole run.
    std::unique_ptr<TempStore> m_store;
};

void TestMultiSelectDropdown::initTestCase()
{
    m_store = std::make_unique<TempStore>();
}

// The state of "All" when the list opens follows the caller's choice: every option checked, some
// partly checked, none unchecked.
void TestMultiSelectDropdown::allBoxFollowsTheChoice()
{
    const FilterValueList options = {json("a"), json("b"), json("c")};
    struct Case
    {
        FilterValueList chosen;
        Qt::CheckState state;
    };
    for (const Case &c : {Case{{json("a"), json("b"), json("c")}, Qt::Checked}, Case{{json("b")}, Qt::PartiallyChecked},
                          Case{{}, Qt::Unchecked}}) {
        // Column key, options, no report callback, and the caller's chosen list.
        MultiSelectDropdown list(QStringLiteral("ip"), options, {}, std::make_shared<FilterValueList>(c.chosen));
        QCOMPARE(list.findChild<QCheckBox *>(QStringLiteral("filterAll"))->checkState(), c.state);
        for (int i = 0; i < options.size(); ++i)
            QCOMPARE(list.findChild<QCheckBox *>(QStringLiteral("filterValue_%1").arg(i))->isChecked(),
                     c.chosen.contains(options.at(i)));
    }
}

// Options given out of numeric order, 3, 1, 2, to show that "All" follows the options' order
// rather than sorting them.
void TestMultiSelectDropdown::allCycle()
{
    const FilterValueList options = {json(3), json(1), json(2)};
    auto selected = std::make_shared<FilterValueList>(FilterValueList{json(1)});
    QList<FilterValueList> reports;
    MultiSelectDropdown list(
        QStringLiteral("work_mode"), options, [&](const std::shared_ptr<FilterValueList> &v) { reports << *v; },
        selected);
    list.show();
    auto *all = list.findChild<QCheckBox *>(QStringLiteral("filterAll"));

    // From a mixed choice, "All" clears first and does not choose everything.
    click(all); // mixed -> none
    QCOMPARE(all->checkState(), Qt::Unchecked);
    QCOMPARE(reports.last(), FilterValueList{});
    // "All" reports a new list and leaves the caller's list untouched.
    QCOMPARE(*selected, FilterValueList{json(1)}); // a new list; the caller's stays as it was

    click(all); // none -> all, in the options' order
    QCOMPARE(all->checkState(), Qt::Checked);
    QCOMPARE(reports.last(), options);

    click(all); // all -> none
    QCOMPARE(all->checkState(), Qt::Unchecked);
    QCOMPARE(reports.last(), FilterValueList{});
    // Each click on "All" reports once.
    QCOMPARE(reports.size(), 3);
}

// Ticking a single value appends it to the caller's own list and reports that same list.
void TestMultiSelectDropdown::ticksInOrderEditTheCallersList()
{
    const FilterValueList options = {json("x"), json("y"), json("z")};
    auto selected = std::make_shared<FilterValueList>();
    std::shared_ptr<FilterValueList> reported;
    MultiSelectDropdown list(
        QStringLiteral("ip"), options, [&](const std::shared_ptr<FilterValueList> &v) { reported = v; }, selected);
    list.show();
    auto *all = list.findChild<QCheckBox *>(QStringLiteral("filterAll"));
    for (int i : {2, 0, 1}) {
        click(list.findChild<QCheckBox *>(QStringLiteral("filterValue_%1").arg(i)));
        QCOMPARE(reported.get(), selected.get()); // the caller's own list, edited in place
    }
    // The list is in tick order, z, x, y, not in the options' order. Once all three are ticked,
    // "All" turns checked.
    QCOMPARE(*selected, (FilterValueList{json("z"), json("x"), json("y")}));
    QCOMPARE(all->checkState(), Qt::Checked);

    click(list.findChild<QCheckBox *>(QStringLiteral("filterValue_0")));
    // Unticking x removes it and keeps the others in their order.
    QCOMPARE(*selected, (FilterValueList{json("z"), json("y")}));
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
}

// Each row gives a column key, a value as JSON text, and the labels expected in Chinese and
// English. An empty string reads as empty in any column. Network and fan status name "s" and call
// anything else offline or abnormal. Work mode names 0, 1 and 3, treats a number and its string
// alike, and gives other numbers a level suffix. Other columns show the value as it stands.
void TestMultiSelectDropdown::labels_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value"); // JSON text
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("empty, any column") << "ip"
                                       << R"("")"
                                       << "空"
                                       << "Empty";
    QTest::newRow("empty work mode") << "work_mode"
                                     << R"("")"
                                     << "空"
                                     << "Empty";
    QTest::newRow("network s") << "network"
                               << R"("s")"
                               << "在线"
                               << "Online";
    QTest::newRow("network other") << "network"
                                   << R"("f")"
                                   << "掉线"
                                   << "Offline";
    QTest::newRow("fan s") << "fan_status"
                           << R"("s")"
                           << "正常"
                           << "Normal";
    QTest::newRow("fan other") << "fan_status"
                               << R"("x")"
                               << "异常"
                               << "Abnormal";
    QTest::newRow("work mode 0") << "work_mode"
                                 << "0"
                                 << "正常"
                                 << "Normal";
    QTest::newRow("work mode 1 text") << "work_mode"
                                      << R"("1")"
                                      << "睡眠"
                                      << "Sleep";
    QTest::newRow("work mode 3") << "work_mode"
                                 << "3"
                                 << "低功耗"
                                 << "Low power";
    QTest::newRow("work mode 2 number") << "work_mode"
                                        << "2"
                                        << "2档"
                                        << "2 Level";
    QTest::newRow("work mode 2 text") << "work_mode"
                                      << R"("2")"
                                      << "2档"
                                      << "2 Level";
    QTest::newRow("unnamed fault") << "fault_type"
                                   << R"("E1011")"
                                   << "E1011"
                                   << "E1011";
    QTest::newRow("other column") << "miner_type"
                                  << R"("Z19 XP")"
                                  << "Z19 XP"
                                  << "Z19 XP";
    QTest::newRow("server text as it stands") << "miner_type"
                                              << R"("R&D\tA <b>x</b>")"
                                              << "R&D\tA <b>x</b>"
                                              << "R&D\tA <b>x</b>";
    QTest::newRow("real") << "ip"
                          << "25.5"
                          << "25.5"
                          << "25.5";
}

void TestMultiSelectDropdown::labels()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    // Parsed so that numbers and strings stay distinct; "2" and 2 are separate rows.
    const json v = json::parse(value.toStdString());
    Localization::instance().switchLanguage(QStringLiteral("zh"));
    QCOMPARE(MultiSelectDropdown::labelFor(column, v, true), zh);
    Localization::instance().switchLanguage(QStringLiteral("en"));
    QCOMPARE(MultiSelectDropdown::labelFor(column, v, false), en);

    // The list takes the language of the moment it opens.
    MultiSelectDropdown list(column, {v}, {}, {});
    auto *box = list.findChild<QCheckBox *>(QStringLiteral("filterValue_0"));
    // The box's accessible name is the plain label.
    QCOMPARE(box->accessibleName(), en);
    // An "&" of the value makes no keyboard shortcut.
    QVERIFY(QKeySequence::mnemonic(box->text()).isEmpty());
    QCOMPARE(list.findChild<QCheckBox *>(QStringLiteral("filterAll"))->accessibleName(), QStringLiteral("All"));
}

void TestMultiSelectDropdown::boxesShowTheirStateInTheMainColour()
{
    const FilterValueList options = {json("a"), json("b")};
    // The list is sized and its layout activated so the box has its final size before the grab.
    const auto allBoxImage = [&](const FilterValueList &chosen) {
        MultiSelectDropdown list(QStringLiteral("ip"), options, {}, std::make_shared<FilterValueList>(chosen));
        list.resize(240, 140);
        list.layout()->activate();
        return list.findChild<QCheckBox *>(QStringLiteral("filterAll"))->grab().toImage();
    };
    for (const QRgb main : {AppColor::green, AppColor::blue}) {
        AppColor::setMain(QColor::fromRgba(main));
        const QImage ticked = allBoxImage(options);
        const QImage mixed = allBoxImage({json("b")});
        const QImage none = allBoxImage({});
        // The box's edge: filled with the main colour when ticked or mixed, white when not.
        const QPoint edge(3, ticked.height() / 2 - 5);
        QCOMPARE(ticked.pixelColor(edge).rgba(), main);
        QCOMPARE(mixed.pixelColor(edge).rgba(), main);
        QCOMPARE(none.pixelColor(edge), QColor(Qt::white));
        // A check mark and a bar: ticked and mixed never look alike.
        QVERIFY(ticked.copy(0, 0, 18, ticked.height()) != mixed.copy(0, 0, 18, mixed.height()));
    }

    // An open list follows a colour switch at once.
    AppColor::setMain(QColor::fromRgba(AppColor::green));
    MultiSelectDropdown list(QStringLiteral("ip"), options, {}, std::make_shared<FilterValueList>(options));
    list.resize(240, 140);
    list.layout()->activate();
    auto *all = list.findChild<QCheckBox *>(QStringLiteral("filterAll"));
    // The colour is switched while the list already exists.
    AppColor::setMain(QColor::fromRgba(AppColor::blue));
    QCOMPARE(all->grab().toImage().pixelColor(3, all->height() / 2 - 5).rgba(), AppColor::blue);
    // Everything else that reads the highlight (the grids' check boxes) takes it too.
    QCOMPARE(QApplication::palette().color(QPalette::Highlight).rgba(), AppColor::blue);
}

QTEST_MAIN(TestMultiSelectDropdown)
#include "tst_multi_select_dropdown.moc"
