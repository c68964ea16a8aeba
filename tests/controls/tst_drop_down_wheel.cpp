// The wheel over a drop-down in the console's window: it steps the choice only once the operator
// has opened the drop-down or focused it by click or keyboard; otherwise the panel beneath
// scrolls and the choice stays.
#include "console_fixture.h"
#include "shell/window_shell.h"
#include "widgets/dialog_kit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestDropDownWheel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wheelFollowsTheOperatorsChoice_data();
    void wheelFollowsTheOperatorsChoice();
};

// Each row lists, comma-separated, the steps taken before the wheel turns, and whether the wheel
// is expected to step the choice. Focus set by the program alone does not count as the operator's
// choice.
void TestDropDownWheel::wheelFollowsTheOperatorsChoice_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("steps");

    QTest::newRow("never touched") << QString() << false;
    QTest::newRow("focused by the program") << QStringLiteral("program") << false;
    QTest::newRow("opened by a click") << QStringLiteral("click") << true;
    QTest::newRow("focused with Tab") << QStringLiteral("tab") << true;
    QTest::newRow("clicked, then left with Tab") << QStringLiteral("click,leave") << false;
}

void TestDropDownWheel::wheelFollowsTheOperatorsChoice()
{
    QFETCH(QString, before);
    QFETCH(bool, steps);

    // A form taller than its panel: a field, the drop-down, a field, room below.
    MainWindow window;
    auto *panel = new QScrollArea;
    panel->setObjectName(QStringLiteral("panel"));
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    auto *above = new QLineEdit(form);
    QComboBox *combo =
        DialogKit::dialogCombo({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, 150, form);
    auto *below = new QLineEdit(form);
    column->addWidget(above);
    column->addWidget(combo);
    column->addWidget(below);
    // The 1500-pixel spacing makes the form far taller than the 300-pixel window, so a positive
    // scroll value proves the wheel went to the panel.
    column->addSpacing(1500);
    panel->setWidget(form);
    window.setView(panel);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Index 1 is in the middle, so a step to 2 can be told apart from no step.
    combo->setCurrentIndex(1);
    // activated fires only for changes driven by the user, not for the setCurrentIndex call above,
    // so its count separates an operator step from code.
    QSignalSpy activated(combo, &QComboBox::activated);

    for (const QString &step : before.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("program")) {
            combo->setFocus();
        } else if (step == QLatin1String("click")) {
            // The click opens the popup, and Escape closes it without picking anything, so the
            // index stays at 1 and the combo keeps focus.
            QTest::mouseClick(combo, Qt::LeftButton);
            QTRY_VERIFY(QApplication::activePopupWidget());
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        } else if (step == QLatin1String("tab")) {
            above->setFocus();
            QTest::keyClick(above, Qt::Key_Tab);
        } else if (step == QLatin1String("leave")) {
            // Tab from the combo moves focus on to the field below, which is what leaving means
            // here.
            QTest::keyClick(combo, Qt::Key_Tab);
        }
    }
    // Focus is expected after program focus or in any case that steps, so "click,leave" must end
    // without it.
    QCOMPARE(combo->hasFocus(), before.endsWith(QLatin1String("program")) || steps);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(activated.count(), 0);

    turnWheel(combo, 1);
    // A step moves the index from 1 to 2 with exactly one activated signal and leaves the panel at
    // the top. Otherwise the choice stays put and the panel scrolls instead.
    if (steps) {
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(panel->verticalScrollBar()->value(), 0);
    } else {
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(activated.count(), 0);
        QVERIFY(panel->verticalScrollBar()->value() > 0);
    }
}

QTEST_MAIN(TestDropDownWheel)
#include "tst_drop_down_wheel.moc"
