// A record's id names a record only as a whole number of the signed 64-bit range: a JSON whole number,
// a real of whole value or a text of a whole number. A row whose id is anything else still shows, but
// an edit, a delete, the container's detail view or a miners command on it sends nothing and says so
// in the error toast of an unreadable reply, which stays when the command's dialog has closed; the rows
// beside it work as before. Scrolling a grid sideways to its action icons asks for nothing.
#include "../containers/box_fixture.h"
#include "../miners/batch_on_page.h"
#include "pages/power/power_supply_page.h"
#include "pages/power/power_supply_page_state.h"
#include "widgets/pill_button.h"

#include <QPointer>

namespace {

const QString unreadable = QStringLiteral("数据格式无法识别");

bool toastShown(const QString &text)
{
    return waitFor([&] { return BatchOnPage::toastTitles().contains(text); }, 5000);
}

void closeToasts()
{
    for (InfoToast *toast : InfoToast::shownToasts())
        toast->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A reply's first page of these rows, the first row's id written as the text id (left out when id is
// empty), so that a number no JSON library keeps as written goes out as written.
QByteArray pageWithId(const std::vector<json> &rows, const QByteArray &id)
{
    json items = json::array();
    for (const json &source : rows) {
        json row = json::object();
        row["id"] = items.empty() ? json("@id@") : source["id"];
        for (const auto &[key, value] : source.items()) {
            if (key != "id")
                row[key] = value;
        }
        items.push_back(std::move(row));
    }
    const json page{{"page", 1}, {"page_size", 100}, {"total_count", 1000}, {"items", std::move(items)}};
    QByteArray body = QByteArray::fromStdString(json{{"code", 0}, {"message", "success"}, {"data", page}}.dump());
    const QByteArray placeholder = R"("id":"@id@")";
    return id.isEmpty() ? body.replace(placeholder + ',', QByteArray()) : body.replace(placeholder, "\"id\":" + id);
}

// The first page of the list at that path answers with rows, the first with that id.
void answerFirstPage(sim::SimServer &server, const QString &path, const std::vector<json> &rows, const QByteArray &id)
{
    server.failNext(path, 1, sim::Failure::rawBody("application/json", pageWithId(rows, id)));
}

// The ids as the back end may write them, and the number each names (empty: none).
void idTable()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("names");
    QTest::newRow("a whole number") << QByteArray("4242") << "4242";
    QTest::newRow("the smallest whole number") << QByteArray("-9223372036854775808") << "-9223372036854775808";
    QTest::newRow("a real of whole value") << QByteArray("12.0") << "12";
    QTest::newRow("a text of a whole number") << QByteArray(R"("7")") << "7";
    QTest::newRow("a real with a fraction") << QByteArray("1.5") << "";
    QTest::newRow("a text of no number") << QByteArray(R"("abc")") << "";
    QTest::newRow("one below the range") << QByteArray("-9223372036854775809") << "";
    QTest::newRow("two below the range") << QByteArray("-9223372036854775810") << "";
    QTest::newRow("2^63") << QByteArray("9223372036854775808") << "";
    QTest::newRow("2^64") << QByteArray("18446744073709551616") << "";
    QTest::newRow("null") << QByteArray("null") << "";
    QTest::newRow("absent") << QByteArray() << "";
}

QStringList sentPaths(sim::SimServer &server)
{
    QStringList paths;
    for (const sim::RecordedRequest &request : server.requests())
        paths << request.path;
    return paths;
}

} // namespace

class TstUnusableIds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeToasts(); }
    void containerDelete_data() { idTable(); }
    void containerDelete();
    void containerRowSendsNothing_data();
    void containerRowSendsNothing();
    void minersCommand_data() { idTable(); }
    void minersCommand();
    void priceSourceShowsThePick_data() { idTable(); }
    void priceSourceShowsThePick();
};

// The delete icon of a row with that id, scrolled sideways to it: the question, then the delete of the
// record the id names, or the toast and nothing at all.
void TstUnusableIds::containerDelete()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, names);
    BoxFixture f;
    const std::vector<json> boxes(f.boxes().begin(), f.boxes().begin() + 100);
    answerFirstPage(f.server(), BoxFixture::path("box/list/page"), boxes, id);
    QVERIFY(f.openPage());
    QCOMPARE(f.state()->rowList()->size(), 100);
    QCOMPARE(f.text(0, QStringLiteral("mingcheng")), QString::fromStdString(boxes[0]["name"].get<std::string>()));

    f.server().clearRequests();
    f.grid()->horizontalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(BoxFixture::actionInView(0, 1));
    BoxFixture::clickAction(0, 1);
    if (names.isEmpty()) {
        QVERIFY(toastShown(unreadable));
        QVERIFY(!BoxFixture::openDialog(QStringLiteral("boxDeleteDialog")));
        QVERIFY(waitFor(answered));
        QCOMPARE(sentPaths(f.server()), QStringList());
        return;
    }
    DialogFrame *dialog = BoxFixture::dialog(QStringLiteral("boxDeleteDialog"));
    QVERIFY(dialog);
    BoxFixture::click(dialog->okButton());
    const QString remove = BoxFixture::path("box") + QLatin1Char('/') + names;
    QVERIFY(waitFor([&] { return f.requestCount(remove) == 1; }));
    QCOMPARE(f.server().requestsTo(remove).first().method, QByteArray("DELETE"));
    QVERIFY(!BatchOnPage::toastTitles().contains(unreadable));
}

void TstUnusableIds::containerRowSendsNothing_data()
{
    QTest::addColumn<int>("icon"); // of the action cell; -1: a tap on the row
    QTest::addColumn<QString>("dialog");
    QTest::newRow("edit") << 0 << QStringLiteral("boxEditDialog");
    QTest::newRow("delete") << 1 << QStringLiteral("boxDeleteDialog");
    QTest::newRow("detail view") << -1 << QString();
}

// Every command of a container row whose id has a fraction: nothing for it, its neighbour as before.
void TstUnusableIds::containerRowSendsNothing()
{
    QFETCH(int, icon);
    QFETCH(QString, dialog);
    BoxFixture f;
    f.boxes()[0]["id"] = 1.5;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    const MinerListPageItemsPtr neighbour = f.state()->rowList()->at(1);
    // The row shows.
    QCOMPARE(f.text(0, QStringLiteral("mingcheng")), QString::fromStdString(f.boxes()[0]["name"].get<std::string>()));

    f.server().clearRequests();
    for (int row : {0, 1}) {
        if (icon >= 0) {
            f.grid()->horizontalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QVERIFY(BoxFixture::actionInView(row, icon));
            BoxFixture::clickAction(row, icon);
        } else {
            QTest::mouseClick(f.grid()->body()->viewport(), Qt::LeftButton, {},
                              f.grid()->cellRect(row, f.column(QStringLiteral("mingcheng"))).center());
        }
        if (row == 0) {
            QVERIFY(toastShown(unreadable));
            QVERIFY(f.state()->showList);
            QVERIFY(!BoxFixture::openDialog(dialog.isEmpty() ? QStringLiteral("batchDialog") : dialog));
            QVERIFY(waitFor(answered));
            // Scrolled sideways to the icons, the grid asks for nothing either.
            QCOMPARE(sentPaths(f.server()), QStringList());
            closeToasts();
            continue;
        }
        // The row beside it: its dialog, or its details.
        if (icon >= 0) {
            QVERIFY(BoxFixture::dialog(dialog));
            BoxFixture::click(BoxFixture::openDialog(dialog)->cancelButton());
        } else {
            QVERIFY(waitFor([&] { return page->detailView()->isVisible(); }));
            const QString details =
                BoxFixture::path("box") + QLatin1Char('/') + QString::number(neighbour->id.number().value());
            QVERIFY(waitFor([&] { return f.requestCount(details) == 1; }));
        }
        QVERIFY(!BatchOnPage::toastTitles().contains(unreadable));
    }
}

// A restart of two selected miners, the first with that id: the ids as numbers, or nothing and the
// toast, still there half a second after the dialog closed.
void TstUnusableIds::minersCommand()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, names);
    MinersFixture f;
    const std::vector<json> miners(f.miners().begin(), f.miners().begin() + 2);
    answerFirstPage(f.server(), f.listPath(), miners, id);
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    QCOMPARE(page->state()->rowList()->size(), 2);
    auto *grid = page->grid();
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 3).center());
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->cellRect(1, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 2; }));

    const QString reboot = QStringLiteral("control/miner/reboot/%1").arg(MinersFixture::siteId);
    QPointer<DialogFrame> dialog = BatchOnPage::pick(page, QStringLiteral("batchRestartAction"));
    QVERIFY(dialog);
    f.click(dialog->okButton());
    QVERIFY(waitFor([&] { return !dialog || !dialog->isVisible(); }));
    if (!names.isEmpty()) {
        QVERIFY(waitFor([&] { return !f.bodies(reboot).isEmpty(); }));
        QCOMPARE(
            f.bodies(reboot),
            QStringList(
                QStringLiteral(R"({"agent_id":"101","ids":[%1,%2]})").arg(names).arg(miners[1]["id"].get<qint64>())));
        return;
    }
    // The time is what is checked: a notice raised over the dialog went with it.
    QTest::qWait(500);
    QVERIFY(!dialog);
    InfoToast *toast = nullptr;
    for (InfoToast *shown : InfoToast::shownToasts()) {
        if (shown->title() == unreadable)
            toast = shown;
    }
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
    QVERIFY(waitFor(answered));
    QCOMPARE(f.server().requestsTo(reboot).size(), 0);
}

// The power-restriction dialog's price sources, one with that id among others whose ids name no
// record: each pick shows its own name, whatever the ids.
void TstUnusableIds::priceSourceShowsThePick()
{
    QFETCH(QByteArray, id);
    BoxFixture f;
    const QList<QPair<QByteArray, QString>> plants = {
        {"1.5", QStringLiteral("PL-1.5")},  {id, QStringLiteral("PL-picked")},
        {R"("abc")", QStringLiteral("PL-abc")}, {"null", QStringLiteral("PL-nul")},
        {"9223372036854775808", QStringLiteral("PL-2p63")}, {"3", QStringLiteral("PL-3")}};
    QByteArray data;
    for (const auto &[plantId, name] : plants) {
        data += data.isEmpty() ? "[" : ",";
        data += (plantId.isEmpty() ? QByteArray("{") : R"({"id":)" + plantId + ',') + R"("name":")" + name.toUtf8() +
                "\"}";
    }
    f.server().failNext(QStringLiteral("power/plant/simple/%1").arg(BoxFixture::siteId), 1,
                        sim::Failure::rawBody("application/json", R"({"code":0,"message":"success","data":)" + data +
                                                                      "]}"));
    auto *page = f.ConsoleFixture::openPage<PowerSupplyPage>(QStringLiteral("leftMenu_powersupply"));
    QVERIFY(page);
    QVERIFY(waitFor([&] { return page->state()->plantList.size() == plants.size(); }));
    BoxFixture::click(page->restrictButton());
    DialogFrame *dialog = BoxFixture::dialog(QStringLiteral("xianDianDialog"));
    QVERIFY(dialog);
    auto *source = dialog->findChild<QComboBox *>(QStringLiteral("priceSourceCombo"));
    QVERIFY(source);
    QCOMPARE(source->count(), plants.size());
    for (int pick : {1, 2, 3, 0, 4, 5, 1}) {
        source->setCurrentIndex(pick);
        Q_EMIT source->activated(pick);
        QCoreApplication::processEvents();
        QCOMPARE(source->currentText(), plants.at(pick).second);
        QCOMPARE(DialogHelper::selectCustomer->name, plants.at(pick).second);
    }
    BoxFixture::click(dialog->cancelButton());
}

QTEST_MAIN(TstUnusableIds)
#include "tst_unusable_ids.moc"
