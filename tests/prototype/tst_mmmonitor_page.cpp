// The prototype miners page: its paged GET, the thin bar that drives the list, and its samples.
#include "pages/prototype/mmmonitor_page.h"
#include "root/my_app.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "test_pictures.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QWheelEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

// Drives the prototype miners page against a simulated backend and checks what it sends and shows.
// Before each test, init stores an admin token and starts the app; open then clears the recorded
// requests, so each count starts at zero. The first test checks the first GET of 20 rows, the
// table's layout, that the wheel leaves the list alone, and that pushing the thin bar to its
// maximum fetches page 2. The second fails that second request once and checks the page retries
// the same page. The third clicks chips, a filter and three actions, and checks that they only
// change the chosen sample.
class TestMmmonitorPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstPageThenNextAtTheBottom();
    void failedPageRecovers();
    void samplesOnlyRedraw();

private:
    MmmonitorPage *open();
    void scrollToBottom(MmmonitorPage *page);

    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<SimBackend> m_backend;
    std::unique_ptr<MyApp> m_root;
};

void TestMmmonitorPage::init()
{
    m_store = std::make_unique<TempStore>();
    m_backend = std::make_unique<SimBackend>();
    // The token is written before the app is built and started, so anything the app reads from
    // storage at start already sees it.
    Storage::setString(QStringLiteral("token"), (*m_backend)->issueTokens(QStringLiteral("admin")).token);
    m_root = std::make_unique<MyApp>();
    m_root->start();
}

void TestMmmonitorPage::cleanup()
{
    // Teardown runs in reverse order of creation, so the app goes away while the backend and store
    // it may use still exist.
    m_root.reset();
    m_backend.reset();
    m_store.reset();
}

MmmonitorPage *TestMmmonitorPage::open()
{
    (*m_backend)->clearRequests();
    router().goNamed(QStringLiteral("mmmonitor"));
    auto *page = qobject_cast<MmmonitorPage *>(router().frame()->content());
    // qFatal stops the whole run because QVERIFY only works in functions returning void, and this
    // one returns a pointer.
    if (!page)
        qFatal("the route mmmonitor shows no prototype page");
    return page;
}

void TestMmmonitorPage::scrollToBottom(MmmonitorPage *page)
{
    auto *thin = page->findChild<QScrollBar *>(QStringLiteral("prototypeThinBar"));
    QVERIFY(thin && thin->isVisible());
    // Setting the value to the maximum is how these tests reach the bottom of the list.
    thin->setValue(thin->maximum());
}

void TestMmmonitorPage::firstPageThenNextAtTheBottom()
{
    MmmonitorPage *page = open();
    QTRY_COMPARE(page->loadedRows(), 20);
    auto requests = (*m_backend)->requestsTo(QStringLiteral("miner/list/page"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).method, QByteArray("GET"));
    QCOMPARE(requests.at(0).query, QStringLiteral("page=1&page_size=20"));
    QVERIFY(!page->isLoading());

    auto *table = page->findChild<QTableView *>(QStringLiteral("prototypeTable"));
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), 22); // header, 20 miners, progress row
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("序号"));
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("IP"));
    // Model row 0 is the header, so row n holds miner n with its padded 1-based number, and the
    // progress row sits at 21.
    QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("   1   "));
    QVERIFY(!table->model()->index(1, 1).data().toString().isEmpty());
    QVERIFY(table->model()->index(21, 1).data().toString().isEmpty());
    // Reals keep their fraction and take the hashrate unit right after them.
    QCOMPARE(table->model()->index(0, 38).data().toString(), QStringLiteral("实时算力"));
    // One real with a decimal point is enough, since not every sampled hashrate need have a
    // fraction.
    bool fractional = false;
    for (int row = 1; row <= 20; ++row) {
        const QString text = table->model()->index(row, 38).data().toString();
        QVERIFY2(text.endsWith(QLatin1String("H/s")), qPrintable(text));
        fractional = fractional || text.contains(QLatin1Char('.'));
    }
    QVERIFY(fractional);

    // The list ignores the wheel; only the thin bar moves it.
    const int before = table->verticalScrollBar()->value();
    // An angle delta of -480 is four standard 120-unit notches downward.
    QWheelEvent wheel(QPointF(50, 50), table->viewport()->mapToGlobal(QPointF(50, 50)), {}, {0, -480}, Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &wheel);
    QCOMPARE(table->verticalScrollBar()->value(), before);
    // Still one request: the wheel did not trigger the next page either.
    QCOMPARE((*m_backend)->requestsTo(QStringLiteral("miner/list/page")).size(), 1);

    scrollToBottom(page);
    QTRY_COMPARE(page->loadedRows(), 40);
    requests = (*m_backend)->requestsTo(QStringLiteral("miner/list/page"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).query, QStringLiteral("page=2&page_size=20"));
    // After the second page, rows 1 to 40 hold miners, so row 40 shows the number 40.
    QCOMPARE(table->model()->index(40, 0).data().toString(), QStringLiteral("   40   "));

    TestPictures::look(m_root->window(), QStringLiteral("mmmonitor"));
}

void TestMmmonitorPage::failedPageRecovers()
{
    MmmonitorPage *page = open();
    QTRY_COMPARE(page->loadedRows(), 20);
    (*m_backend)->failNext(QStringLiteral("miner/list/page"), 1, sim::Failure::serverError(QStringLiteral("busy")));
    scrollToBottom(page);
    QTRY_COMPARE((*m_backend)->requestsTo(QStringLiteral("miner/list/page")).size(), 2);
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(page->loadedRows(), 20);
    // The failed page adds no rows and does not advance the page counter, so page 2 is still the
    // one to ask for.
    QCOMPARE(page->nextPage(), 2);

    // The flag is clear, so the next scroll to the bottom asks for the same page again.
    auto *thin = page->findChild<QScrollBar *>(QStringLiteral("prototypeThinBar"));
    // The bar is moved back to 0 first because setting a slider to the value it already has emits
    // no change.
    thin->setValue(0);
    scrollToBottom(page);
    QTRY_COMPARE(page->loadedRows(), 40);
    QCOMPARE((*m_backend)->requestsTo(QStringLiteral("miner/list/page")).last().query,
             QStringLiteral("page=2&page_size=20"));
}

void TestMmmonitorPage::samplesOnlyRedraw()
{
    MmmonitorPage *page = open();
    QTRY_COMPARE(page->loadedRows(), 20);
    // Before any click, the chosen sample is the page's default chip text.
    QCOMPARE(page->chosenSample(), QStringLiteral("架上 194"));

    auto *chip = page->findChild<QPushButton *>(QStringLiteral("sampleChip_掉线 200"));
    QVERIFY(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(page->chosenSample(), QStringLiteral("掉线 200"));
    QVERIFY(chip->property("chosen").toBool());

    // A filter's text marks no chip, since none carries it.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("sampleFilter_IP")), Qt::LeftButton);
    QCOMPARE(page->chosenSample(), QStringLiteral("IP"));
    for (QPushButton *b : page->findChildren<QPushButton *>()) {
        if (b->objectName().startsWith(QLatin1String("sampleChip_")))
            QVERIFY(!b->property("chosen").toBool());
    }

    // Clear, batch and export are clicked in turn; none of them should fetch data or change the
    // choice.
    for (const char *name : {"sampleClear", "sampleBatch", "sampleExport"})
        QTest::mouseClick(page->findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    // The short wait gives any request these clicks might start a chance to be recorded before the
    // count is checked.
    QTest::qWait(50);
    QCOMPARE((*m_backend)->requestsTo(QStringLiteral("miner/list/page")).size(), 1);
    QCOMPARE(page->loadedRows(), 20);
    QCOMPARE(page->chosenSample(), QStringLiteral("IP"));
}

// QTEST_MAIN builds the QApplication and runs each private slot, with init before and cleanup
// after every test.
QTEST_MAIN(TestMmmonitorPage)
#include "tst_mmmonitor_page.moc"
