// The notice: kinds, lifetimes, the barrier, the action, the close button, stacking and dialogs.
#include "app/safe_text.h"
#include "info_toast/info_toast.h"
#include "info_toast/info_toast_icon.h"
#include "shell/app.h"
#include "test_pictures.h"
#include "toast_fixture.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Each test builds its own OverlayFixture and reads the open notices through the static
// InfoToast::shownToasts(). The barrier test shows that a dismissed notice leaves that list before
// it is destroyed, so the list alone does not prove that a notice is gone.
class TestInfoToast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void kinds_data();
    void kinds();
    void errorLifetime();
    void barrierSwallowsTheClick_data();
    void barrierSwallowsTheClick();
    void actionRunsAndNoticeStays();
    void closeButtonSlidesOut();
    void stacking();
    void staysAboveANewPage();
    void followsTheWindowSize();
    void fromAModalDialog();
    void showError();
    void markupIsPlainText();
    void longTextIsBounded_data();
    void longTextIsBounded();
};

void TestInfoToast::cleanup()
{
    // No notice outlives its test.
    for (InfoToast *toast : InfoToast::shownToasts())
        delete toast;
    // No event loop runs between tests, so pending deleteLater requests are processed here.
    // Without this, notices already sliding out could live on into the next test and change its
    // child order and its clicks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestInfoToast::kinds_data()
{
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("iconName");
    // kinds() always passes 3000 to success(), so 3000 is the success row's duration. 1500 comes
    // from error(), which is given no duration.
    QTest::newRow("success") << true << 3000 << QRgb(0xFF2F9449) << "success";
    QTest::newRow("error") << false << 1500 << QRgb(0xFFE43837) << "error";
}

void TestInfoToast::kinds()
{
    QFETCH(bool, success);
    QFETCH(int, duration);
    QFETCH(QRgb, colour);
    QFETCH(QString, iconName);
    OverlayFixture f;
    InfoToast *toast = success ? InfoToast::success(QStringLiteral("复制成功"), 3000) : InfoToast::error("失败");
    toast->show(f.page);
    // The notice is shown on the page but parented to the top-level window. It covers the whole
    // window rect, which makes it a click barrier over every page.
    QCOMPARE(toast->parentWidget(), f.window.get());
    QCOMPARE(toast->geometry(), f.window->rect());
    QCOMPARE(toast->displayDuration(), duration);
    QCOMPARE(toast->themeColor().rgba(), colour);
    QCOMPARE(toast->findChild<InfoToastIcon *>()->accessibleName(), iconName);
    // With no action text passed, no action widget is built.
    QVERIFY(!toast->findChild<QWidget *>(QStringLiteral("infoToastAction")));
    // The card slides in to 8 px below the top and spans the width.
    QWidget *card = toast->card();
    // The card animates in, so only its final position is checked. For example, an 800 px window
    // gives x 8, y 8 and a width of 784, leaving 8 px on each side.
    QTRY_COMPARE(card->y(), 8);
    QCOMPARE(card->x(), 8);
    QCOMPARE(card->width(), f.window->width() - 16);
}

void TestInfoToast::errorLifetime()
{
    OverlayFixture f;
    // A QPointer lets the test see deletion: it turns null once the notice is destroyed.
    QPointer<InfoToast> toast = InfoToast::error(QStringLiteral("网络错误"));
    QSignalSpy closed(toast.data(), &InfoToast::closed);
    toast->show(f.page);
    QCOMPARE(InfoToast::shownToasts(), QList<InfoToast *>{toast.data()});
    QVERIFY(!toast->isClosing());
    // Slides out at its time, then goes.
    QTRY_VERIFY_WITH_TIMEOUT(toast && toast->isClosing(), 4000);
    QVERIFY(toast->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!toast, 4000);
    QCOMPARE(closed.count(), 1);
    QVERIFY(InfoToast::shownToasts().isEmpty());
}

void TestInfoToast::barrierSwallowsTheClick_data()
{
    QTest::addColumn<bool>("onCard");
    QTest::newRow("on the page") << false;
    // Both rows expect the same result: a click anywhere on the barrier, including the card's own
    // text, dismisses the notice.
    QTest::newRow("on the card's text") << true;
}

void TestInfoToast::barrierSwallowsTheClick()
{
    QFETCH(bool, onCard);
    OverlayFixture f;
    // A 60000 ms lifetime keeps the timer out of the test, so any dismissal must come from the
    // click.
    QPointer<InfoToast> toast = InfoToast::success(QStringLiteral("修改成功!"), 60000);
    toast->show(f.page);
    QTRY_COMPARE(toast->card()->y(), 8);
    QWidget *title = toast->findChild<QWidget *>(QStringLiteral("infoToastTitle"));
    const QPoint at = onCard ? f.centreOf(title) : f.centreOf(f.button);
    OverlayFixture::clickAt(f.window.get(), at);
    // Gone at once, without the slide, and the page never saw the click.
    QVERIFY(!toast || !toast->isVisible());
    QVERIFY(InfoToast::shownToasts().isEmpty());
    QCOMPARE(f.pageClicks, 0);
    QTRY_VERIFY(!toast);
    // The next click reaches the page again.
    OverlayFixture::clickAt(f.window.get(), f.centreOf(f.button));
    QCOMPARE(f.pageClicks, 1);
}

void TestInfoToast::actionRunsAndNoticeStays()
{
    OverlayFixture f;
    int runs = 0;
    QPointer<InfoToast> toast =
        InfoToast::success(QStringLiteral("上传完成"), 60000, QStringLiteral("点击查看"), [&runs] { ++runs; });
    toast->show(f.page);
    QTRY_COMPARE(toast->card()->y(), 8);
    auto *action = toast->findChild<QWidget *>(QStringLiteral("infoToastAction"));
    QVERIFY(action && action->isVisible());
    QCOMPARE(toast->actionText(), QStringLiteral("点击查看"));
    // Clicking the action runs the callback once and leaves the notice open. Unlike a click on the
    // title, it does not dismiss.
    OverlayFixture::clickAt(f.window.get(), f.centreOf(action));
    QCOMPARE(runs, 1);
    QVERIFY(toast && toast->isVisible() && !toast->isClosing());
    // The icon sits at the top beside content with an action.
    QCOMPARE(toast->findChild<InfoToastIcon *>()->y(), 8);
}

void TestInfoToast::closeButtonSlidesOut()
{
    OverlayFixture f;
    QPointer<InfoToast> toast = InfoToast::success(QStringLiteral("删除成功!"), 800);
    QSignalSpy closed(toast.data(), &InfoToast::closed);
    toast->show(f.page);
    QTRY_COMPARE(toast->card()->y(), 8);
    auto *close = toast->findChild<QToolButton *>(QStringLiteral("infoToastClose"));
    QVERIFY(close);
    // 10 px below the card's top and from its right edge.
    QCOMPARE(close->y(), 10);
    // QRect::right() is inclusive, so width minus right minus 1 is the gap between the button and
    // the card's right edge.
    QCOMPARE(toast->card()->width() - close->geometry().right() - 1, 10);
    OverlayFixture::clickAt(f.window.get(), f.centreOf(close));
    QVERIFY(toast->isClosing());
    // The close button starts the slide-out rather than an instant removal like the barrier click.
    // The click also does not reach the page.
    QVERIFY(toast->isVisible()); // sliding out
    QCOMPARE(f.pageClicks, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!toast, 3000);
    // Its own timer (800 ms) would have fired by now: it did nothing more.
    QTest::qWait(900);
    QCOMPARE(closed.count(), 1);
}

void TestInfoToast::stacking()
{
    OverlayFixture f;
    QPointer<InfoToast> first = InfoToast::success(QStringLiteral("first"), 300);
    QPointer<InfoToast> second = InfoToast::success(QStringLiteral("second"), 60000);
    first->show(f.page);
    second->show(f.page);
    // shownToasts() keeps show order. The later notice is also a later child of the window, so it
    // is drawn above the first.
    QCOMPARE(InfoToast::shownToasts(), (QList<InfoToast *>{first.data(), second.data()}));
    const QObjectList children = f.window->children();
    QVERIFY(children.indexOf(second.data()) > children.indexOf(first.data())); // later above
    QCOMPARE(f.window->childAt(QPoint(400, 300)), second.data());
    // Each closes by its own timer.
    QTRY_VERIFY_WITH_TIMEOUT(!first, 3000);
    QVERIFY(second && !second->isClosing());
}

void TestInfoToast::staysAboveANewPage()
{
    OverlayFixture f;
    QPointer<InfoToast> toast = InfoToast::success(QStringLiteral("登录成功"), 60000);
    toast->show(f.page);
    // The router puts the next page in after the notice.
    auto *next = new QWidget(f.window.get());
    next->setObjectName(QStringLiteral("nextPage"));
    next->setGeometry(f.window->rect());
    next->show();
    // A sibling added to the window after the notice would normally be drawn above it. childAt
    // still finds the notice, so a new page does not cover it.
    QCOMPARE(f.window->childAt(QPoint(400, 300)), toast.data());
}

void TestInfoToast::followsTheWindowSize()
{
    OverlayFixture f;
    InfoToast *toast = InfoToast::error(QStringLiteral("x"));
    toast->show(f.page);
    f.window->resize(1206, 720);
    // The overlay tracks the window's new size. The card keeps its 8 px margins, giving 1206 − 16
    // = 1190.
    QTRY_COMPARE(toast->geometry(), QRect(0, 0, 1206, 720));
    QTRY_COMPARE(toast->card()->width(), 1206 - 16);
}

void TestInfoToast::fromAModalDialog()
{
    OverlayFixture f;
    auto *dialog = new QDialog(f.window.get());
    dialog->setObjectName(QStringLiteral("dialog"));
    dialog->resize(420, 300);
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("dialogField"));
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(QApplication::activeModalWidget(), dialog);

    QPointer<InfoToast> toast = InfoToast::error(QStringLiteral("数值输出错误!"));
    toast->show(field);
    // The field lives in a modal dialog, so the notice is parented to the dialog instead of the
    // blocked window.
    QCOMPARE(toast->parentWidget(), dialog); // drawn above the dialog, and usable while it blocks the window
    QCOMPARE(dialog->childAt(QPoint(200, 150)), toast.data());
    // The dialog is resized to 420 by 300, so (200, 150) lies near its centre, inside the notice.
    // That click dismisses the notice only, and the dialog stays open.
    OverlayFixture::clickAt(dialog, QPoint(200, 150));
    QVERIFY(InfoToast::shownToasts().isEmpty());
    QVERIFY(dialog->isVisible()); // the dialog stays open
    dialog->close();
    delete dialog;
}

void TestInfoToast::showError()
{
    OverlayFixture f;
    // showError creates an Error notice with the 1500 ms lifetime, parented to the window of the
    // given widget.
    App::showError(f.button, QStringLiteral("未选择"));
    QCOMPARE(InfoToast::shownToasts().size(), 1);
    InfoToast *toast = InfoToast::shownToasts().first();
    QCOMPARE(toast->kind(), InfoToast::Kind::Error);
    QCOMPARE(toast->title(), QStringLiteral("未选择"));
    QCOMPARE(toast->displayDuration(), 1500);
    QCOMPARE(toast->parentWidget(), f.window.get());
}

void TestInfoToast::markupIsPlainText()
{
    OverlayFixture f;
    const QString message = QStringLiteral("<b>site</b> <img src=x>");
    App::showError(f.page, message);
    auto *title = InfoToast::shownToasts().first()->findChild<QLabel *>(QStringLiteral("infoToastTitle"));
    // With Qt::PlainText the tags and the img element are shown as literal characters and never
    // rendered.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(title->text(), message);
}

// A message of any length or shape shows at most 3 lines and 300 characters; when cut, the card's
// tool tip holds the whole text (up to 4000 characters) as plain text.
void TestInfoToast::longTextIsBounded_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("连接错误") << QStringLiteral("连接错误") << false;
    // 20000 characters are cut to 299 followed by U+2026, which is 300 characters in all. The
    // one-million-character row is cut the same way.
    QTest::newRow("20000 characters") << QString(20000, QChar(0x9519)) << QString(299, QChar(0x9519)) + QChar(0x2026)
                                      << true;
    QTest::newRow("1000000 characters") << QString(1000000, QLatin1Char('x'))
                                        << QString(299, QLatin1Char('x')) + QChar(0x2026) << true;
    // The five lines keep all their characters but exceed maxTitleLines. The text counts as cut,
    // so the tool tip is set and the label height is bounded.
    QTest::newRow("many short lines") << QStringLiteral("1\n2\n3\n4\n5") << QStringLiteral("1\n2\n3\n4\n5") << true;
    QTest::newRow("markup, ampersand and tab")
        << QStringLiteral("<b>A</b> & <img src=x>\tB") << QStringLiteral("<b>A</b> & <img src=x>\tB") << false;
}

void TestInfoToast::longTextIsBounded()
{
    QFETCH(QString, message);
    QFETCH(bool, cut);
    OverlayFixture f;
    App::showError(f.page, message);
    InfoToast *toast = InfoToast::shownToasts().first();
    auto *title = toast->findChild<QLabel *>(QStringLiteral("infoToastTitle"));
    QTEST(title->text(), "shown");
    // title() keeps the full message even when the label shows a shortened form.
    QCOMPARE(toast->title(), message);
    // The label may be at most maxTitleLines line spacings high, plus 2 px of slack.
    QVERIFY(title->height() <= InfoToast::maxTitleLines * title->fontMetrics().lineSpacing() + 2);
    QVERIFY(toast->card()->height() < f.window->height() / 2);
    // The tool tip is set only when the text was cut, and then it is built from the full message
    // by SafeText::plainToolTip.
    QCOMPARE(toast->card()->toolTip(), cut ? SafeText::plainToolTip(message) : QString());
    // Even for the one-million-character row, the tool tip stays under SafeText::maxToolTipChars
    // plus 100.
    QVERIFY(toast->card()->toolTip().size() < SafeText::maxToolTipChars + 100);
    if (TestPictures::looking()) {
        // Only when pictures are being taken does the test wait out the slide, plus 100 ms, so the
        // capture shows the card in place.
        QTest::qWait(InfoToast::slideDurationMs + 100); // slid in
        TestPictures::look(f.window, QStringLiteral("toast-%1").arg(QTest::currentDataTag()));
    }
}

QTEST_MAIN(TestInfoToast)
#include "tst_info_toast.moc"
