/*
 * Checks three parts of the dialog kit: a frame that recomputes its height from its height rule
 * whenever DialogHelper::setState runs, DialogHelper::resetState clearing every static selection
 * field, and an elided plain-text label. cleanup runs after each test. It clears the shared static
 * state and flushes deferred deletes, so one test's selections or deleteLater'd widgets never
 * reach the next.
 */
#include "app/safe_text.h"
#include "pages/miners/miner_dialogs.h"
#include "widgets/dialog_kit.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

class TestDialogKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        DialogHelper::resetState();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void heightFollowsTheRowsAtEveryRebuild();
    void resetStateResetsEveryFamily();
    void elidedTextKeepsTheWholeTextAsTip();
};

void TestDialogKit::heightFollowsTheRowsAtEveryRebuild()
{
    QMainWindow window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int rows = 1;
    DialogFrame *dialog = DialogKit::openFrame(&window, QStringLiteral("Rows"), QSize(400, 200), false, {});
    // The rule gives 160 + 40 * rows. One row yields 200, matching the size passed to openFrame,
    // four rows yield 320 and two rows yield 240.
    dialog->setHeightRule([&rows] { return 160 + 40 * rows; });
    dialog->showDialog();
    QCOMPARE(dialog->height(), 200);
    const QPoint centre = dialog->geometry().center();

    // setState runs the lambda, after which the frame is expected to re-apply the rule at once.
    // Growing from 200 to 320 keeps the centre within one pixel, so the height spreads evenly
    // above and below.
    DialogHelper::setState([&rows] { rows = 4; });
    QCOMPARE(dialog->height(), 320);
    QVERIFY((dialog->geometry().center() - centre).manhattanLength() <= 1);

    DialogHelper::setState([&rows] { rows = 2; });
    QCOMPARE(dialog->height(), 240);
    dialog->finish(false);
}

void TestDialogKit::resetStateResetsEveryFamily()
{
    DialogHelper::selectIndex = 1;
    DialogHelper::inputText = QStringLiteral("80");
    DialogHelper::selectArea = SiteListChildsEntity();
    DialogHelper::selectCustomer = CustomerListSimpleEntity();
    DialogHelper::reasonText = QStringLiteral("r");
    DialogHelper::selectGonghao = 1;
    DialogHelper::workModeText = QStringLiteral("w");
    DialogHelper::selectPool = PoolsubaccountListAllEntity();
    DialogHelper::pool2Suffix = 1;

    // Every field was set to a non-default value above, so each check below shows that resetState
    // touched it.
    DialogHelper::resetState();
    QCOMPARE(DialogHelper::selectIndex, 0);
    QVERIFY(DialogHelper::inputText.isEmpty());
    QVERIFY(!DialogHelper::selectArea);
    QVERIFY(!DialogHelper::selectCustomer);
    QVERIFY(DialogHelper::reasonText.isEmpty());
    QCOMPARE(DialogHelper::selectGonghao, 0);
    QVERIFY(DialogHelper::workModeText.isEmpty());
    QVERIFY(!DialogHelper::selectPool);
    QVERIFY(!DialogHelper::pool2Suffix);
}

void TestDialogKit::elidedTextKeepsTheWholeTextAsTip()
{
    QWidget host;
    QLabel *label = DialogKit::textLabel(QString(), &host, 14, 0xFF333333);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // A width of 80 is far narrower than the text, so showElided must cut it and end with the
    // ellipsis U+2026.
    label->setFixedWidth(80);
    const QString text = QStringLiteral("<b>stratum+tcp://a-very-long-pool-address.example:3333</b>");
    DialogKit::showElided(label, text);
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    // The whole text as it stands: the tip never reads it as markup.
    QCOMPARE(label->toolTip(), SafeText::plainToolTip(text));
    // The tooltip escapes the angle brackets, so markup-looking text is shown literally.
    QVERIFY(label->toolTip().contains(QStringLiteral("&lt;b&gt;stratum")));
    // The accessible name carries the raw, unescaped text.
    QCOMPARE(label->accessibleName(), text);
}

QTEST_MAIN(TestDialogKit)
#include "tst_dialog_kit.moc"
