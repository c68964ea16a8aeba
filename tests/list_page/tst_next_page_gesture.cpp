// Every grid page of the console, opened from the left menu against the simulated back end, asked
// for its next page by the mouse wheel at the end of its rows while the back end refuses that page:
// one request per wheel gesture, however long the gesture and whatever the failure notice under the
// rows does to the view; once the back end answers again, the next gesture brings the page. Scrolled
// sideways to its last column, by the wheel past the edge or by the thumb, a page asks for nothing.
#include "console_fixture.h"
#include "list_page/list_page_state.h"
#include "list_page/list_page_view.h"
#include "list_page/load_failure.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"

#include <QLabel>
#include <QScrollBar>

class TestNextPageGesture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneRequestPerGesture_data();
    void oneRequestPerGesture();
    void sidewaysAsksForNothing_data() { oneRequestPerGesture_data(); }
    void sidewaysAsksForNothing();

private:
    // The page of that menu item at that site, with a full first page of rows laid out taller than
    // the grid and every request of the opening answered.
    static ListPageView *openPage(ConsoleFixture &f, const QString &menuItem, int siteId);
};

namespace {

// The failure notice under the rows showing that text, or null.
QLabel *shownNotice(QWidget *page, const QString &text)
{
    for (QLabel *notice : page->findChildren<QLabel *>(QStringLiteral("loadFailureNotice"))) {
        if (notice->isVisible() && notice->text() == text)
            return notice;
    }
    return nullptr;
}

} // namespace

void TestNextPageGesture::oneRequestPerGesture_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<int>("siteId");
    QTest::addColumn<QString>("listPath");

    QTest::newRow("miners") << "leftMenu_mmmoniterpage" << 101 << "miner/list/page";
    QTest::newRow("containers") << "leftMenu_mboxm" << 101 << "box/list/page";
    QTest::newRow("IP ranges") << "leftMenu_ipconfig" << 101 << "iprange/list/page";
    // More than a page of pools at this site.
    QTest::newRow("pools") << "leftMenu_mpoolconfig" << 102 << "poolsubaccount/list/page";
    QTest::newRow("power") << "leftMenu_powersupply" << 101 << "power/site/list/page";
    QTest::newRow("inspection") << "leftMenu_dailyinspection" << 101 << "iprange/list/page";
}

void TestNextPageGesture::oneRequestPerGesture()
{
    QFETCH(QString, menuItem);
    QFETCH(int, siteId);
    QFETCH(QString, listPath);

    ConsoleFixture f;
    ListPageView *page = openPage(f, menuItem, siteId);
    QVERIFY(page);
    auto *state = page->findChild<ListPageState *>();
    const int held = int(state->rowList()->size());
    const QString path = QStringLiteral("%1/%2").arg(listPath).arg(siteId);
    const auto nextPageRequests = [&] { return f.bodies(path).filter(QStringLiteral(R"("page":2)")).size(); };
    QCOMPARE(nextPageRequests(), 0);

    // The back end refuses the next page from now on. The rows stand a step before their end.
    f.server().failNext(QRegularExpression::escape(path), 1000, sim::Failure::serverError(QStringLiteral("忙")));
    QAbstractScrollArea *body = page->grid()->body();
    QScrollBar *bar = body->verticalScrollBar();
    bar->setValue(bar->maximum() - 1);
    const QString failed = LoadFailure{QStringLiteral("忙"), true}.text();

    // Three bursts of 30 notches, each a gesture of its own, the console answering between notches.
    for (int burst = 1; burst <= 3; ++burst) {
        QVERIFY(WheelGesture(body->viewport()).turnAtHandPace(30));
        QCOMPARE(nextPageRequests(), burst);
        QVERIFY(shownNotice(page, failed));
        QCOMPARE(state->rowList()->size(), held);
    }

    // The back end answers again: the next gesture brings page 2, and the notice goes.
    f.server().clearFailures();
    QVERIFY(WheelGesture(body->viewport()).turnAtHandPace(30));
    QCOMPARE(nextPageRequests(), 4);
    QVERIFY(state->rowList()->size() > held);
    QVERIFY(!state->loadFailure());
    QVERIFY(!shownNotice(page, failed));
}

void TestNextPageGesture::sidewaysAsksForNothing()
{
    QFETCH(QString, menuItem);
    QFETCH(int, siteId);

    ConsoleFixture f;
    ListPageView *page = openPage(f, menuItem, siteId);
    QVERIFY(page);
    auto *state = page->findChild<ListPageState *>();
    QAbstractScrollArea *body = page->grid()->body();
    QCOMPARE(body->verticalScrollBar()->value(), 0);
    f.server().clearRequests();

    // The wheel sideways to the last column and on past it, notch by notch; then the thumb dragged
    // to its end (a grid whose columns fit has nowhere to go).
    WheelGesture sideways(body->viewport(), Qt::Horizontal);
    QVERIFY(sideways.toEnd(body));
    QVERIFY(sideways.turnAtHandPace(5));
    QScrollBar *bar = body->horizontalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(waitFor(answered));
    QCOMPARE(bar->value(), bar->maximum());
    QStringList sent;
    for (const sim::RecordedRequest &request : f.server().requests())
        sent << request.path;
    QCOMPARE(sent, QStringList());
    QCOMPARE(int(state->rowList()->size()), state->listPageSize());
}

ListPageView *TestNextPageGesture::openPage(ConsoleFixture &f, const QString &menuItem, int siteId)
{
    f.storeToken();
    ConsoleFixture::storeSite(siteId);
    auto *page = qobject_cast<ListPageView *>(f.openPage(menuItem));
    auto *state = page ? page->findChild<ListPageState *>() : nullptr;
    if (!state)
        return nullptr;
    const bool laidOut = waitFor([&] {
        return state->page() == 2 && !state->isLoading() && answered() && page->grid() &&
               page->grid()->verticalBar()->maximum() > 0;
    });
    return laidOut && state->rowList()->size() == state->listPageSize() ? page : nullptr;
}

QTEST_MAIN(TestNextPageGesture)
#include "tst_next_page_gesture.moc"
