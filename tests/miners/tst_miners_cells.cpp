// The cells of the miners table as the page builds them from real rows: formats, colours, units,
// the copy icon with its toast and the double-click that opens a miner's web page.
#include "miners_fixture.h"

#include "app/app_string.h"
#include "tv_items_view/utils/tv_cell_painter.h"

#include <QClipboard>

// All slots share one page opened in initTestCase. Each check patches the first row in place and
// reads its cell back, so earlier rows' patches stay in that row for later ones.
class TestMinersCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void formats_data();
    void formats();
    void unreadableTimesShowEmpty();
    void copyIconCopiesTheShownText();
    void doubleClickOnAnAddress_data();
    void doubleClickOnAnAddress();

private:
    // Puts the back end's values into the first row and returns that row's cell of the column.
    TvCellContent cellWith(const json &patch, const QString &columnId);
    void useLanguage(const QString &code);

    std::unique_ptr<MinersFixture> m_fixture;
};

void TestMinersCells::initTestCase()
{
    m_fixture = std::make_unique<MinersFixture>();
    QVERIFY(m_fixture->openPage());
}

// zh is restored so the language set by the last data row does not outlast the test case; only
// then is the page closed.
void TestMinersCells::cleanupTestCase()
{
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    m_fixture.reset();
}

// The switch is skipped when the language already matches. Otherwise processEvents lets the switch
// reach the page and settle waits until it has rebuilt.
void TestMinersCells::useLanguage(const QString &code)
{
    if (Localization::instance().languageCode() == code)
        return;
    Localization::instance().switchLanguage(code, false);
    QCoreApplication::processEvents();
    QVERIFY(m_fixture->settle());
}

// Round-trips the first row through JSON: it serialises the row, overwrites each patched key and
// parses the result back. An unparsable result returns empty content and leaves the row untouched.
// Otherwise the row is overwritten through the shared pointer, so the state's own row changes. For
// example, {"network":"s"} changes only that field.
TvCellContent TestMinersCells::cellWith(const json &patch, const QString &columnId)
{
    const MinerListPageItemsPtr &row = MinersFixture::state()->rowList()->first();
    json values = row->toJson();
    for (const auto &[key, value] : patch.items())
        values[key] = value;
    const std::optional<MinerListPageItems> patched = MinerListPageItems::fromJson(values);
    if (!patched)
        return {};
    *row = *patched;
    return MinersFixture::page()->grid()->cellContent(0, MinersFixture::column(columnId));
}

// Each row gives the language, the column id, the patch as JSON text, and the expected text, text
// colour and unit.
void TestMinersCells::formats_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("columnId");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QString>("unit");

    const QRgb dark = 0xFF333333, green = 0xFF69B784, red = 0xFFFD6A5E, pale = 0xFFC3C3C3;
    // The fixed instant is converted to local time when the expectations are built, so they hold
    // in any machine time zone.
    const QDateTime utc(QDate(2026, 12, 14), QTime(8, 30, 15), Qt::UTC);
    const QString fromUtc = utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A +08:00 stamp is 8 hours earlier in UTC, hence addSecs(-8 * 3600) before converting to
    // local time.
    const QString fromPlus8 = utc.addSecs(-8 * 3600).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    QTest::newRow("online zh") << "zh"
                               << "wangluozhuangtai"
                               << R"({"network":"s"})"
                               << "在线" << green << "";
    QTest::newRow("online en") << "en"
                               << "wangluozhuangtai"
                               << R"({"network":"s"})"
                               << "Online" << green << "";
    QTest::newRow("no network zh") << "zh"
                                   << "wangluozhuangtai"
                                   << R"({"network":""})"
                                   << "掉线" << red << "";
    QTest::newRow("no network en") << "en"
                                   << "wangluozhuangtai"
                                   << R"({"network":""})"
                                   << "Offline" << red << "";
    QTest::newRow("fan ok zh") << "zh"
                               << "fengshanzhaungtai"
                               << R"({"fan_status":"s"})"
                               << "正常" << green << "";
    QTest::newRow("fan bad en") << "en"
                                << "fengshanzhaungtai"
                                << R"({"fan_status":"e"})"
                                << "Abnormal" << red << "";
    QTest::newRow("sleep zh") << "zh"
                              << "gongzuomoshi"
                              << R"({"work_mode":"1"})"
                              << "睡眠" << dark << "";
    QTest::newRow("level zh") << "zh"
                              << "gongzuomoshi"
                              << R"({"work_mode":"2"})"
                              << "2档" << dark << "";
    QTest::newRow("level en") << "en"
                              << "gongzuomoshi"
                              << R"({"work_mode":"2"})"
                              << "2 Level" << dark << "";
    QTest::newRow("no work mode") << "zh"
                                  << "gongzuomoshi"
                                  << R"({"work_mode":""})"
                                  << "" << dark << "";
    QTest::newRow("no hashrate") << "zh"
                                 << "shishisuanli"
                                 << R"({"rate_5s":null,"rate_unit":"TH/s"})"
                                 << "" << dark << "";
    // The hashrate keeps the decimals it came with: 112.0 stays 112.0, 95.125 stays 95.125, and 0
    // stays 0. Each is shown with the row's rate_unit beside it.
    QTest::newRow("whole hashrate") << "zh"
                                    << "shishisuanli"
                                    << R"({"rate_5s":112.0,"rate_unit":"TH/s"})"
                                    << "112.0" << dark << "TH/s";
    QTest::newRow("real hashrate") << "zh"
                                   << "pingjunsuanli"
                                   << R"({"rate_avg":95.125,"rate_unit":"TH/s"})"
                                   << "95.125" << dark << "TH/s";
    QTest::newRow("ideal zero") << "zh"
                                << "lilunsuanli"
                                << R"({"rate_ideal":0,"rate_unit":"TH/s"})"
                                << "0" << dark << "TH/s";
    QTest::newRow("power unknown") << "zh"
                                   << "yunxinggonghao"
                                   << R"({"real_power":"-1"})"
                                   << "" << dark << "";
    QTest::newRow("null inside a word") << "zh"
                                        << "chi1kuanggonghao"
                                        << R"({"pool1_account":"annullb"})"
                                        << "" << dark << "";
    // Pool status sets the address colour: Alive gives green, Dead gives pale, and an empty status
    // gives dark.
    QTest::newRow("pool alive") << "zh"
                                << "chi2dizhi"
                                << R"({"pool2_address":"stratum+tcp://a:3333","pool2_status":"Alive"})"
                                << "stratum+tcp://a:3333" << green << "";
    QTest::newRow("pool dead") << "zh"
                               << "chi2dizhi"
                               << R"({"pool2_address":"stratum+tcp://a:3333","pool2_status":"Dead"})"
                               << "stratum+tcp://a:3333" << pale << "";
    QTest::newRow("pool no status") << "zh"
                                    << "chi2dizhi"
                                    << R"({"pool2_address":"stratum+tcp://a:3333","pool2_status":""})"
                                    << "stratum+tcp://a:3333" << dark << "";
    QTest::newRow("update utc") << "zh"
                                << "gengxinshijian"
                                << R"({"update_at":"2026-12-14T08:30:15Z"})" << fromUtc << dark << "";
    QTest::newRow("update offset") << "zh"
                                   << "gengxinshijian"
                                   << R"({"update_at":"2026-12-14T08:30:15+08:00"})" << fromPlus8 << dark << "";
    // A stamp without a zone is shown as written, with its fraction dropped.
    QTest::newRow("update local fraction") << "en"
                                           << "gengxinshijian"
                                           << R"({"update_at":"2026-12-14T08:30:15.123456"})"
                                           << "2026-12-14 08:30:15" << dark << "";
    QTest::newRow("update unreadable") << "zh"
                                       << "gengxinshijian"
                                       << R"({"update_at":"yesterday"})"
                                       << "" << dark << "";
    // 90061 s is 86400 + 3600 + 60 + 1, giving 1d1h1m1s. The short case keeps its zero parts: 59
    // gives 0d0h0m59s.
    QTest::newRow("runtime") << "zh"
                             << "yunxingshichang"
                             << R"({"running_time":90061})"
                             << "1d1h1m1s" << dark << "";
    QTest::newRow("short runtime") << "en"
                                   << "yunxingshichang"
                                   << R"({"running_time":59})"
                                   << "0d0h0m59s" << dark << "";
    QTest::newRow("no off-shelf reason") << "zh"
                                         << "xiajiayuanyin"
                                         << R"({"off_shelf_reason":-1})"
                                         << "" << dark << "";
    // The expected text comes from AppString::faultTypeName on the bracketed, comma-joined codes,
    // so the row does not fix the names themselves.
    QTest::newRow("fault names") << "zh"
                                 << "guzhangleixing"
                                 << R"({"fault_type":["E1001","E1002"]})"
                                 << AppString::faultTypeName(QStringLiteral("[E1001, E1002]")) << dark << "";
    QTest::newRow("rejection rate") << "zh"
                                    << "kuangchijujuelv"
                                    << R"({"pool_rejection_rate":3})"
                                    << "3.0" << dark << "";
    // An empty patch leaves the row as the fixture built it, and this column shows nothing for it.
    QTest::newRow("last column") << "zh"
                                 << "shoumaisuanli"
                                 << R"({})"
                                 << "" << dark << "";
}

// Besides text, colour and unit, every cell shares the same unit colour, font size 14 and
// wrapping.
void TestMinersCells::formats()
{
    QFETCH(QString, language);
    QFETCH(QString, columnId);
    QFETCH(QString, patch);
    QFETCH(QString, text);
    QFETCH(QRgb, color);
    QFETCH(QString, unit);
    useLanguage(language);
    const TvCellContent cell = cellWith(json::parse(patch.toStdString()), columnId);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.textColor.rgba(), color);
    QCOMPARE(cell.unit, unit);
    QCOMPARE(cell.unitColor.rgba(), QRgb(0xFF999999));
    QCOMPARE(cell.fontSize, 14);
    QVERIFY(cell.wrap);
    // Only a cell with text offers the copy icon, and it copies the shown text.
    QCOMPARE(cell.copyable, !text.isEmpty());
    if (cell.copyable)
        QCOMPARE(cell.copyText, text);
}

// buildTableCell is called with raw strings. A runtime that is not a plain number of seconds, an
// impossible date such as February 30, and an empty value all give empty text.
void TestMinersCells::unreadableTimesShowEmpty()
{
    useLanguage(QStringLiteral("zh"));
    MmMoniterPageState *state = MinersFixture::state();
    QCOMPARE(state->buildTableCell(QStringLiteral("yunxingshichang"), QStringLiteral("12h")).text, QString());
    QCOMPARE(state->buildTableCell(QStringLiteral("yunxingshichang"), QString()).text, QString());
    QCOMPARE(state->buildTableCell(QStringLiteral("gengxinshijian"), QStringLiteral("2026-02-30T10:00:00")).text,
             QString());
    QCOMPARE(state->buildTableCell(QStringLiteral("gengxinshijian"), QString()).text, QString());
}

void TestMinersCells::copyIconCopiesTheShownText()
{
    useLanguage(QStringLiteral("en"));
    // The network is patched to "s" so that its cell reads Online in English. rebuild makes the
    // grid take up the patched row.
    cellWith(json{{"network", "s"}}, QStringLiteral("wangluozhuangtai"));
    auto *grid = MinersFixture::page()->grid();
    grid->rebuild();
    QVERIFY(!grid->cellContent(0, MinersFixture::column(QStringLiteral("xuhao"))).copyable);

    QWidget *viewport = grid->body()->viewport();
    const int networkColumn = MinersFixture::column(QStringLiteral("wangluozhuangtai"));
    const QRect rect = grid->cellRect(0, networkColumn);
    QTest::mouseMove(viewport, rect.center());
    // The test hovers first and waits for the body to report the hovered cell. Only then does it
    // ask the painter's layout for the copy icon's rect.
    QVERIFY(waitFor([&] { return grid->body()->hoverRow() == 0 && grid->body()->hoverColumn() == networkColumn; }));
    const TvCellLayout layout = TvCellPainter::layout(rect, grid->cellContent(0, networkColumn), true);
    QVERIFY(layout.copyRect.isValid());
    // The clipboard is cleared first, so reading Online afterwards proves the click did the
    // copying.
    QApplication::clipboard()->clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, layout.copyRect.center());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Online"));
    QVERIFY(waitFor([] { return !InfoToast::shownToasts().isEmpty(); }));
    InfoToast *toast = InfoToast::shownToasts().last();
    QCOMPARE(toast->title(), QStringLiteral("Copy successfully"));
    QCOMPARE(toast->displayDuration(), 3000);
    QCOMPARE(toast->kind(), InfoToast::Kind::Success);
    // Copying selects nothing.
    QVERIFY(MinersFixture::state()->selectedRows->isEmpty());
    QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(1, toast->height() - 2));
}

// Only a bare IPv4 or IPv6 address in the ip column opens a page, with IPv6 put in brackets. A
// path, an account, a port, an octet over 255, a host name, or the same address in the mac column
// opens nothing.
void TestMinersCells::doubleClickOnAnAddress_data()
{
    QTest::addColumn<QString>("columnId");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("opened");

    QTest::newRow("ipv4") << "ip"
                          << "10.12.0.7"
                          << "http://10.12.0.7";
    QTest::newRow("ipv6") << "ip"
                          << "fe80::1"
                          << "http://[fe80::1]";
    QTest::newRow("with a path") << "ip"
                                 << "10.12.0.7/cgi-bin"
                                 << "";
    QTest::newRow("with an account") << "ip"
                                     << "root:root@10.12.0.7"
                                     << "";
    QTest::newRow("with a port") << "ip"
                                 << "10.12.0.7:8080"
                                 << "";
    QTest::newRow("out of range") << "ip"
                                  << "10.12.0.300"
                                  << "";
    QTest::newRow("a host name") << "ip"
                                 << "evil.example"
                                 << "";
    QTest::newRow("mac column") << "mac"
                                << "10.12.0.7"
                                << "";
}

void TestMinersCells::doubleClickOnAnAddress()
{
    QFETCH(QString, columnId);
    QFETCH(QString, ip);
    QFETCH(QString, opened);
    useLanguage(QStringLiteral("zh"));
    // The same value goes into both ip and mac, so the mac row checks the column rather than the
    // value.
    cellWith(json{{"ip", ip.toStdString()}, {"mac", ip.toStdString()}}, QStringLiteral("ip"));
    auto *grid = MinersFixture::page()->grid();
    grid->rebuild();
    m_fixture->openedUrls.clear();
    // Requests are counted before the double-click to show that opening a miner's page sends
    // nothing to the server.
    const qsizetype requests = m_fixture->server().requests().size();
    QTest::mouseDClick(grid->body()->viewport(), Qt::LeftButton, {},
                       grid->cellRect(0, MinersFixture::column(columnId)).center());
    // Lets the handling of the double-click run before openedUrls is checked.
    QCoreApplication::processEvents();
    if (opened.isEmpty())
        QVERIFY(m_fixture->openedUrls.isEmpty());
    else
        QCOMPARE(m_fixture->openedUrls, QList<QUrl>{QUrl(opened)});
    QCOMPARE(m_fixture->server().requests().size(), requests);
}

QTEST_MAIN(TestMinersCells)
#include "tst_miners_cells.moc"
