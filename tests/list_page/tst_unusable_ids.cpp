// A row whose id the back end sent past the signed 64-bit range names no record: it still shows, but
// an edit, a delete, the container's detail view or a miners command on it sends nothing and says so
// in the error toast of an unreadable reply. The rows beside it work as before. Scrolling the grid
// sideways to the action icons asks for nothing.
#include "../containers/box_fixture.h"
#include "../miners/batch_on_page.h"

#include <cstdint>

namespace {

const QString unreadable = QStringLiteral("数据格式无法识别");
// 2^63, the first whole number past the range.
const json pastTheRange = std::uint64_t(1) << 63;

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

} // namespace

class TstUnusableIds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeToasts(); }
    void containerRowSendsNothing_data();
    void containerRowSendsNothing();
    void minersCommandSendsNothing();
};

void TstUnusableIds::containerRowSendsNothing_data()
{
    QTest::addColumn<int>("icon"); // of the action cell; -1: a tap on the row
    QTest::addColumn<QString>("dialog");
    QTest::newRow("edit") << 0 << QStringLiteral("boxEditDialog");
    QTest::newRow("delete") << 1 << QStringLiteral("boxDeleteDialog");
    QTest::newRow("detail view") << -1 << QString();
}

void TstUnusableIds::containerRowSendsNothing()
{
    QFETCH(int, icon);
    QFETCH(QString, dialog);
    BoxFixture f;
    f.boxes()[0]["id"] = pastTheRange;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    const MinerRowList &rows = *f.state()->rowList();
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
            QStringList sent;
            for (const auto &request : f.server().requests())
                sent << request.path;
            QCOMPARE(sent, QStringList());
            closeToasts();
            continue;
        }
        // The row beside it: its dialog, or its details.
        if (icon >= 0) {
            QVERIFY(BoxFixture::dialog(dialog));
            BoxFixture::click(BoxFixture::openDialog(dialog)->cancelButton());
        } else {
            QVERIFY(waitFor([&] { return page->detailView()->isVisible(); }));
            const QString details = BoxFixture::path("box") + QLatin1Char('/') + QString::number(rows.at(1)->id);
            QVERIFY(waitFor([&] { return f.requestCount(details) == 1; }));
        }
        QVERIFY(!BatchOnPage::toastTitles().contains(unreadable));
    }
}

void TstUnusableIds::minersCommandSendsNothing()
{
    MinersFixture f;
    f.miners()[0]["id"] = pastTheRange;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    int unusable = -1;
    const MinerRowList &rows = *page->state()->rowList();
    const QString ip = QString::fromStdString(f.miners()[0]["ip"].get<std::string>());
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->ip == ip)
            unusable = i;
    }
    QVERIFY(unusable >= 0);
    const int other = unusable == 0 ? 1 : 0;
    auto *grid = page->grid();
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(other, 3).center());
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->cellRect(unusable, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 2; }));

    DialogFrame *dialog = BatchOnPage::pick(page, QStringLiteral("batchRestartAction"));
    QVERIFY(dialog);
    f.click(dialog->okButton());
    QVERIFY(toastShown(unreadable));
    QVERIFY(waitFor(answered));
    QCOMPARE(f.server().requestsTo(QStringLiteral("control/miner/reboot/101")).size(), 0);
}

QTEST_MAIN(TstUnusableIds)
#include "tst_unusable_ids.moc"
