// The control commands and the export as the back end receives them, started from the menu and
// the export button as the operator does.
#include "batch_fixture.h"

#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "services/selected_site.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// What the operator does in the dialog before OK: "" nothing; "power=<kind>=<value>";
// "mode=<position>"; "pool=<group>=<suffixes>" (one of "-01" per pool: unmarked, IP, empty);
// "reason=<position>".
void fillDialog(DialogFrame *dialog, const QString &steps)
{
    // The steps are split on '=', so a typed value cannot itself contain '='. An empty or unknown
    // kind leaves the dialog as it is.
    const QStringList parts = steps.split(QLatin1Char('='));
    const QString kind = parts.value(0);
    if (kind == QLatin1String("power")) {
        // "power=1=3000" marks the watt radio and types 3000; any other second field, such as 0,
        // marks the ratio radio.
        const char *radio = parts.value(1) == QLatin1String("1") ? "powerKindWattRadio" : "powerKindRatioRadio";
        BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QString::fromLatin1(radio)));
        BatchFixture::type(BatchFixture::child<QLineEdit>(dialog, QStringLiteral("powerValueEdit")), parts.value(2));
    } else if (kind == QLatin1String("mode")) {
        // The position is appended to the radio's object name: "mode=2" clicks workModeRadio2.
        BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("workModeRadio") + parts.value(1)));
    } else if (kind == QLatin1String("pool")) {
        // The second field is a row of the group combo, and the same row of f.pools later supplies
        // the expected group id.
        BatchFixture::choose(BatchFixture::child<QComboBox>(dialog, QStringLiteral("poolGroupCombo")),
                             parts.value(1).toInt());
        const QString suffixes = parts.value(2);
        // The suffix string needs at least three characters, one per pool. For "-1-", pool 1 stays
        // unmarked, pool 2 gets the empty radio and pool 3 stays unmarked.
        for (int n = 1; n <= 3; ++n) {
            const QChar option = suffixes.at(n - 1);
            if (option == QLatin1Char('0'))
                BatchFixture::click(
                    BatchFixture::child<DialogRadio>(dialog, QStringLiteral("poolSuffixIpRadio%1").arg(n)));
            else if (option == QLatin1Char('1'))
                BatchFixture::click(
                    BatchFixture::child<DialogRadio>(dialog, QStringLiteral("poolSuffixEmptyRadio%1").arg(n)));
        }
    } else if (kind == QLatin1String("reason")) {
        // The reason is chosen by combo row, so "reason=5" picks row 5.
        BatchFixture::choose(BatchFixture::child<QComboBox>(dialog, QStringLiteral("offshelfReasonCombo")),
                             parts.value(1).toInt());
    }
}

// The dialog of an action: the export button's, or that of the batch menu's entry.
DialogFrame *actionDialog(BatchFixture &f, const QString &action)
{
    // Any name other than "exportButton" is taken as the object name of a batch menu entry.
    if (action != QLatin1String("exportButton"))
        return f.pick(action);
    BatchFixture::click(f.exportButton);
    return BatchFixture::openDialog();
}

// Formats ids the way the compact request bodies print them, with no spaces: {7, 9} gives "[7,9]"
// and an empty list gives "[]".
QString idsText(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Strings come out bare and anything else as its JSON dump, so a "DHCP" string reads DHCP and the
// number 0 reads "0", matching the plain text of an applied column.
QString valueText(const json &value)
{
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

} // namespace

class TstBatchCommands : public QObject
{
    Q_OBJECT

    SaveDialogRecorder saveDialog;
    // Declared after saveDialog, so the reference binds to a member that already exists; it lists
    // every save dialog the code asked for.
    QList<SaveDialogRecorder::Asked> &asked = saveDialog.asked;
    // Collects the texts the network layer's error notifier reports.
    QStringList notices;
    // The path the recorder returns as the user's choice in a save dialog.
    QString &answer = saveDialog.answer;
    // tmp is where temporary files go and dest is where the export is saved, both fresh for each
    // test.
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<QTemporaryDir> dest;

    // A request the console sends after the step under test: once its reply is in, anything the
    // step had sent has reached the back end too.
    static void settle()
    {
        // Replies come back in the order they were sent, so once this reply arrives any request
        // the step under test sent has reached the back end as well.
        bool done = false;
        QObject context;
        DioUtils::getInstance().getRequest(Endpoints::url(Endpoints::siteListSimple), nullptr, &context,
                                           [&done](const ResponseInfo &) { done = true; });
        // On timeout the failure is recorded and settle returns early.
        QVERIFY_NO_FAIL(waitFor([&done] { return done; }));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the whole run, since every test shares the same network layer.
        DioUtils::setErrorNotifier([this](const QString &text) { notices << text; });
    }

    void init()
    {
        // Every test starts in Chinese; commandBodies then switches to its row's language.
        Localization::instance().switchLanguage(QStringLiteral("zh"), false);
        asked.clear();
        notices.clear();
        tmp = std::make_unique<QTemporaryDir>();
        dest = std::make_unique<QTemporaryDir>();
        // Points TMPDIR at this test's own temporary directory.
        qputenv("TMPDIR", tmp->path().toLocal8Bit());
        // Export saves land in dest under this name, and exportDownload waits for this file to
        // appear.
        answer = dest->filePath(QStringLiteral("miners.xlsx"));
    }

    void commandBodies_data();
    void commandBodies();
    void nothingSentForAnEmptySelection_data();
    void nothingSentForAnEmptySelection();
    void nothingSentOnceTheSiteChanged_data();
    void nothingSentOnceTheSiteChanged();
    void refusalShowsTheBackEndsMessage_data();
    void refusalShowsTheBackEndsMessage();
    void offshelfReloadsOnlyAfterSuccess();
    void selectionIsReadWhenTheCommandRuns();
    void noSiteStored();
    void powerValueSentAsTyped_data();
    void powerValueSentAsTyped();
    void exportDownload_data();
    void exportDownload();
};

void TstBatchCommands::commandBodies_data()
{
    // Columns give the language, the menu entry's object name, the selected positions, the page
    // filter as JSON and the range (0 keeps the selected range, 1 clicks the filtered radio). Then
    // come fillDialog's steps, the path below /api/v1/, the expected body, the expected toast, and
    // the member every changed row must hold afterwards.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("selection"); // positions among the site's first miners, in selection order
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body"); // {ids}: the selected ids; {group}: the chosen group's id
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("applied"); // member=value every changed row holds afterwards

    const QString noFilter = QStringLiteral("{}");
    // With range 0 the body lists the selected ids and no filter.
    QTest::newRow("restart, two selected") << "zh"
                                           << "batchRestartAction" << QList<int>{0, 1} << noFilter << 0 << ""
                                           << "control/miner/reboot/101"
                                           << R"({"agent_id":"101","ids":{ids}})"
                                           << "ok:重启成功"
                                           << "running_time=0";
    QTest::newRow("restart, three selected in selection order")
        << "zh"
        << "batchRestartAction" << QList<int>{2, 0, 1} << noFilter << 0 << ""
        << "control/miner/reboot/101"
        << R"({"agent_id":"101","ids":{ids}})"
        << "ok:重启成功"
        << "";
    // Range 1 with an empty filter sends neither ids nor a filter, only the agent id.
    QTest::newRow("restart, filtered, no filter set") << "zh"
                                                      << "batchRestartAction" << QList<int>{0} << noFilter << 1 << ""
                                                      << "control/miner/reboot/101"
                                                      << R"({"agent_id":"101"})"
                                                      << "ok:重启成功"
                                                      << "";
    QTest::newRow("DHCP, filtered, empty filter") << "zh"
                                                  << "batchRestoreDhcpAction" << QList<int>{} << noFilter << 1 << ""
                                                  << "control/miner/redhcp/101"
                                                  << R"({"agent_id":"101"})"
                                                  << "ok:恢复DHCP成功"
                                                  << "";
    QTest::newRow("DHCP, selected") << "zh"
                                    << "batchRestoreDhcpAction" << QList<int>{3} << noFilter << 0 << ""
                                    << "control/miner/redhcp/101"
                                    << R"({"agent_id":"101","ids":{ids}})"
                                    << "ok:恢复DHCP成功"
                                    << "protocol=DHCP";
    // A non-empty filter is sent with "source":"miner" appended after the page's own keys, in that
    // order.
    QTest::newRow("locator light, filtered by a chip")
        << "zh"
        << "batchLocatorLightAction" << QList<int>{0} << R"({"label":"online"})" << 1 << ""
        << "control/miner/blink/101"
        << R"({"agent_id":"101","blink":true,"filter":{"label":"online","source":"miner"}})"
        << "ok:打开定位灯成功"
        << "";
    QTest::newRow("locator light, work-mode level chip")
        << "zh"
        << "batchLocatorLightAction" << QList<int>{} << R"({"label":"workmod","workmod":"3"})" << 1 << ""
        << "control/miner/blink/101"
        << R"({"agent_id":"101","blink":true,"filter":{"label":"workmod","workmod":"3","source":"miner"}})"
        << "ok:打开定位灯成功"
        << "";
    // In English the expected toast text is the same as under "zh".
    QTest::newRow("locator light, selected") << "en"
                                             << "batchLocatorLightAction" << QList<int>{1, 0} << noFilter << 0 << ""
                                             << "control/miner/blink/101"
                                             << R"({"agent_id":"101","blink":true,"ids":{ids}})"
                                             << "ok:打开定位灯成功"
                                             << "";
    // The ratio radio posts to powerpercent with "percent", the watt row below posts to power with
    // "power"; both values travel as strings.
    QTest::newRow("power ratio 85, two selected")
        << "zh"
        << "batchPowerAction" << QList<int>{0, 1} << noFilter << 0 << "power=0=85"
        << "control/miner/powerpercent/101"
        << R"({"agent_id":"101","percent":"85","ids":{ids}})"
        << "ok:矿机功耗设置成功"
        << "";
    QTest::newRow("power 3000 W, filtered and sorted")
        << "zh"
        << "batchPowerAction" << QList<int>{} << R"({"sort_key":"ip","sort_desc":true})" << 1 << "power=1=3000"
        << "control/miner/power/101"
        << R"({"agent_id":"101","power":"3000","filter":{"sort_key":"ip","sort_desc":true,"source":"miner"}})"
        << "ok:矿机功耗设置成功"
        << "";
    // Mode positions map to workmod values: 2 gives "3", 1 gives "1" and 0 gives "0", and the
    // applied column checks work_mode on the selected rows.
    QTest::newRow("low power, one selected") << "zh"
                                             << "batchSwitchModeAction" << QList<int>{4} << noFilter << 0 << "mode=2"
                                             << "control/miner/workmod/101"
                                             << R"({"agent_id":"101","workmod":"3","ids":{ids}})"
                                             << "ok:切换工作模式成功"
                                             << "work_mode=3";
    QTest::newRow("sleep, filtered")
        << "zh"
        << "batchSwitchModeAction" << QList<int>{} << R"({"label":"offline"})" << 1 << "mode=1"
        << "control/miner/workmod/101"
        << R"({"agent_id":"101","workmod":"1","filter":{"label":"offline","source":"miner"}})"
        << "ok:切换工作模式成功"
        << "";
    QTest::newRow("normal in English") << "en"
                                       << "batchSwitchModeAction" << QList<int>{5} << noFilter << 0 << "mode=0"
                                       << "control/miner/workmod/101"
                                       << R"({"agent_id":"101","workmod":"0","ids":{ids}})"
                                       << "ok:切换工作模式成功"
                                       << "work_mode=0";
    // Suffixes "-1-" give pool_operate [0,1,0]; {group} becomes the id of f.pools row 1, and each
    // selected row's pool1_address must equal that group's pool1_address.
    QTest::newRow("pools, empty suffix for pool 2, three selected")
        << "zh"
        << "batchConfigurePoolAction" << QList<int>{0, 1, 2} << noFilter << 0 << "pool=1=-1-"
        << "control/miner/poolconf/101"
        << R"({"agent_id":"101","pool_subaccout_id":{group},"pool_operate":[0,1,0],"ids":{ids}})"
        << "ok:调整矿池组成功!"
        << "pool1_address={address}";
    QTest::newRow("pools, suffixes unmarked, filtered, empty filter")
        << "zh"
        << "batchConfigurePoolAction" << QList<int>{} << noFilter << 1 << "pool=0=---"
        << "control/miner/poolconf/101"
        << R"({"agent_id":"101","pool_subaccout_id":{group},"pool_operate":[0,0,0]})"
        << "ok:调整矿池组成功!"
        << "";
    // Marking IP for all three pools yields [0,0,0], the same as leaving them unmarked.
    QTest::newRow("pools, IP marked three times")
        << "zh"
        << "batchConfigurePoolAction" << QList<int>{6} << noFilter << 0 << "pool=0=000"
        << "control/miner/poolconf/101"
        << R"({"agent_id":"101","pool_subaccout_id":{group},"pool_operate":[0,0,0],"ids":{ids}})"
        << "ok:调整矿池组成功!"
        << "";
    // Reason row 5 is sent as the number 5 and stored as off_shelf_reason 5, in both languages.
    QTest::newRow("take off shelf, 缺电")
        << "zh"
        << "batchDecommissionAction" << QList<int>{0, 1} << noFilter << 0 << "reason=5"
        << "control/miner/offshelf/101"
        << R"({"agent_id":"101","reason_code":5,"ids":{ids}})"
        << "ok:下架成功"
        << "off_shelf_reason=5";
    QTest::newRow("take off shelf, Power Shortage")
        << "en"
        << "batchDecommissionAction" << QList<int>{2} << noFilter << 0 << "reason=5"
        << "control/miner/offshelf/101"
        << R"({"agent_id":"101","reason_code":5,"ids":{ids}})"
        << "ok:下架成功"
        << "off_shelf_reason=5";
    QTest::newRow("take off shelf, filtered, empty filter")
        << "zh"
        << "batchDecommissionAction" << QList<int>{} << noFilter << 1 << "reason=7"
        << "control/miner/offshelf/101"
        << R"({"agent_id":"101","reason_code":7})"
        << "ok:下架成功"
        << "";
}

void TstBatchCommands::commandBodies()
{
    QFETCH(QString, language);
    QFETCH(QString, action);
    QFETCH(QList<int>, selection);
    QFETCH(QString, filter);
    QFETCH(int, range);
    QFETCH(QString, steps);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QString, toast);
    QFETCH(QString, applied);
    Localization::instance().switchLanguage(language, false);

    // Total 3000 gives the filtered range a count, so choosing it is not treated as empty.
    BatchFixture f;
    f.total = 3000;
    f.filter = json::parse(filter.toStdString());
    f.loadPools();
    // Selection positions index into the site's first 10 miners, so a row may use positions 0 to
    // 9.
    const QList<qint64> first = f.minerIds(10);
    QList<qint64> ids;
    for (int position : selection)
        ids << first[position];
    f.select(ids);

    DialogFrame *dialog = f.pick(action);
    QVERIFY(dialog);
    // The range is chosen before the steps, because OK reads whichever range is marked at that
    // moment.
    if (range == 1)
        BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeFilteredRadio")));
    fillDialog(dialog, steps);
    BatchFixture::click(dialog->okButton());
    // After OK the dialog must be gone before any request is checked.
    QVERIFY(!BatchFixture::openDialog());

    // For a pool row, the group is the f.pools entry at the combo position; for every other row it
    // is a default entity.
    const PoolsubaccountListAllEntity group = steps.startsWith(QLatin1String("pool="))
                                                  ? f.pools.value(steps.section(QLatin1Char('='), 1, 1).toInt())
                                                  : PoolsubaccountListAllEntity();
    body.replace(QLatin1String("{ids}"), idsText(ids));
    // Only a group with a numeric id replaces {group}; a body with no placeholder stays as
    // written.
    if (const std::optional<qint64> groupId = group.id.number())
        body.replace(QLatin1String("{group}"), QString::number(*groupId));
    // Waiting for the first body before comparing lets the exact comparison prove that just one
    // body went to the path.
    QVERIFY(waitFor([&] { return !f.bodies(path).isEmpty(); }));
    QCOMPARE(f.bodies(path), QStringList{body});
    QCOMPARE(f.backend->requestsTo(path).first().method, QByteArray("POST"));
    // Exactly one control request in all, so no second command was sent to another path.
    QCOMPARE(f.controlRequests(), 1);
    QVERIFY(waitFor([&] { return !BatchFixture::toasts().isEmpty(); }));
    QCOMPARE(BatchFixture::toasts(), QStringList{toast});
    // Only a take-off asks the page to reload, once, after success.
    QCOMPARE(f.offshelfReloads, action == QLatin1String("batchDecommissionAction") ? 1 : 0);

    // The back end applied the command to the rows it names.
    const auto &commands = f.backend->data().miners().commands();
    // The simulated back end records each command it applied; its name is the third path segment,
    // so "control/miner/reboot/101" gives "reboot".
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.last().name, path.section(QLatin1Char('/'), 2, 2));
    // Filtered commands name rows by filter, not ids, so the id list is compared only for the
    // selected range.
    if (range == 0)
        QCOMPARE(commands.last().ids, ids);
    // "running_time=0" gives member running_time and expected "0", which every selected row must
    // hold; filtered rows select no ids, so the loop checks nothing there.
    if (!applied.isEmpty()) {
        const QString member = applied.section(QLatin1Char('='), 0, 0);
        QString expected = applied.section(QLatin1Char('='), 1);
        expected.replace(QLatin1String("{address}"), group.pool1_address);
        for (const json &row : f.backend->data().miners().miners(BatchFixture::siteId)) {
            if (ids.contains(row["id"].get<qint64>()))
                QCOMPARE(valueText(row[member.toStdString()]), expected);
        }
    }
}

void TstBatchCommands::nothingSentForAnEmptySelection_data()
{
    // Each row fills its dialog fully, so only the empty selection keeps the action from running.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("steps");
    QTest::newRow("restart") << "batchRestartAction"
                             << "";
    QTest::newRow("DHCP") << "batchRestoreDhcpAction"
                          << "";
    QTest::newRow("locator light") << "batchLocatorLightAction"
                                   << "";
    QTest::newRow("power") << "batchPowerAction"
                           << "power=1=3000";
    QTest::newRow("work mode") << "batchSwitchModeAction"
                               << "mode=1";
    QTest::newRow("pools") << "batchConfigurePoolAction"
                           << "pool=0=---";
    QTest::newRow("take off shelf") << "batchDecommissionAction"
                                    << "reason=2";
    QTest::newRow("export") << "exportButton"
                            << "";
}

// A filter and a total are set, but the range stays at "selected" with nothing selected, so OK
// must send nothing: no control request, no export, no toast, no save dialog and no reload.
void TstBatchCommands::nothingSentForAnEmptySelection()
{
    QFETCH(QString, action);
    QFETCH(QString, steps);
    BatchFixture f;
    f.total = 3000;
    f.filter = json::parse(R"({"label":"online"})");
    f.loadPools();
    DialogFrame *dialog = actionDialog(f, action);
    QVERIFY(dialog);
    fillDialog(dialog, steps);
    BatchFixture::click(dialog->okButton());
    QVERIFY(!BatchFixture::openDialog());
    // settle() makes sure a request sent after OK would already be visible to the checks below.
    settle();
    QCOMPARE(f.controlRequests(), 0);
    QCOMPARE(f.backend->requestsTo(QStringLiteral("miner/list/export/101")).size(), 0);
    QCOMPARE(BatchFixture::toasts(), QStringList());
    QCOMPARE(asked.size(), 0);
    QCOMPARE(f.offshelfReloads, 0);
}

void TstBatchCommands::nothingSentOnceTheSiteChanged_data()
{
    // After the steps, the stored selected site becomes 102; "page" also makes the context report
    // 102, while "title" leaves it at 101.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("steps");
    // While the dialog was open: "page", the page reloaded for another site; "title", another site
    // was picked and the page's reload is still to come; "", nothing changed.
    QTest::addColumn<QString>("change");
    QTest::newRow("restart, page reloaded") << "batchRestartAction"
                                            << ""
                                            << "page";
    QTest::newRow("DHCP, pick pending") << "batchRestoreDhcpAction"
                                        << ""
                                        << "title";
    QTest::newRow("locator light, page reloaded") << "batchLocatorLightAction"
                                                  << ""
                                                  << "page";
    QTest::newRow("power, pick pending") << "batchPowerAction"
                                         << "power=1=3000"
                                         << "title";
    QTest::newRow("work mode, page reloaded") << "batchSwitchModeAction"
                                              << "mode=1"
                                              << "page";
    QTest::newRow("pools, pick pending") << "batchConfigurePoolAction"
                                         << "pool=0=---"
                                         << "title";
    QTest::newRow("take off shelf, page reloaded") << "batchDecommissionAction"
                                                   << "reason=2"
                                                   << "page";
    QTest::newRow("export, pick pending") << "exportButton"
                                          << ""
                                          << "title";
    QTest::newRow("restart, same site") << "batchRestartAction"
                                        << ""
                                        << "";
}

// The dialog opens while site 101 is stored, and the change is made before OK.
void TstBatchCommands::nothingSentOnceTheSiteChanged()
{
    QFETCH(QString, action);
    QFETCH(QString, steps);
    QFETCH(QString, change);
    BatchFixture f;
    f.select(f.minerIds(2));
    f.loadPools();
    SiteListSimpleEntity shown;
    shown.id = RecordId(BatchFixture::siteId);
    SelectedSite::store(shown);
    DialogFrame *dialog = actionDialog(f, action);
    QVERIFY(dialog);
    fillDialog(dialog, steps);
    if (!change.isEmpty()) {
        shown.id = RecordId(102);
        SelectedSite::store(shown);
        if (change == QLatin1String("page"))
            f.site = QStringLiteral("102");
    }
    BatchFixture::click(dialog->okButton());
    QVERIFY(!BatchFixture::openDialog());
    settle();
    // The unchanged row proves the same steps do send the reboot when the site stays.
    if (change.isEmpty()) {
        QCOMPARE(f.bodies(QStringLiteral("control/miner/reboot/101")).size(), 1);
        return;
    }
    // Neither site's export path nor any control path is hit, and the only notice is the error
    // toast.
    QCOMPARE(f.controlRequests(), 0);
    QCOMPARE(f.backend->requestsTo(QStringLiteral("miner/list/export/101")).size(), 0);
    QCOMPARE(f.backend->requestsTo(QStringLiteral("miner/list/export/102")).size(), 0);
    QCOMPARE(BatchFixture::toasts(), QStringList{QStringLiteral("error:站点已切换，操作未发送")});
    QCOMPARE(asked.size(), 0);
    QCOMPARE(f.offshelfReloads, 0);
}

void TstBatchCommands::refusalShowsTheBackEndsMessage_data()
{
    // A non-empty failPattern makes the next matching request fail with status 400 and the
    // message; an empty one injects nothing, and the back end refuses the value itself.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("failPattern"); // empty: the back end refuses the value itself
    QTest::addColumn<QString>("message");
    QTest::newRow("restart refused") << "batchRestartAction"
                                     << ""
                                     << "control/miner/reboot/.*"
                                     << "设备忙，请稍后再试";
    QTest::newRow("work mode refused") << "batchSwitchModeAction"
                                       << "mode=0"
                                       << "control/miner/workmod/.*"
                                       << "权限不足";
    QTest::newRow("value out of the back end's range") << "batchPowerAction"
                                                       << "power=1=12000"
                                                       << ""
                                                       << "功率须为 500 到 10000 之间的整数";
}

// The refused request still counts once among control requests, but no command is recorded as
// applied.
void TstBatchCommands::refusalShowsTheBackEndsMessage()
{
    QFETCH(QString, action);
    QFETCH(QString, steps);
    QFETCH(QString, failPattern);
    QFETCH(QString, message);
    BatchFixture f;
    f.select(f.minerIds(2));
    // Only one matching request fails; any later one is answered normally.
    if (!failPattern.isEmpty())
        f.backend->failNext(failPattern, 1, sim::Failure::serverError(message, 400));
    DialogFrame *dialog = f.pick(action);
    QVERIFY(dialog);
    fillDialog(dialog, steps);
    BatchFixture::click(dialog->okButton());
    QVERIFY(waitFor([] { return !BatchFixture::toasts().isEmpty(); }));
    QCOMPARE(BatchFixture::toasts(), QStringList{"error:" + message});
    QCOMPARE(f.controlRequests(), 1);
    QCOMPARE(f.backend->data().miners().commands().size(), 0);
}

// Runs the take-off twice in one fixture: first refused, then accepted.
void TstBatchCommands::offshelfReloadsOnlyAfterSuccess()
{
    BatchFixture f;
    const QList<qint64> ids = f.minerIds(2);

    // Refused: nothing is reloaded and the selection stays.
    f.select(ids);
    // The next take-off request fails with status 400 and this message.
    f.backend->failNext(QStringLiteral("control/miner/offshelf/.*"), 1,
                        sim::Failure::serverError(QStringLiteral("下架失败：矿机正在升级"), 400));
    DialogFrame *dialog = f.pick(QStringLiteral("batchDecommissionAction"));
    fillDialog(dialog, QStringLiteral("reason=1"));
    BatchFixture::click(dialog->okButton());
    QVERIFY(waitFor([] { return !BatchFixture::toasts().isEmpty(); }));
    QCOMPARE(BatchFixture::toasts(), QStringList{QStringLiteral("error:下架失败：矿机正在升级")});
    QCOMPARE(f.offshelfReloads, 0);
    // After a refusal the same two-row list is still selected.
    QCOMPARE(f.selected->size(), 2);
    // The error toast is dismissed and the test waits until none is left, so the second half sees
    // only its own toast.
    BatchFixture::dismissToasts();
    QVERIFY(waitFor([] { return BatchFixture::toasts().isEmpty(); }));

    // Applied: the page reloads once (emptying its rows and selection), then the toast.
    dialog = f.pick(QStringLiteral("batchDecommissionAction"));
    fillDialog(dialog, QStringLiteral("reason=1"));
    BatchFixture::click(dialog->okButton());
    QVERIFY(waitFor([] { return !BatchFixture::toasts().isEmpty(); }));
    QCOMPARE(BatchFixture::toasts(), QStringList{QStringLiteral("ok:下架成功")});
    // Success calls reloadAfterOffshelf once, and that swaps in an empty list.
    QCOMPARE(f.offshelfReloads, 1);
    QVERIFY(f.selected->isEmpty());
    // The success toast is shown for 1500 ms.
    QCOMPARE(InfoToast::shownToasts().last()->displayDuration(), 1500);
}

void TstBatchCommands::selectionIsReadWhenTheCommandRuns()
{
    BatchFixture f;
    const QList<qint64> ids = f.minerIds(3);
    f.select(ids.mid(0, 2));
    DialogFrame *dialog = f.pick(QStringLiteral("batchRestartAction"));
    // When the dialog opens, the selected radio's label shows the count of two.
    QCOMPARE(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeSelectedRadio"))->text(),
             QStringLiteral("已选中(2台)"));
    // The grid changes its own list while the dialog is open.
    f.select(ids);
    BatchFixture::click(dialog->okButton());
    QVERIFY(waitFor([&] { return !f.bodies(QStringLiteral("control/miner/reboot/101")).isEmpty(); }));
    // The body carries all three ids, so the selection is read at OK, not when the menu opened.
    QCOMPARE(f.bodies(QStringLiteral("control/miner/reboot/101")),
             QStringList{QStringLiteral(R"({"agent_id":"101","ids":%1})").arg(idsText(ids))});
}

void TstBatchCommands::noSiteStored()
{
    BatchFixture f;
    // An empty site gives a path ending in "/" and "agent_id":"" in the body.
    f.site.clear();
    const QList<qint64> ids = f.minerIds(1);
    f.select(ids);
    DialogFrame *dialog = f.pick(QStringLiteral("batchRestartAction"));
    BatchFixture::click(dialog->okButton());
    // bodies() takes the path below /api/v1/, here with the trailing slash and no site.
    QVERIFY(waitFor([&] { return !f.bodies(QStringLiteral("control/miner/reboot/")).isEmpty(); }));
    QCOMPARE(f.bodies(QStringLiteral("control/miner/reboot/")),
             QStringList{QStringLiteral(R"({"agent_id":"","ids":%1})").arg(idsText(ids))});
    // No such site: the back end refuses and its message is shown.
    QVERIFY(waitFor([] { return !BatchFixture::toasts().isEmpty(); }));
    QVERIFY(BatchFixture::toasts().first().startsWith(QLatin1String("error:")));
}

void TstBatchCommands::powerValueSentAsTyped_data()
{
    // Each row types a value into the ratio field and expects it in the body exactly as typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("body");
    QTest::newRow("blanks kept") << " 85 "
                                 << R"({"agent_id":"101","percent":" 85 ","ids":{ids}})";
    QTest::newRow("exponent kept") << "8.5e1"
                                   << R"({"agent_id":"101","percent":"8.5e1","ids":{ids}})";
    QTest::newRow("outside the shown range") << "10"
                                             << R"({"agent_id":"101","percent":"10","ids":{ids}})";
}

void TstBatchCommands::powerValueSentAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, body);
    BatchFixture f;
    const QList<qint64> ids = f.minerIds(2);
    f.select(ids);
    DialogFrame *dialog = f.pick(QStringLiteral("batchPowerAction"));
    // All three values are ASCII, so they go in as key clicks, blanks included.
    fillDialog(dialog, QStringLiteral("power=0=") + typed);
    BatchFixture::click(dialog->okButton());
    const QString path = QStringLiteral("control/miner/powerpercent/101");
    QVERIFY(waitFor([&] { return !f.bodies(path).isEmpty(); }));
    // The percent stays a string with the typed text unchanged: " 85 " keeps its blanks and
    // "8.5e1" is not turned into 85.
    QCOMPARE(f.bodies(path), QStringList{body.replace(QLatin1String("{ids}"), idsText(ids))});
    // Whatever the back end answers is shown.
    QVERIFY(waitFor([] { return !BatchFixture::toasts().isEmpty(); }));
}

void TstBatchCommands::exportDownload_data()
{
    // selected is how many of the site's first miners are selected; range 1 clicks the filtered
    // radio; body is the export request body.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("withName"); // the reply names the file
    QTest::addColumn<QString>("body");  // {ids}: the selected ids
    QTest::newRow("selected rows, named file") << 2 << "{}" << 0 << true << R"({"ids":{ids}})";
    QTest::newRow("selected rows, unnamed file") << 2 << "{}" << 0 << false << R"({"ids":{ids}})";
    QTest::newRow("filtered by a chip") << 0 << R"({"label":"online"})" << 1 << true
                                        << R"({"filter":{"label":"online","source":"miner"}})";
    // Three rows are selected, but with the filtered range and an empty filter the body is just
    // "{}".
    QTest::newRow("filtered, empty filter") << 3 << "{}" << 1 << true << "{}";
}

void TstBatchCommands::exportDownload()
{
    QFETCH(int, selected);
    QFETCH(QString, filter);
    QFETCH(int, range);
    QFETCH(bool, withName);
    QFETCH(QString, body);
    BatchFixture f;
    // Total 3000 makes the filtered range non-empty.
    f.total = 3000;
    f.filter = json::parse(filter.toStdString());
    const QList<qint64> ids = f.minerIds(selected);
    f.select(ids);
    // These 12 bytes, given with an explicit length, become the reply body when the reply names no
    // file; the saved file must match them byte for byte.
    const QByteArray unnamedFile("PK\x03\x04 unnamed", 12);
    // The next export reply is this raw body with no file name.
    if (!withName)
        f.backend->failNext(QStringLiteral("miner/list/export/.*"), 1,
                            sim::Failure::rawBody("application/octet-stream", unnamedFile));

    BatchFixture::click(f.exportButton);
    DialogFrame *dialog = BatchFixture::openDialog();
    QVERIFY(dialog);
    if (range == 1)
        BatchFixture::click(BatchFixture::child<DialogRadio>(dialog, QStringLiteral("rangeFilteredRadio")));
    BatchFixture::click(dialog->okButton());
    QVERIFY(!BatchFixture::openDialog());

    const QString path = QStringLiteral("miner/list/export/101");
    // The export is done once the file appears at the path the save dialog recorder answered with.
    QVERIFY(waitFor([&] { return QFile::exists(answer); }));
    const auto requests = f.backend->requestsTo(path);
    QCOMPARE(requests.size(), 1);
    // The export is a GET that still carries a JSON body, as the comparison below checks.
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(QString::fromUtf8(requests.first().body), body.replace(QLatin1String("{ids}"), idsText(ids)));
    // The save dialog is asked exactly once, with this title.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().title, QStringLiteral("请选择保存文件目录"));
    // A named reply proposes the site id and today's date as yyyyMMdd, for example
    // 矿机列表-101-20240131.xlsx; an unnamed one proposes the fixed fallback name.
    const QString named =
        QStringLiteral("矿机列表-101-%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(asked.first().proposedName, withName ? named : QStringLiteral("表格名字.xlsx"));
    QFile saved(answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    // Only the first two bytes are checked for a named reply; an unnamed one must equal the
    // injected body exactly.
    QVERIFY(content.startsWith("PK"));
    if (!withName)
        QCOMPARE(content, unnamedFile);
    // The export reports nothing on the page.
    QCOMPARE(BatchFixture::toasts(), QStringList());
    // The export sends nothing to the control paths.
    QCOMPARE(f.controlRequests(), 0);
}

// Builds the test application and runs every private slot of TstBatchCommands in declaration
// order.
QTEST_MAIN(TstBatchCommands)
#include "tst_batch_commands.moc"
