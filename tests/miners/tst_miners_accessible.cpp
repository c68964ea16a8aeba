// The miners page as a screen reader meets it, with the accessibility bridge really running
// (scripts/with_atspi.sh) and a listener registered for every object event, so the bridge sends
// them. The reader has read every cell of the grid; a reload then leaves the window answering,
// refills the grid on screen, and the reader reads the new rows.
#include "batch_on_page.h"
#include "screen_reader.h"

#include "tv_items_view/grid_views/tv_items_header_view.h"
#include "tv_items_view/utils/tv_cell_painter.h"

#include <QAccessible>
#include <QPointer>

using namespace BatchOnPage;

namespace {

// The longest the window may work before it answers while a reload runs.
constexpr qint64 answerMs = 500;
// Reading 100 rows of some fifty cells, two calls a cell, under the sanitizers.
constexpr int readingMs = 240000;

QAccessibleInterface *accessibleTable(TvItemsView<MinerListPageItemsPtr> *grid)
{
    QAccessibleInterface *body = QAccessible::queryAccessibleInterface(grid->body());
    return body && body->tableInterface() ? body : nullptr;
}

// The window answered every posted event within answerMs of its own work (a busy machine stretches
// the time on the clock, which the log shows beside it).
void answeredInTime(const LoopAnswer &answer)
{
    qInfo("the window answered within %lld ms of its work, %lld ms on the clock", answer.longestCpuMs(),
          answer.longestMs());
    QVERIFY2(answer.longestCpuMs() < answerMs,
             qPrintable(QStringLiteral("the window worked %1 ms before it answered").arg(answer.longestCpuMs())));
}

// The first row taken off the shelf through the batch menu, for the reason in the combo's row 6.
void takeFirstRowOff(MinersFixture &f, MmMoniterPage *page)
{
    auto *grid = page->grid();
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 1; }));
    DialogFrame *dialog = pick(page, QStringLiteral("batchDecommissionAction"));
    QVERIFY(dialog);
    confirmTakeOff(f, dialog, 6);
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("下架成功")); }));
}

// A click on the title of the real-time hashrate column: sorted, page 1 again.
void sortByRate(MmMoniterPage *page)
{
    auto *grid = page->grid();
    const int column = MinersFixture::column(QStringLiteral("shishisuanli"));
    QVERIFY(column >= 0);
    const TvCellLayout title = TvCellPainter::layout(grid->headerLabelRect(column), grid->headerContent(column), true);
    QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, {}, title.textRect.center());
}

} // namespace

class TstMinersAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reloadsLeaveTheWindowAnswering_data();
    void reloadsLeaveTheWindowAnswering();
    void leavingThePageLeavesTheWindowAnswering();

private:
    // The reader reads the grid's table (every row, or the first rows); the rows as the grid shows
    // them.
    void readsWhatTheGridShows(TvItemsView<MinerListPageItemsPtr> *grid, int rows = -1);
    // The miners page with its 100 rows, every cell read; its grid, or null.
    TvItemsView<MinerListPageItemsPtr> *openAndRead(MinersFixture &f);

    std::unique_ptr<ScreenReader> m_reader;
};

void TstMinersAccessible::initTestCase()
{
    QTRY_VERIFY2(QAccessible::isActive(), "run with the accessibility bridge: scripts/with_atspi.sh");
    m_reader = std::make_unique<ScreenReader>();
    QVERIFY2(m_reader->start(), qPrintable(m_reader->why()));
}

void TstMinersAccessible::readsWhatTheGridShows(TvItemsView<MinerListPageItemsPtr> *grid, int rows)
{
    QAccessibleInterface *table = accessibleTable(grid);
    QVERIFY(table);
    QVERIFY(m_reader->readTable(table, readingMs, rows));
    const QList<QStringList> read = m_reader->rowsRead();
    QVERIFY2(!read.isEmpty(), qPrintable(m_reader->why()));
    const QAbstractItemModel *model = grid->body()->model();
    QCOMPARE(read.size(), rows < 0 ? model->rowCount() : rows);
    for (int row : {0, int(read.size()) - 1}) {
        QCOMPARE(read.at(row).size(), model->columnCount());
        for (int column = 0; column < model->columnCount(); ++column)
            QCOMPARE(read.at(row).at(column), model->data(model->index(row, column)).toString());
    }
}

TvItemsView<MinerListPageItemsPtr> *TstMinersAccessible::openAndRead(MinersFixture &f)
{
    MmMoniterPage *page = f.openPage();
    if (!page)
        return nullptr;
    // The bridge sends the console's object events to the listener.
    if (!waitFor([this] { return m_reader->eventsHeard() > 0; }))
        return nullptr;
    TvItemsView<MinerListPageItemsPtr> *grid = page->grid();
    if (!grid || grid->body()->model()->rowCount() != 100)
        return nullptr;
    readsWhatTheGridShows(grid);
    return QTest::currentTestFailed() ? nullptr : grid;
}

void TstMinersAccessible::reloadsLeaveTheWindowAnswering_data()
{
    QTest::addColumn<QString>("reload");
    QTest::newRow("take off the shelf") << "takeOff";
    QTest::newRow("chip") << "chip";
    QTest::newRow("sort") << "sort";
}

void TstMinersAccessible::reloadsLeaveTheWindowAnswering()
{
    QFETCH(QString, reload);
    MinersFixture f;
    QPointer<TvItemsView<MinerListPageItemsPtr>> grid = openAndRead(f);
    QVERIFY(grid);
    MmMoniterPage *page = f.page();
    const qint64 firstId = page->state()->rowList()->first()->id.number().value();
    grid->verticalBar()->setValue(grid->verticalBar()->maximum() / 2);
    const int listRequests = int(f.server().requestsTo(f.listPath()).size());

    LoopAnswer answer;
    if (reload == QLatin1String("takeOff"))
        takeFirstRowOff(f, page);
    else if (reload == QLatin1String("chip"))
        f.click(f.chip(QStringLiteral("online")));
    else
        sortByRate(page);
    QVERIFY(f.waitRequests(f.listPath(), listRequests + 1));
    QVERIFY(f.settle());
    answeredInTime(answer);
    const json sent = json::parse(f.bodies(f.listPath()).last().toStdString());
    QCOMPARE(sent["page"].get<int>(), 1);

    // The grid on screen shows the new rows from the top, and the reader reads them.
    QCOMPARE(page->grid(), grid.data());
    QCOMPARE(grid->verticalBar()->value(), 0);
    QVERIFY(page->state()->selectedRows->isEmpty());
    QCOMPARE(grid->body()->model()->rowCount(), int(page->state()->rowList()->size()));
    if (reload == QLatin1String("takeOff"))
        QVERIFY(!f.rowIds().contains(firstId));
    readsWhatTheGridShows(grid, 3);
}

void TstMinersAccessible::leavingThePageLeavesTheWindowAnswering()
{
    MinersFixture f;
    QPointer<TvItemsView<MinerListPageItemsPtr>> grid = openAndRead(f);
    QVERIFY(grid);

    LoopAnswer answer;
    QVERIFY(f.openPage(QStringLiteral("leftMenu_ipconfig")));
    QTRY_VERIFY(!grid);
    answeredInTime(answer);
}

QTEST_MAIN(TstMinersAccessible)
#include "tst_miners_accessible.moc"
