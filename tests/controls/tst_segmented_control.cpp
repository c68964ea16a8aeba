/*
 * Tests a segmented control in two ways. One test clicks segments and checks that each real change
 * emits selectionChanged once with the new key, while clicking the already selected segment or
 * setting the selection from code emits nothing. The other grabs each segment's pixels to check
 * that the selected one is filled with the main colour and repaints when AppColor::setMain changes
 * it. init restores green before every test, because the colour test leaves the main colour blue.
 */
#include "app/app_color.h"
#include "widgets/segmented_control.h"

#include <QAbstractButton>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

class TestSegmentedControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { AppColor::setMain(QColor::fromRgba(AppColor::green)); }
    void clicksSelectAndReportOnce_data();
    void clicksSelectAndReportOnce();
    void selectedSegmentIsDrawnInTheMainColour();
};

namespace {

// After setSegments the first segment, "day", is expected to be selected, so the rows below start
// from it.
QList<SegmentedControl::Segment> fourSegments()
{
    // The texts carry their own blanks; the control shows them as given.
    return {{QStringLiteral("day"), QStringLiteral(" 日 ")},
            {QStringLiteral("week"), QStringLiteral("周")},
            {QStringLiteral("month"), QStringLiteral("Month ")},
            {QStringLiteral("year"), QStringLiteral("年")}};
}

QColor centreColour(QWidget *widget)
{
    // A point left of the text keeps clear of the glyphs.
    const QImage image = widget->grab().toImage();
    // x = 3 at half the height lies inside the segment's fill, clear of the text.
    return image.pixelColor(3, image.height() / 2);
}

} // namespace

void TestSegmentedControl::clicksSelectAndReportOnce_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QString>("selected");

    // Columns are the keys clicked in order, the keys expected from selectionChanged, and the
    // final selected key. In "twice the same" the second click hits an already selected segment,
    // so only one report appears.
    QTest::newRow("another segment") << QStringList{"week"} << QStringList{"week"} << "week";
    QTest::newRow("the selected one again") << QStringList{"day"} << QStringList{} << "day";
    QTest::newRow("twice the same") << QStringList{"year", "year"} << QStringList{"year"} << "year";
    QTest::newRow("back and forth") << QStringList{"month", "day"} << QStringList{"month", "day"} << "day";
}

void TestSegmentedControl::clicksSelectAndReportOnce()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, reported);
    QFETCH(QString, selected);

    SegmentedControl control;
    control.setSegments(fourSegments());
    control.show();
    QCOMPARE(control.selectedKey(), QStringLiteral("day"));
    for (const SegmentedControl::Segment &segment : fourSegments())
        QCOMPARE(control.segmentButton(segment.key)->text(), segment.text);

    QSignalSpy changes(&control, &SegmentedControl::selectionChanged);
    for (const QString &key : std::as_const(clicks)) {
        // Segment buttons are found by the object name "segment_" plus their key.
        auto *button = control.findChild<QAbstractButton *>(QStringLiteral("segment_") + key);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList got;
    for (const QList<QVariant> &args : std::as_const(changes))
        got << args.at(0).toString();
    QCOMPARE(got, reported);
    QCOMPARE(control.selectedKey(), selected);

    // Setting the selection from code reports nothing.
    control.setSelectedKey(QStringLiteral("week"));
    // An unchanged spy count shows that setSelectedKey emitted nothing.
    QCOMPARE(changes.size(), reported.size());
}

void TestSegmentedControl::selectedSegmentIsDrawnInTheMainColour()
{
    SegmentedControl control;
    control.setSegments(
        {{QStringLiteral("a"), QStringLiteral("Alpha")}, {QStringLiteral("b"), QStringLiteral("Beta")}});
    control.setSelectedKey(QStringLiteral("b"));
    control.show();
    QCOMPARE(centreColour(control.segmentButton(QStringLiteral("b"))), QColor::fromRgba(AppColor::green));
    // The unselected segment is expected to be drawn white.
    QCOMPARE(centreColour(control.segmentButton(QStringLiteral("a"))), QColor(Qt::white));

    // A colour switch repaints the selected segment.
    AppColor::setMain(QColor::fromRgba(AppColor::blue));
    QCOMPARE(centreColour(control.segmentButton(QStringLiteral("b"))), QColor::fromRgba(AppColor::blue));
}

QTEST_MAIN(TestSegmentedControl)
#include "tst_segmented_control.moc"
