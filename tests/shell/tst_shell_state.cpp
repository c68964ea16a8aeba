// The program colours and the two state objects of the root.
#include "app/app_color.h"
#include "provider/counter.h"
#include "provider/transfers_provider.h"

#include <QSignalSpy>
#include <QTest>

// The colours, Counter and TransfersProvider are process-wide state shared by these slots. Each
// test relies on the state left by the slots before it, which run in declaration order.
class TestShellState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colours();
    void counter();
    void transfersMergeByDstAndType();
    void transferRecord();
};

void TestShellState::colours()
{
    QCOMPARE(AppColor::main().rgba(), 0xFF1A6D27u); // every start begins green
    QCOMPARE(AppColor::mainBackgrd().rgb(), AppColor::main().rgb());
    // 10 % of 255 is 25.5, held as alpha 26.
    QCOMPARE(AppColor::mainBackgrd().alpha(), 26); // 10 % opacity

    QSignalSpy changed(AppColor::notifier(), &AppColorNotifier::changed);
    AppColor::setMain(QColor::fromRgba(AppColor::blue));
    QCOMPARE(changed.count(), 1);
    // The background colour follows the new main colour's RGB and keeps alpha 26.
    QCOMPARE(AppColor::main().rgba(), 0xFF1D93FFu);
    QCOMPARE(AppColor::mainBackgrd().rgb(), QColor(0x1D93FF).rgb());
    QCOMPARE(AppColor::mainBackgrd().alpha(), 26);

    AppColor::setMain(QColor::fromRgba(AppColor::blue)); // unchanged: no notice
    AppColor::setMain(QColor());                         // invalid: ignored
    QCOMPARE(changed.count(), 1);
    QCOMPARE(AppColor::main().rgba(), 0xFF1D93FFu);
    // A real change notifies again, for two signals in all.
    AppColor::setMain(QColor::fromRgba(AppColor::green));
    QCOMPARE(changed.count(), 2);
}

void TestShellState::counter()
{
    Counter &counter = Counter::instance();
    // A fresh process starts the counter at 1; two increments make 3, with one signal each.
    QCOMPARE(counter.count(), 1);
    QSignalSpy changed(&counter, &Counter::changed);
    counter.incCount();
    counter.incCount();
    QCOMPARE(counter.count(), 3);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(&Counter::instance(), &counter);
}

void TestShellState::transfersMergeByDstAndType()
{
    TransfersProvider &provider = TransfersProvider::instance();
    QVERIFY(provider.transfers().isEmpty());
    QSignalSpy changed(&provider, &TransfersProvider::changed);

    // The arguments are path, total and count: total 100, count 10 here. The later record has
    // total 999 and count 100.
    TransfersModel first = TransfersModel::make(QStringLiteral("dir/a.zip"), 100, 10, TransfersModel::Upload);
    provider.updateData(first);
    TransfersModel later = TransfersModel::make(QStringLiteral("dir/a.zip"), 999, 100, TransfersModel::Upload);
    later.done = true;
    later.extension = QStringLiteral(".other");
    // hasFileData matches the later record to the stored one by path and direction.
    QVERIFY(provider.hasFileData(later));
    provider.updateData(later);
    QCOMPARE(provider.transfers().size(), 1);
    const TransfersModel &entry = provider.transfers().first();
    QCOMPARE(entry.count, 100); // the latest progress
    QVERIFY(entry.done);
    QCOMPARE(entry.total, 100); // the other fields stay
    QCOMPARE(entry.extension, QStringLiteral(".zip"));

    // The same file in the other direction is another transfer.
    const TransfersModel download = TransfersModel::make(QStringLiteral("dir/a.zip"), 50, 0, TransfersModel::Download);
    QVERIFY(!provider.hasFileData(download));
    provider.updateData(download);
    QCOMPARE(provider.transfers().size(), 2);
    // Each updateData emits once: the first add, the merge and the second add make three.
    QCOMPARE(changed.count(), 3);
}

void TestShellState::transferRecord()
{
    const TransfersModel model =
        TransfersModel::make(QStringLiteral("backup.tar.gz"), 10, 10, TransfersModel::Download);
    QVERIFY(model.done);
    // The extension is taken from the last dot, so "backup.tar.gz" gives ".gz" and "README" gives
    // none.
    QCOMPARE(model.extension, QStringLiteral(".gz"));
    QVERIFY(model.time > 0);
    QCOMPARE(TransfersModel::make(QStringLiteral("README"), 10, 3, 1).extension, QString());
    // A count of 3 out of 10 is not done; count equal to total, 10 of 10 above, is.
    QVERIFY(!TransfersModel::make(QStringLiteral("README"), 10, 3, 1).done);
}

// No widgets are used, so a guiless application is enough.
QTEST_GUILESS_MAIN(TestShellState)
#include "tst_shell_state.moc"
