// The loading dialog: shown without a nested loop, closed by LoadingCloseEven or a click outside.
#include "app/even/event_bus.h"
#include "toast_fixture.h"
#include "ui/app_images.h"
#include "utils/warn_util.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// One round of processEvents delivers what is already queued; the second round picks up events
// posted while the first ran. A close that is itself posted from a handler therefore still lands
// before the test checks.
void deliverEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Each private slot is one test, run in declaration order. cleanup runs after each test, so every
// test starts with no overlay open and no bus subscriber.
class TestLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void looks();
    void closesAtTheNextEvent();
    void disLoadingBeforeShowClosesNothing();
    void clickOutsideCloses();
    void clickInsideKeepsIt();
    void keysStayOffThePage();
    void overAModalDialog();
};

// Dismisses whatever a test left open and flushes deferred deletions so overlays queued for
// deletion are really gone. It then requires the event bus to have no subscribers, so an overlay
// that keeps listening fails the test that made it rather than a later one.
void TestLoading::cleanup()
{
    for (LoadingOverlay *overlay : LoadingOverlay::openOverlays())
        overlay->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deliverEvents();
    QCOMPARE(eventBus().subscriberCount(), 0);
}

// showLoading must return without running a loop of its own, so the overlay can be inspected
// straight after the call.
void TestLoading::looks()
{
    OverlayFixture f;
    WarnUtil::showLoading(f.button); // returns at once
    QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
    LoadingOverlay *overlay = LoadingOverlay::openOverlays().first();
    // The overlay is parented to the top-level window, not to the button it was asked for, and
    // covers the whole window.
    QCOMPARE(overlay->parentWidget(), f.window.get());
    QCOMPARE(overlay->geometry(), f.window->rect());
    auto *text = overlay->findChild<QLabel *>(QStringLiteral("loadingText"));
    QCOMPARE(text->text(), QStringLiteral("奋力加载中..."));
    QCOMPARE(text->font().pixelSize(), 12);
    auto *picture = overlay->findChild<QWidget *>(QStringLiteral("loadingPicture"));
    QCOMPARE(picture->width(), 70);
    QVERIFY(AppImages::exists(QStringLiteral("images/app_loading.png")));
    // Centred over the window.
    QVERIFY((overlay->content()->geometry().center() - f.window->rect().center()).manhattanLength() <= 2);
}

// Two overlays are open at once, and a single disLoading must close both. The close only arrives
// when events are delivered, never inside disLoading itself.
void TestLoading::closesAtTheNextEvent()
{
    OverlayFixture f;
    WarnUtil::showLoading(f.page);
    WarnUtil::showLoading(f.page);
    // QPointer goes null when its overlay is destroyed, so the list can be checked after deletion
    // without dangling pointers.
    QList<QPointer<LoadingOverlay>> open;
    for (LoadingOverlay *overlay : LoadingOverlay::openOverlays())
        open << overlay;
    QCOMPARE(open.size(), 2);

    WarnUtil::disLoading();
    QCOMPARE(LoadingOverlay::openOverlays().size(), 2); // delivered later, never inside the fire
    deliverEvents();
    QVERIFY(LoadingOverlay::openOverlays().isEmpty());
    // Polled because destruction is deferred and may need more than the two event rounds above.
    QTRY_VERIFY(!open[0] && !open[1]);
    QCOMPARE(eventBus().subscriberCount(), 0);

    // A second dismissal finds nothing open and closes nothing shown later.
    WarnUtil::disLoading();
    // Nothing is open when this second dismissal fires. The overlay shown after it must survive,
    // proving a fired close is not kept back for later subscribers.
    deliverEvents();
    WarnUtil::showLoading(f.page);
    deliverEvents();
    QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
}

// A dismissal fired before any overlay subscribes is not replayed to the overlay shown afterwards.
void TestLoading::disLoadingBeforeShowClosesNothing()
{
    OverlayFixture f;
    WarnUtil::disLoading();
    WarnUtil::showLoading(f.page); // subscribed after the fire
    deliverEvents();
    QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
}

// The button's centre lies under the overlay but outside its content, so the click counts as
// outside. The overlay closes on the spot, but its object is deleted later.
void TestLoading::clickOutsideCloses()
{
    OverlayFixture f;
    WarnUtil::showLoading(f.page);
    QPointer<LoadingOverlay> overlay = LoadingOverlay::openOverlays().first();
    OverlayFixture::clickAt(f.window.get(), f.centreOf(f.button));
    QCOMPARE(f.pageClicks, 0); // the page never sees it
    QVERIFY(LoadingOverlay::openOverlays().isEmpty());
    QCOMPARE(eventBus().subscriberCount(), 0); // stopped listening at once
    // Polled because the object is destroyed later, even though it stopped counting as open at the
    // click.
    QTRY_VERIFY(!overlay);

    // A later dismissal closes nothing, also not a dialog opened after it.
    WarnUtil::disLoading();
    // The click already removed the subscription, so this show meets no pending close from the
    // disLoading just before it.
    WarnUtil::showLoading(f.page);
    deliverEvents();
    QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
}

// Clicks on the picture and on the text fall inside the overlay's content, and neither may close
// it.
void TestLoading::clickInsideKeepsIt()
{
    OverlayFixture f;
    WarnUtil::showLoading(f.page);
    LoadingOverlay *overlay = LoadingOverlay::openOverlays().first();
    OverlayFixture::clickAt(f.window.get(), f.centreOf(overlay->findChild<QWidget *>("loadingPicture")));
    OverlayFixture::clickAt(f.window.get(), f.centreOf(overlay->findChild<QWidget *>("loadingText")));
    QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
    QVERIFY(overlay->isVisible());
}

// Focus is put in the edit field first; QTRY waits because window activation can arrive
// asynchronously.
void TestLoading::keysStayOffThePage()
{
    OverlayFixture f;
    f.window->activateWindow();
    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    WarnUtil::showLoading(f.page);
    for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
        QTest::keyClick(f.window->windowHandle(), key);
    // Tab is sent too; had it moved focus off the page, the focus check after dismissal would
    // fail.
    QTest::keyClick(f.window->windowHandle(), Qt::Key_Tab);
    QVERIFY(f.edit->text().isEmpty());
    WarnUtil::disLoading();
    deliverEvents();
    QVERIFY(f.edit->hasFocus()); // the focus goes back where it was
}

// With a modal dialog open, the overlay is parented to the dialog rather than to the main window.
// Closing the overlay must leave the dialog showing.
void TestLoading::overAModalDialog()
{
    OverlayFixture f;
    auto *dialog = new QDialog(f.window.get());
    dialog->resize(400, 300);
    // open() shows the dialog window-modal and returns at once, with no exec loop blocking the
    // test.
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    WarnUtil::showLoading(f.page);
    QCOMPARE(LoadingOverlay::openOverlays().first()->parentWidget(), dialog);
    WarnUtil::disLoading();
    deliverEvents();
    QVERIFY(LoadingOverlay::openOverlays().isEmpty());
    QVERIFY(dialog->isVisible());
    delete dialog;
}

// QTEST_MAIN creates the application object the widgets here need.
QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
