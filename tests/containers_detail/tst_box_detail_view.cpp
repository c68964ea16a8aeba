// The container detail view against the simulated back end: entry, Back, Refresh, the target
// change with its confirmation, and what the strip and the circuit panels show.
#include "box_detail_fixture.h"
#include "test_pictures.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QToolButton>

Q_DECLARE_METATYPE(BoxBoard)

namespace {

// Builds one details reply for container id 7 and takes its outdoor temperature, the two running
// modes and the two target strings as parameters; every other figure is fixed. The figures are the
// source of the expected tags elsewhere: 310.04 kW shows as "310.0 kW", 608.64 as "608.6 kW" and
// B's flow 40.126 as "40.13m³/h". Circuit B has no return pressure and no bypass ratio, so its
// figures show only "Mpa" and "0.0%".
json details(int outdoor, qint64 modeA, qint64 modeB, const char *targetA, const char *targetB)
{
    json d = {{"id", 7},
              {"box_external_temp", outdoor},
              {"box_internal_humidity", 45},
              {"box_internal_temp", 24.5},
              {"dew_point_temp", 12},
              {"A_distribution_box_power", 310.04},
              {"A_distribution_box_power_unit", "kW"},
              {"B_distribution_box_power", 298.6},
              {"B_distribution_box_power_unit", "kW"},
              {"total_power", 608.64},
              {"total_power_unit", "kW"},
              {"total_power_consumption", 14520.5},
              {"total_power_consumption_unit", "kWh"},
              {"running_mode", modeA},
              {"B_running_mode", modeB},
              {"A_supply_liquid_temp", 32},
              {"A_return_liquid_temp", 38.45},
              {"A_supply_liquid_pressure", 0.32},
              {"A_return_liquid_pressure", 0.18},
              {"A_supply_liquid_flow", 42.5},
              {"A_bypass_valve_flow_ratio", 37.26},
              {"A_fan_frequency", 50},
              {"B_supply_liquid_temp", 31.5},
              {"B_return_liquid_temp", 37},
              {"B_supply_liquid_pressure", 0.31},
              {"B_supply_liquid_flow", 40.126},
              {"B_fan_frequency", 48}};
    // A null target leaves its key out of the reply entirely, which is different from sending an
    // empty string.
    if (targetA)
        d["A_target_temp"] = targetA;
    if (targetB)
        d["B_target_temp"] = targetB;
    return d;
}

} // namespace

// Each test builds its own DetailFixture, so the view, the simulated server and its routes start
// fresh for every test function and every data row.
class TestBoxDetailView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs cleanup after every test function. Passing an empty value here resets whatever
    // confirmation dialog a test installed, so that it cannot carry over into the next test.
    void cleanup() { BoxDetailView::setConfirmDialog({}); }

    void entryClearsThenFills();
    void replyForAnotherContainerIsDropped();
    void backLeavesWithoutRequest();
    void refreshClosesItsLoadingDialog_data();
    void refreshClosesItsLoadingDialog();
    void closingDuringRefreshClosesItsLoadingDialog();
    void failedLoadSaysSoBelowTheBar_data();
    void failedLoadSaysSoBelowTheBar();
    void storeTakesTheTargetAndTheReloadShowsIt();
    void targetChangeIsConfirmedThenSent_data();
    void targetChangeIsConfirmedThenSent();
    void dismissedConfirmationSendsNothing_data();
    void dismissedConfirmationSendsNothing();
    void refusedChangeRestoresTheSelector();
    void selectorsFollowRemoteSetting_data();
    void selectorsFollowRemoteSetting();
    void textsInBothLanguages_data();
    void textsInBothLanguages();
    void followsTheMainColour();
    void diagramLabelsClearFiguresAndPipes_data();
    void diagramLabelsClearFiguresAndPipes();
    void screenshots();
};

// Entering a container sends one details request and fills the view. Entering a second container
// must first wipe the first one's figures and only then show the second one's reply.
void TestBoxDetailView::entryClearsThenFills()
{
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    QCOMPARE(f.server().requestsTo(DetailFixture::detailsPath(QStringLiteral("7"))).size(), 1);
    QCOMPARE(f.view->selector(BoxBoard::A)->currentText(), QStringLiteral("28℃"));

    // Another container: at once nothing of the one before, and no loading dialog.
    f.serveDetails(QStringLiteral("8"), details(19, 0, 0, "50", "30.0"));
    // showBox is called directly rather than through Back, so the first container's figures are
    // still on screen at the moment of the switch.
    f.view->showBox(QString::number(DetailFixture::siteId), QStringLiteral("8"));
    // The checks from here up to the wait run before container 8's reply has arrived, so they see
    // the cleared state. Entry opens no overlay; only Refresh does.
    QVERIFY(LoadingOverlay::openOverlays().isEmpty());
    QCOMPARE(DetailFixture::tagText(f.view, QStringLiteral("boxStrip0Tag")), QStringLiteral("--℃"));
    QCOMPARE(DetailFixture::tagText(f.view, QStringLiteral("boxStrip6Tag")), QStringLiteral("--"));
    // The cleared state covers all three selectors: each has no current item and shows the
    // placeholder instead of the old 28 or 30.
    for (BoxBoard board : {BoxBoard::A, BoxBoard::B, BoxBoard::Both}) {
        QCOMPARE(f.view->selector(board)->currentIndex(), -1);
        QCOMPARE(f.view->selector(board)->placeholderText(), QStringLiteral("请选择"));
    }
    // With no reply yet, the circuit panel reports the same text that selectorsFollowRemoteSetting
    // expects when remote setting is off.
    QCOMPARE(DetailFixture::labelText(f.view, QStringLiteral("boxCircuitRemoteA")),
             QStringLiteral("当前不允许远程设置"));
    QCOMPARE(f.view->panel(BoxBoard::A)->body()->figureText(BoxDetailTexts::CircuitFigure::SupplyTemp).value,
             QString());

    // This is the first point where container 8's reply may have arrived. Outdoor 19 is shown as
    // "19.0℃", with one decimal.
    QVERIFY(waitFor([&] { return f.view->boxDetails().has_value(); }));
    QCOMPARE(f.view->boxDetails()->box_external_temp, 19);
    QCOMPARE(DetailFixture::tagText(f.view, QStringLiteral("boxStrip0Tag")), QStringLiteral("19.0℃"));
    // Targets outside the list or with a fraction show the placeholder.
    QCOMPARE(f.view->tempA(), QStringLiteral("50"));
    // Container 8's targets are "50" and "30.0", so neither selector A nor selector B picks an
    // item.
    QCOMPARE(f.view->selector(BoxBoard::A)->currentIndex(), -1);
    QCOMPARE(f.view->selector(BoxBoard::B)->currentIndex(), -1);
    // Exactly one request goes out for the new container, so the switch does not repeat it.
    QCOMPARE(f.server().requestsTo(DetailFixture::detailsPath(QStringLiteral("8"))).size(), 1);
}

// Two showBox calls are made back to back. Container 7's reply is held back, so it lands after
// container 8's reply and has to be ignored.
void TestBoxDetailView::replyForAnotherContainerIsDropped()
{
    DetailFixture f;
    // Container 7's reply comes late, after the operator has moved on to container 8.
    f.server().addRoute("GET", QStringLiteral("box/{site}/{id}"),
                        [](const sim::RouteContext &) { return sim::SimReply::ok(details(99, 1, 1, "44", "44")); });
    // Only the next request matching container 7's path is delayed, by sim::Failure::delay(300).
    // The route still answers it with outdoor 99 and targets "44", so if that reply were shown,
    // the later checks would see 99 and "44".
    f.server().failNext(QRegularExpression::escape(DetailFixture::detailsPath(QStringLiteral("7"))), 1,
                        sim::Failure::delay(300));
    // serveDetails for container 8 answers with outdoor 19 and targets "33"/"34". These are the
    // values that must still be showing at the end.
    f.serveDetails(QStringLiteral("8"), details(19, 1, 1, "33", "34"));
    f.view->showBox(QString::number(DetailFixture::siteId), QStringLiteral("7"));
    f.view->showBox(QString::number(DetailFixture::siteId), QStringLiteral("8"));
    QVERIFY(waitFor([&] { return f.view->boxDetails().has_value(); }));
    // Waiting for container 7's request confirms that the stale request was actually sent, so the
    // test really exercises the late-reply case.
    QVERIFY(f.waitRequests(DetailFixture::detailsPath(QStringLiteral("7")), 1));
    f.sim.drain();
    // A failing refresh that ends after the late reply, and changes nothing itself: container 7's
    // figures never show.
    f.refuseDetails(QStringLiteral("8"));
    // The refresh fails, so it changes nothing by itself. If 99 or "44" appeared now, they could
    // only have come from container 7's late reply.
    QTest::mouseClick(f.view->findChild<QPushButton *>(QStringLiteral("boxTuRefresh")), Qt::LeftButton);
    QVERIFY(waitFor([] { return LoadingOverlay::openOverlays().isEmpty(); }));
    QCOMPARE(f.view->boxDetails()->box_external_temp, 19);
    QCOMPARE(f.view->tempA(), QStringLiteral("33"));
}

// Back only emits backRequested and resets the targets and selectors locally; no new request goes
// to the server.
void TestBoxDetailView::backLeavesWithoutRequest()
{
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    QSignalSpy back(f.view, &BoxDetailView::backRequested);
    // The request count is taken before the click and compared after processEvents. Processing
    // events lets any queued request reach the server before the count is checked.
    const qsizetype before = f.server().requests().size();
    QTest::mouseClick(f.view->findChild<QPushButton *>(QStringLiteral("boxTuBack")), Qt::LeftButton);
    QCOMPARE(back.size(), 1);
    // After Back, the empty targets and the selector index of -1 mean the previous container's
    // target is not shown while the list page is up.
    QCOMPARE(f.view->tempA(), QString());
    QCOMPARE(f.view->tempB(), QString());
    QCOMPARE(f.view->selector(BoxBoard::A)->currentIndex(), -1);
    QCoreApplication::processEvents();
    QCOMPARE(f.server().requests().size(), before);
}

void TestBoxDetailView::refreshClosesItsLoadingDialog_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("success") << true;
    QTest::newRow("failure") << false;
}

// A refresh opens exactly one loading overlay, and it must close whether the reload succeeds or
// fails. On failure, the figures from entry stay: outdoor 23 and "28℃".
void TestBoxDetailView::refreshClosesItsLoadingDialog()
{
    QFETCH(bool, succeeds);
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    if (succeeds)
        f.serveDetails(QStringLiteral("7"), details(25, 1, 1, "29", "30"));
    else
        f.refuseDetails(QStringLiteral("7"));

    // The view creates Refresh as a BoxRefreshButton, so findChild with that type finds it. The
    // same object is found elsewhere as a QPushButton.
    auto *refresh = f.view->findChild<BoxRefreshButton *>(QStringLiteral("boxTuRefresh"));
    QTest::mouseClick(refresh, Qt::LeftButton);
    // The overlay is counted right after the click, before any event processing, so it is opened
    // synchronously.
    QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
    // Two requests are expected: the one made on entry and the one made by the refresh.
    QVERIFY(f.waitRequests(DetailFixture::detailsPath(QStringLiteral("7")), 2));
    QVERIFY(waitFor([] { return LoadingOverlay::openOverlays().isEmpty(); }));
    QCOMPARE(f.view->boxDetails()->box_external_temp, succeeds ? 25 : 23);
    QCOMPARE(f.view->selector(BoxBoard::A)->currentText(), succeeds ? QStringLiteral("29℃") : QStringLiteral("28℃"));
    // A failed load says nothing.
    QVERIFY(DetailFixture::toastTexts(InfoToast::Kind::Error).isEmpty());
}

// The refresh reply is held back with a 200 delay, so the view is destroyed while its overlay is
// still open.
void TestBoxDetailView::closingDuringRefreshClosesItsLoadingDialog()
{
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    f.server().failNext(QRegularExpression::escape(DetailFixture::detailsPath(QStringLiteral("7"))), 1,
                        sim::Failure::delay(200));
    QTest::mouseClick(f.view->findChild<QPushButton *>(QStringLiteral("boxTuRefresh")), Qt::LeftButton);
    QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
    // The page goes away before the reply: nobody is left to close the dialog but the view itself.
    delete f.view;
    // Setting the pointer to null keeps the fixture from holding a pointer to the deleted view.
    f.view = nullptr;
    // With no view left to receive the reply, the overlay still has to disappear from
    // LoadingOverlay::openOverlays.
    QVERIFY(waitFor([] { return LoadingOverlay::openOverlays().isEmpty(); }));
}

// Each row gives the starting language, the notice text in that language, and the text expected
// after switching to the other language. The "矿箱不存在" part stays the same in both languages.
void TestBoxDetailView::failedLoadSaysSoBelowTheBar_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("saidAfterSwitch");
    QTest::newRow("Chinese") << "zh" << QStringLiteral("加载失败：矿箱不存在")
                             << QStringLiteral("Failed to load: 矿箱不存在");
    QTest::newRow("English") << "en" << QStringLiteral("Failed to load: 矿箱不存在")
                             << QStringLiteral("加载失败：矿箱不存在");
}

// A details load that fails says so below the top bar, over no figures of another container; Back
// and Refresh stay at hand, and the next load that comes takes the notice away. A refused target
// says so in its toast only.
void TestBoxDetailView::failedLoadSaysSoBelowTheBar()
{
    // Container 8's failure reply supplies the text after the colon. The view supplies the prefix,
    // and the prefix follows the language.
    QFETCH(QString, language);
    QFETCH(QString, said);
    QFETCH(QString, saidAfterSwitch);
    DetailFixture f;
    // The language is switched before entering a container, so the notice is already built in the
    // row's language.
    Localization::instance().switchLanguage(language, false);
    auto *notice = f.view->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(notice);
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    QVERIFY(notice->isHidden());

    // Back, and another container whose details fail: none of container 7's figures under it.
    QTest::mouseClick(f.view->findChild<QPushButton *>(QStringLiteral("boxTuBack")), Qt::LeftButton);
    f.refuseDetails(QStringLiteral("8"));
    f.view->showBox(QString::number(DetailFixture::siteId), QStringLiteral("8"));
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    QCOMPARE(notice->text(), said);
    QVERIFY(!f.view->boxDetails());
    QCOMPARE(DetailFixture::tagText(f.view, QStringLiteral("boxStrip0Tag")), QStringLiteral("--℃"));
    // The failed load is reported only in the notice; no error toast appears.
    QVERIFY(DetailFixture::toastTexts(InfoToast::Kind::Error).isEmpty());
    auto *bar = f.view->findChild<QWidget *>(QStringLiteral("boxTuTopBar"));
    // The geometry checks place the notice below the top bar's bottom edge and above the strip's
    // top edge, which is mapped into view coordinates.
    QVERIFY(notice->geometry().top() >= bar->geometry().bottom());
    QVERIFY(notice->geometry().bottom() < f.view->strip()->mapTo(f.view, QPoint(0, 0)).y());

    // Refresh is at hand and brings the details: the notice goes.
    f.serveDetails(QStringLiteral("8"), details(19, 1, 1, "33", "34"));
    // A successful refresh hides the notice, and the strip switches to container 8's outdoor 19.
    QTest::mouseClick(f.view->findChild<QPushButton *>(QStringLiteral("boxTuRefresh")), Qt::LeftButton);
    QVERIFY(waitFor([&] { return f.view->boxDetails().has_value() && LoadingOverlay::openOverlays().isEmpty(); }));
    QVERIFY(notice->isHidden());
    QCOMPARE(DetailFixture::tagText(f.view, QStringLiteral("boxStrip0Tag")), QStringLiteral("19.0℃"));

    // A refused target shows its toast, no notice.
    DetailFixture::pickItem(f.view->selector(BoxBoard::A), 15);
    DialogFrame *confirm = nullptr;
    QVERIFY(waitFor([&] { return (confirm = DetailFixture::openConfirm()) != nullptr; }));
    // answerSettemp with a message makes the next settemp call fail with that message. The error
    // toast then carries the message, while the notice stays hidden.
    f.answerSettemp(QStringLiteral("当前不允许远程设置"));
    QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    QVERIFY(waitFor([] { return !DetailFixture::toastTexts(InfoToast::Kind::Error).isEmpty(); }));
    QVERIFY(notice->isHidden());

    // A refresh that fails says so over the container's own figures, in the language shown.
    f.refuseDetails(QStringLiteral("8"));
    QTest::mouseClick(f.view->findChild<QPushButton *>(QStringLiteral("boxTuRefresh")), Qt::LeftButton);
    QVERIFY(waitFor([&] { return notice->isVisible() && LoadingOverlay::openOverlays().isEmpty(); }));
    QCOMPARE(notice->text(), said);
    QCOMPARE(DetailFixture::tagText(f.view, QStringLiteral("boxStrip0Tag")), QStringLiteral("19.0℃"));
    // Switching the language while the notice is showing must re-translate its prefix right away,
    // without another load.
    Localization::instance().switchLanguage(
        language == QLatin1String("en") ? QStringLiteral("zh") : QStringLiteral("en"), false);
    QCOMPARE(notice->text(), saidAfterSwitch);
}

// Without serveDetails, both the details and the settemp call go to the server's seeded store.
// This checks that the store keeps the target and that the reload returns it.
void TestBoxDetailView::storeTakesTheTargetAndTheReloadShowsIt()
{
    DetailFixture f;
    // A container of the seeded store that allows remote setting on both circuits.
    QString id;
    // The scan looks for the first seeded container with running_mode 1 and B_running_mode 1.
    // According to selectorsFollowRemoteSetting, only that combination enables the Both selector.
    for (const json &row : f.server().data().boxes().rows(DetailFixture::siteId)) {
        const auto stored = f.server().data().boxes().details(DetailFixture::siteId, row["id"].get<qint64>());
        if (stored && stored->value("running_mode", 0) == 1 && stored->value("B_running_mode", 0) == 1) {
            id = QString::number(row["id"].get<qint64>());
            break;
        }
    }
    QVERIFY(!id.isEmpty());
    f.view->showBox(QString::number(DetailFixture::siteId), id);
    QVERIFY(waitFor([&] { return f.view->boxDetails().has_value(); }));
    QVERIFY(f.view->selector(BoxBoard::Both)->isEnabled());

    // Item 8 on the Both selector is 33. One call sets both circuits, so after the reload tempA
    // and tempB are both "33".
    DetailFixture::pickItem(f.view->selector(BoxBoard::Both), 8);
    DialogFrame *confirm = nullptr;
    QVERIFY(waitFor([&] { return (confirm = DetailFixture::openConfirm()) != nullptr; }));
    QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    QVERIFY(waitFor([&] { return f.view->tempA() == u"33" && f.view->tempB() == u"33"; }));
    // Exactly one settemp body is recorded. It carries the found id, temp 33 and board "both".
    QCOMPARE(recordedBodies(f.server(), DetailFixture::settempPath()),
             QStringList{QStringLiteral(R"({"id":%1,"temp":33,"board":"both"})").arg(id)});
    QCOMPARE(f.view->selector(BoxBoard::A)->currentText(), QStringLiteral("33℃"));
    QCOMPARE(f.view->selector(BoxBoard::B)->currentText(), QStringLiteral("33℃"));
    QCOMPARE(f.view->selector(BoxBoard::Both)->currentText(), QStringLiteral("33℃"));
    QVERIFY(DetailFixture::toastTexts(InfoToast::Kind::Success).contains(QStringLiteral("调整成功!")));
}

// Each row gives the selector, the item picked and the exact settemp body expected. The rows pair
// index 0 with 25, 3 with 28, 6 with 31 and 20 with 45.
void TestBoxDetailView::targetChangeIsConfirmedThenSent_data()
{
    QTest::addColumn<BoxBoard>("board");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("body");

    QTest::newRow("circuit A") << BoxBoard::A << 6 << R"({"id":7,"temp":31,"board":"a"})";
    QTest::newRow("circuit B") << BoxBoard::B << 20 << R"({"id":7,"temp":45,"board":"b"})";
    QTest::newRow("both circuits") << BoxBoard::Both << 0 << R"({"id":7,"temp":25,"board":"both"})";
    // Index 3 is 28, which is circuit A's current target. Picking it still asks for confirmation
    // and still sends the request.
    QTest::newRow("the value already shown") << BoxBoard::A << 3 << R"({"id":7,"temp":28,"board":"a"})";
}

void TestBoxDetailView::targetChangeIsConfirmedThenSent()
{
    QFETCH(BoxBoard, board);
    QFETCH(int, index);
    QFETCH(QString, body);
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    BoxTempSelector *selector = f.view->selector(board);
    const QString before = selector->currentText();
    // The expected value comes from the same BoxDetailTexts::tempList the selector is filled from,
    // so the confirm text and the item text are built from the same string.
    const QString value = BoxDetailTexts::tempList().at(index);

    DetailFixture::pickItem(selector, index);
    DialogFrame *confirm = nullptr;
    QVERIFY(waitFor([&] { return (confirm = DetailFixture::openConfirm()) != nullptr; }));
    // The list pages' confirmation: "删除" as its title line, the question as its message.
    QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("删除"));
    auto *message = confirm->findChild<QWidget *>(QStringLiteral("boxDeleteMessage"));
    QVERIFY(message);
    // The question is exposed through the message widget's accessibleName, which
    // BoxDetailTexts::confirmTitle builds from the picked value.
    QCOMPARE(message->accessibleName(), BoxDetailTexts::confirmTitle(value));
    QCOMPARE(confirm->width(), 358);
    // While the dialog is open, the selector still shows the old value; the pick has not taken
    // effect yet.
    QCOMPARE(selector->currentText(), before);

    f.answerSettemp();
    // The reload after the change reports the target the container took.
    json after = details(23, 1, 1, "28", "30");
    after[board == BoxBoard::B ? "B_target_temp" : "A_target_temp"] = value.toStdString();
    f.serveDetails(QStringLiteral("7"), after);
    QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    // The selector shows the new item as soon as OK is clicked, before the settemp reply arrives.
    QCOMPARE(selector->currentText(), BoxDetailTexts::tempItemText(value));

    QVERIFY(f.waitRequests(DetailFixture::settempPath(), 1));
    QCOMPARE(recordedBodies(f.server(), DetailFixture::settempPath()), QStringList{body});
    QVERIFY(waitFor(
        [] { return DetailFixture::toastTexts(InfoToast::Kind::Success).contains(QStringLiteral("调整成功!")); }));
    // The second details request is the reload that follows a successful change, after the success
    // toast.
    QVERIFY(f.waitRequests(DetailFixture::detailsPath(QStringLiteral("7")), 2));
    // The wait lasts until no delayed reply is pending and tempA is filled, so the reload has been
    // fully applied before the final checks.
    QVERIFY(waitFor([&] { return f.server().pendingDelayed() == 0 && f.view->tempA() != QString(); }));
    // The strip's selector keeps its choice; the circuits show what the container reports.
    QCOMPARE(selector->currentText(), BoxDetailTexts::tempItemText(value));
    // tempBoth is set only when the change went through the Both selector; for the A and B rows it
    // stays empty.
    QCOMPARE(f.view->tempBoth(), board == BoxBoard::Both ? value : QString());
}

// Each row closes the confirmation in one of three ways. None of them may send anything.
void TestBoxDetailView::dismissedConfirmationSendsNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("close icon") << "close";
    QTest::newRow("escape") << "escape";
}

void TestBoxDetailView::dismissedConfirmationSendsNothing()
{
    QFETCH(QString, way);
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    BoxTempSelector *selector = f.view->selector(BoxBoard::B);
    // Index 10 is picked on circuit B, whose target from entry is 30.
    DetailFixture::pickItem(selector, 10);
    DialogFrame *confirm = nullptr;
    QVERIFY(waitFor([&] { return (confirm = DetailFixture::openConfirm()) != nullptr; }));
    if (way == QLatin1String("cancel"))
        QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
    else if (way == QLatin1String("close"))
        QTest::mouseClick(confirm->closeButton(), Qt::LeftButton);
    else
        QTest::keyClick(confirm, Qt::Key_Escape);
    QVERIFY(waitFor([] { return DetailFixture::openConfirm() == nullptr; }));
    QCoreApplication::processEvents();
    // After the dialog closes, selector B goes back to "30℃", and no settemp request has been
    // recorded.
    QCOMPARE(selector->currentText(), QStringLiteral("30℃"));
    QCOMPARE(f.view->tempB(), QStringLiteral("30"));
    QVERIFY(f.server().requestsTo(DetailFixture::settempPath()).isEmpty());
}

// A refused change first shows the picked 40 and then falls back to the target from entry, 28. No
// reload is made.
void TestBoxDetailView::refusedChangeRestoresTheSelector()
{
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 1, "28", "30")));
    BoxTempSelector *selector = f.view->selector(BoxBoard::A);
    DetailFixture::pickItem(selector, 15);
    DialogFrame *confirm = nullptr;
    QVERIFY(waitFor([&] { return (confirm = DetailFixture::openConfirm()) != nullptr; }));
    f.answerSettemp(QStringLiteral("当前不允许远程设置"));
    QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    // Right after OK, before the reply, the selector shows the picked value, the same as for a
    // successful change.
    QCOMPARE(selector->currentText(), QStringLiteral("40℃"));

    QVERIFY(waitFor([] {
        return DetailFixture::toastTexts(InfoToast::Kind::Error).contains(QStringLiteral("当前不允许远程设置"));
    }));
    QCOMPARE(recordedBodies(f.server(), DetailFixture::settempPath()),
             QStringList{QStringLiteral(R"({"id":7,"temp":40,"board":"a"})")});
    // Once the error toast carries the server's message, the selector and tempA are back at 28.
    QCOMPARE(selector->currentText(), QStringLiteral("28℃"));
    QCOMPARE(f.view->tempA(), QStringLiteral("28"));
    QVERIFY(DetailFixture::toastTexts(InfoToast::Kind::Success).isEmpty());
    // Only the entry request is counted, so a refusal does not trigger the reload that a success
    // does.
    QCOMPARE(f.server().requestsTo(DetailFixture::detailsPath(QStringLiteral("7"))).size(), 1);
}

// Each row gives the two running modes and the expected enabled state of selectors A, B and Both.
// Both is enabled only when both modes are 1.
void TestBoxDetailView::selectorsFollowRemoteSetting_data()
{
    QTest::addColumn<int>("modeA");
    QTest::addColumn<int>("modeB");
    QTest::addColumn<bool>("a");
    QTest::addColumn<bool>("b");
    QTest::addColumn<bool>("both");

    QTest::newRow("(1, 1)") << 1 << 1 << true << true << true;
    QTest::newRow("(1, 0)") << 1 << 0 << true << false << false;
    QTest::newRow("(0, 0)") << 0 << 0 << false << false << false;
}

void TestBoxDetailView::selectorsFollowRemoteSetting()
{
    QFETCH(int, modeA);
    QFETCH(int, modeB);
    QFETCH(bool, a);
    QFETCH(bool, b);
    QFETCH(bool, both);
    DetailFixture f;
    f.serveDetails(QStringLiteral("7"), details(23, modeA, modeB, "28", "30"));
    // The checks before the wait run before the reply arrives. All selectors start disabled, and
    // the strip shows the text for remote setting not allowed.
    f.view->showBox(QString::number(DetailFixture::siteId), QStringLiteral("7"));
    // Nothing may be sent before the container has said what it allows.
    for (BoxBoard board : {BoxBoard::A, BoxBoard::B, BoxBoard::Both})
        QVERIFY(!f.view->selector(board)->isEnabled());
    QCOMPARE(DetailFixture::labelText(f.view, QStringLiteral("boxStripRemote")), QStringLiteral("当前不允许远程设置"));
    QVERIFY(waitFor([&] { return f.view->boxDetails().has_value(); }));

    QCOMPARE(f.view->selector(BoxBoard::A)->isEnabled(), a);
    QCOMPARE(f.view->selector(BoxBoard::B)->isEnabled(), b);
    QCOMPARE(f.view->selector(BoxBoard::Both)->isEnabled(), both);
    // The two texts follow the enabled state. Each circuit label follows its own mode, and the
    // strip label follows the Both selector.
    const auto remote = [](bool allowed) {
        return allowed ? QStringLiteral("当前允许远程设置") : QStringLiteral("当前不允许远程设置");
    };
    QCOMPARE(DetailFixture::labelText(f.view, QStringLiteral("boxCircuitRemoteA")), remote(a));
    QCOMPARE(DetailFixture::labelText(f.view, QStringLiteral("boxCircuitRemoteB")), remote(b));
    QCOMPARE(DetailFixture::labelText(f.view, QStringLiteral("boxStripRemote")), remote(both));
}

void TestBoxDetailView::textsInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    // Each entry has the form "objectName=text" and is split at its first '='.
    QTest::addColumn<QStringList>("labels"); // objectName=text

    QTest::newRow("zh") << "zh" << QStringList{"boxStrip0Label=室外温度",       "boxStrip3Label=露点温度",
                                               "boxStrip4Label=配电柜A",        "boxStrip7Label=总用电量",
                                               "boxLeakLabelB=漏液检测B",       "boxEndDoorFanLabel01=端门风机01",
                                               "boxCircuitTagB=回路B",          "boxCircuitTargetTitleA=目标温度A：",
                                               "boxStripTargetTitle=目标温度："};
    QTest::newRow("en") << "en"
                        << QStringList{"boxStrip0Label=Outdoor Temp",
                                       "boxStrip3Label=Dew Point Temp",
                                       "boxStrip4Label=Power Distribution Cabinet A",
                                       "boxStrip7Label=Total Power",
                                       "boxLeakLabelB=Leak Detection B",
                                       "boxEndDoorFanLabel01=End Door Fan 01",
                                       "boxCircuitTagB=Circuit B",
                                       "boxCircuitTargetTitleA=Target TemperatureA：",
                                       "boxStripTargetTitle=Target Temperature："};
}

// The language is switched after the view has been filled, so every label must re-translate while
// the view is shown.
void TestBoxDetailView::textsInBothLanguages()
{
    QFETCH(QString, language);
    QFETCH(QStringList, labels);
    DetailFixture f;
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 0, "28", "30")));
    // The view follows a switch while it is shown.
    Localization::instance().switchLanguage(language, false);
    for (const QString &entry : labels) {
        // section(u'=', 1) keeps everything after the first '=', so an expected text containing
        // '=' would still be compared whole.
        const QString name = entry.section(u'=', 0, 0);
        QCOMPARE(DetailFixture::labelText(f.view, name), entry.section(u'=', 1));
    }
    // The tags depend on the data, not on the language, so the same list holds for both rows. Leak
    // tags show "--" because details sends no leak field.
    const QStringList tags = {"boxStrip0Tag=23.0℃",       "boxStrip1Tag=45%",      "boxStrip2Tag=24.5℃",
                              "boxStrip3Tag=12.0℃",       "boxStrip4Tag=310.0 kW", "boxStrip6Tag=608.6 kW",
                              "boxStrip7Tag=14520.5 kWh", "boxLeakTagA=--",        "boxLeakTagB=--"};
    for (const QString &entry : tags)
        QCOMPARE(DetailFixture::tagText(f.view, entry.section(u'=', 0, 0)), entry.section(u'=', 1));
    BoxCircuitBody *bodyB = f.view->panel(BoxBoard::B)->body();
    using F = BoxDetailTexts::CircuitFigure;
    // Circuit B's figures are computed from the details() values: 31.5 stays "31.5℃"; the missing
    // return pressure leaves only "Mpa"; flow 40.126 becomes "40.13m³/h"; the missing bypass ratio
    // becomes "0.0%".
    QCOMPARE(bodyB->figureText(F::SupplyTemp).joined(), QStringLiteral("31.5℃"));
    QCOMPARE(bodyB->figureText(F::ReturnPressure).joined(), QStringLiteral("Mpa"));
    QCOMPARE(bodyB->figureText(F::Flow).joined(), QStringLiteral("40.13m³/h"));
    QCOMPARE(bodyB->figureText(F::BypassRatio).joined(), QStringLiteral("0.0%"));
    QCOMPARE(f.view->findChild<QPushButton *>(QStringLiteral("boxTuBack"))->text().trimmed(),
             language == QLatin1String("en") ? QStringLiteral("Back") : QStringLiteral("返回"));
    QCOMPARE(f.view->selector(BoxBoard::Both)->placeholderText(),
             language == QLatin1String("en") ? QStringLiteral("Please select") : QStringLiteral("请选择"));
}

void TestBoxDetailView::diagramLabelsClearFiguresAndPipes_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh") << "zh";
    QTest::newRow("en") << "en";
}

// Every figure is set to its widest value, for example 1042.5 for flow and 100 for the bypass
// ratio. The test then checks that no diagram label overlaps a figure, a pipe or another label in
// either language.
void TestBoxDetailView::diagramLabelsClearFiguresAndPipes()
{
    QFETCH(QString, language);
    DetailFixture f;
    // Wide figures: every tag as long as the back end's numbers make it.
    json wide = details(23, 1, 0, "28", "30");
    for (const char *circuit : {"A", "B"}) {
        const std::string c(circuit);
        wide[c + "_supply_liquid_temp"] = 131.25;
        wide[c + "_return_liquid_temp"] = 138.45;
        wide[c + "_supply_liquid_pressure"] = 10.325;
        wide[c + "_return_liquid_pressure"] = 10.185;
        wide[c + "_supply_liquid_flow"] = 1042.5;
        wide[c + "_bypass_valve_flow_ratio"] = 100;
        wide[c + "_fan_frequency"] = 120;
    }
    QVERIFY(f.enter(QStringLiteral("7"), wide));
    Localization::instance().switchLanguage(language, false);
    // Processing events lets the layout settle after the language switch, before the part
    // rectangles are read.
    QCoreApplication::processEvents();
    using Kind = BoxCircuitBody::PartKind;
    for (BoxBoard board : {BoxBoard::A, BoxBoard::B}) {
        BoxCircuitBody *body = f.view->panel(board)->body();
        // A bypass ratio of 100 is shown as "100.0%", which is the longest text this figure
        // produces.
        QCOMPARE(body->figureText(BoxDetailTexts::CircuitFigure::BypassRatio).joined(), QStringLiteral("100.0%"));
        // where formats a part's name and rectangle, so a failure message says which parts overlap
        // and where.
        const auto where = [](const BoxCircuitBody::Part &part) {
            const QRect r = part.rect;
            return QStringLiteral("%1 (%2,%3 %4x%5)")
                .arg(part.name)
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        const QList<BoxCircuitBody::Part> labels = body->parts(Kind::Label);
        QStringList meets;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // The list is rebuilt for each label. Each label is compared with every figure and
            // pipe, and with the labels after it, so each pair of labels is checked once.
            QList<BoxCircuitBody::Part> others = body->parts(Kind::Figure) + body->parts(Kind::Pipe);
            others += labels.mid(i + 1); // nor on each other
            for (const BoxCircuitBody::Part &other : std::as_const(others)) {
                if (labels[i].rect.intersects(other.rect))
                    meets << where(labels[i]) + QStringLiteral(" meets ") + where(other);
            }
        }
        QVERIFY2(meets.isEmpty(), qPrintable(meets.join(u'\n')));
    }
    // A picture of panel A in the wide state is kept per language through TestPictures::look.
    QVERIFY(TestPictures::look(f.view->panel(BoxBoard::A), QStringLiteral("box_circuit_wide_%1").arg(language)));
}

// The circuit tag and the hovered Refresh button both use the main colour in their style sheets,
// and a change of the main colour reaches both.
void TestBoxDetailView::followsTheMainColour()
{
    DetailFixture f;
    auto *refresh = f.view->findChild<BoxRefreshButton *>(QStringLiteral("boxTuRefresh"));
    auto *tag = f.view->findChild<QLabel *>(QStringLiteral("boxCircuitTagA"));
    const QString blue = QColor::fromRgba(AppColor::blue).name(QColor::HexRgb);
    // Before setMain, the tag's style sheet has no blue. After setMain, blue appears without
    // re-creating the view.
    QVERIFY(!tag->styleSheet().contains(blue));
    AppColor::setMain(QColor::fromRgba(AppColor::blue));
    QVERIFY(tag->styleSheet().contains(blue));

    // Under the pointer the Refresh button fills with the main colour.
    QVERIFY(!refresh->styleSheet().contains(blue));
    // A synthetic enter event at a point inside the button puts it in the hovered state without
    // moving the real pointer.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), refresh->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(refresh, &enter);
    QVERIFY(refresh->isHovered());
    QVERIFY(refresh->styleSheet().contains(blue));
    // The leave event drops the hover state, and the main colour leaves the button's style sheet.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(refresh, &leave);
    QVERIFY(!refresh->isHovered());
    QVERIFY(!refresh->styleSheet().contains(blue));
}

// Pictures of the full view in both languages, of circuit B, of the confirmation and of the
// failed-load notice are written only when TestPictures::looking() is true.
void TestBoxDetailView::screenshots()
{
    if (!TestPictures::looking())
        QSKIP("set ZORVEK_SHOTS=1 to keep pictures of the view");
    DetailFixture f;
    // The host is sized to 1055×1500, so the full view fits in one picture.
    f.host->resize(1055, 1500);
    // Circuit B is off and its target is "30.0", so the pictures show the disabled state and the
    // placeholder.
    QVERIFY(f.enter(QStringLiteral("7"), details(23, 1, 0, "28", "30.0")));
    for (const QString &language : {QStringLiteral("zh"), QStringLiteral("en")}) {
        Localization::instance().switchLanguage(language, false);
        QCoreApplication::processEvents();
        QVERIFY(TestPictures::look(f.host, QStringLiteral("box_detail_%1").arg(language)));
        QVERIFY(TestPictures::look(f.view->panel(BoxBoard::B), QStringLiteral("box_circuit_b_%1").arg(language)));
    }
    DetailFixture::pickItem(f.view->selector(BoxBoard::A), 5);
    DialogFrame *confirm = nullptr;
    QVERIFY(waitFor([&] { return (confirm = DetailFixture::openConfirm()) != nullptr; }));
    QVERIFY(TestPictures::look(confirm, QStringLiteral("box_confirm")));
    // Cancel closes the confirmation without sending anything, so the following load of container
    // 8 is not affected by it.
    QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);

    // A container whose details fail.
    f.refuseDetails(QStringLiteral("8"));
    f.view->showBox(QString::number(DetailFixture::siteId), QStringLiteral("8"));
    auto *notice = f.view->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(notice);
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    // Processing events after the notice appears lets the layout settle before the picture is
    // taken.
    QCoreApplication::processEvents();
    QVERIFY(TestPictures::look(f.host, QStringLiteral("box_detail_failed")));
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBoxDetailView)
#include "tst_box_detail_view.moc"
