// The batch operations on the real miners page: rows selected in its table, its filter, its reload.
#include "batch_on_page.h"

#include "pages/miners/mm_moniter_batch.h"

#include <QPushButton>

using namespace BatchOnPage;

class TstBatchOnPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restartTheSelectedRows();
    void filteredRangeCarriesThePageFilter();
    void takeOffShelfReloadsThePage();
};

void TstBatchOnPage::restartTheSelectedRows()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    QVERIFY(!pressBatchButton(page, Qt::RightButton));

    auto *grid = page->grid();
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(3, 3).center());
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->cellRect(1, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 2; }));
    QList<qint64> ids;
    for (const MinerListPageItemsPtr &row : *page->state()->selectedRows)
        ids << row->id;

    const qsizetype listRequests = f.server().requestsTo(f.listPath()).size();
    DialogFrame *dialog = pick(page, QStringLiteral("batchRestartAction"));
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("重启"));
    QCOMPARE(dialog->findChild<DialogRadio *>(QStringLiteral("rangeSelectedRadio"))->text(),
             QStringLiteral("已选中(2台)"));
    QCOMPARE(dialog->findChild<DialogRadio *>(QStringLiteral("rangeFilteredRadio"))->text(),
             QStringLiteral("筛选结果(%1台)").arg(page->state()->totalCount()));
    f.click(dialog->okButton());

    const QString path = QStringLiteral("control/miner/reboot/101");
    QVERIFY(f.waitRequests(path, 1));
    QCOMPARE(f.bodies(path),
             QStringList{QStringLiteral(R"({"agent_id":"101","ids":[%1,%2]})").arg(ids[0]).arg(ids[1])});
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("重启成功")); }));
    // Only the take-off-shelf command reloads anything.
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), listRequests);
    QCOMPARE(page->state()->selectedRows->size(), 2);
}

void TstBatchOnPage::filteredRangeCarriesThePageFilter()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    f.click(f.chip(QStringLiteral("online")));
    QVERIFY(f.waitRequests(f.listPath(), 2));
    QVERIFY(f.settle());

    DialogFrame *dialog = pick(page, QStringLiteral("batchLocatorLightAction"));
    QVERIFY(dialog);
    f.click(dialog->findChild<DialogRadio *>(QStringLiteral("rangeFilteredRadio")));
    f.click(dialog->okButton());
    const QString path = QStringLiteral("control/miner/blink/101");
    QVERIFY(f.waitRequests(path, 1));
    QCOMPARE(f.bodies(path), QStringList{QStringLiteral(
                                 R"({"agent_id":"101","blink":true,"filter":{"label":"online","source":"miner"}})")});
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("打开定位灯成功")); }));
}

void TstBatchOnPage::takeOffShelfReloadsThePage()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    auto *grid = page->grid();
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 1; }));
    const qint64 id = page->state()->selectedRows->first()->id;
    const int listRequests = int(f.server().requestsTo(f.listPath()).size());
    const int counterRequests = int(f.server().requestsTo(QStringLiteral("miner/anggregation/101")).size());

    DialogFrame *dialog = pick(page, QStringLiteral("batchDecommissionAction"));
    QVERIFY(dialog);
    confirmTakeOff(f, dialog, 6);

    const QString path = QStringLiteral("control/miner/offshelf/101");
    QVERIFY(f.waitRequests(path, 1));
    QCOMPARE(f.bodies(path), QStringList{QStringLiteral(R"({"agent_id":"101","reason_code":6,"ids":[%1]})").arg(id)});
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("下架成功")); }));
    // The counters and page 1 come again; the taken-off miner leaves the on-shelf list.
    QVERIFY(f.waitRequests(f.listPath(), listRequests + 1));
    QVERIFY(f.waitRequests(QStringLiteral("miner/anggregation/101"), counterRequests + 1));
    QVERIFY(f.settle());
    QVERIFY(page->state()->selectedRows->isEmpty());
    QVERIFY(!f.rowIds().contains(id));
    QCOMPARE(QString::fromStdString(json::parse(f.bodies(f.listPath()).last().toStdString())["page"].dump()),
             QStringLiteral("1"));
}

QTEST_MAIN(TstBatchOnPage)
#include "tst_batch_on_page.moc"
