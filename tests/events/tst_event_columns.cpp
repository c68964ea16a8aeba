// The event rows' rules that need no back end: the time sent back, the type codes both ways, and
// the event table's widths and heights (stretch to the page, one-line and cause heights).

#include "../report/fixed_measurer.h"
#include "app/localization.h"
#include "pages/report/event_columns.h"
#include "pages/report/event_table.h"
#include "pages/report/report_columns.h"

#include <QTest>

using namespace EventColumns;

class TstEventColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Localization::instance().switchLanguage(QStringLiteral("zh"), false); }

    void backendTime_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent"); // empty: unreadable
        QTest::newRow("afternoon") << "2025-08-03 14:30"
                                   << "2025-08-03T22:35:00+08:05";
        QTest::newRow("into the next year") << "2025-12-31 23:30"
                                            << "2026-01-01T07:35:00+08:05";
        QTest::newRow("zero time, year unpadded") << "1-01-01 00:00"
                                                  << "0001-01-01T08:05:00+08:05";
        QTest::newRow("leap day") << "2024-02-28 20:00"
                                  << "2024-02-29T04:05:00+08:05";
        QTest::newRow("no such day") << "2025-02-30 10:00"
                                     << "";
        QTest::newRow("seconds") << "2025-08-03 14:30:00"
                                 << "";
        QTest::newRow("marker") << "jqka"
                                << "";
    }
    void backendTime()
    {
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        QCOMPARE(EventColumns::backendTime(shown).value_or(QString()), sent);
    }

    void typeCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("today"); // the type editor's label, empty for none
        QTest::addColumn<QString>("log");
        QTest::newRow("1") << "1" << label("High_Electricity_Price_Protection")
                           << label("High_Electricity_Price_Protection");
        QTest::newRow("6") << "6" << label("Extreme_Cold") << label("Extreme_Cold");
        QTest::newRow("7") << "7" << label("Construction_Activity") << label("Construction_Activity");
        QTest::newRow("10") << "10" << label("Others") << label("Others");
        QTest::newRow("99") << "99"
                            << "" << label("Others");
        QTest::newRow("0") << "0"
                           << ""
                           << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("unknown") << "42"
                                 << ""
                                 << "42";
    }
    void typeCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, today);
        QFETCH(QString, log);
        QCOMPARE(todayTypeLabel(code).value_or(QString()), today);
        QCOMPARE(logTypeLabel(code), log);
        // An event saved under a type reads back in the log as that type.
        if (!today.isEmpty()) {
            QCOMPARE(typeCode(today), std::optional(code));
            QCOMPARE(logTypeLabel(*typeCode(today)), today);
        }
        QCOMPARE(typeCode(code).has_value(), EventColumns::typeCodes().contains(code));
    }

    void widthsStretchToThePage()
    {
        FixedMeasurer measurer;
        EventTableMetrics metrics(measurer);
        FrozenTableData data;
        data.rows = {EventColumns::blankRow(ReportColumns::Today)};
        data.frozenColumn = EventColumns::frozenColumn(ReportColumns::Today);
        data.actionLabel = label("Action");
        data.actionWidth = 60;
        // Narrow page: fixed widths and measured ones (at least 120) as they are.
        metrics.setPageWidth(800);
        WidthTable narrow = metrics.columnWidths(data);
        QCOMPARE(narrow.value(label("Event_type"), 0), 260.0);
        QCOMPARE(narrow.value(label("Event_Cause"), 0), 330.0);
        QCOMPARE(narrow.value(label("Belonging_Customers"), 0), 180.0);
        QCOMPARE(narrow.value(label("Start_Time"), 0), 120.0);
        QCOMPARE(narrow.value(label("Action"), 0), 60.0);
        // Wide page: all but the frozen and action columns grow alike until they fill the room.
        metrics.setPageWidth(3000);
        WidthTable wide = metrics.columnWidths(data);
        const qreal stretched = narrow.total() - 260 - 60;
        const qreal factor = (3000 - 260) / stretched;
        QCOMPARE(wide.value(label("Event_type"), 0), 260.0);
        QCOMPARE(wide.value(label("Action"), 0), 60.0);
        QCOMPARE(wide.value(label("Event_Cause"), 0), 330 * factor);
        QCOMPARE(wide.total() - 260 - 60, 3000.0 - 260);
    }

    void heights()
    {
        FixedMeasurer measurer;
        EventTableMetrics metrics(measurer);
        const QString cause = label("Event_Cause");
        // One line: 34, or 40 when the text needs more than the column less 16.
        QCOMPARE(metrics.itemHeight(QString(14, 'x'), 114, label("Start_Time")), 34.0);
        QCOMPARE(metrics.itemHeight(QString(15, 'x'), 114, label("Start_Time")), 40.0);
        // The cause wraps at 306 on five lines at most, 12 px added, never below 34.
        QCOMPARE(metrics.itemHeight(QString(), 330, cause), 34.0);
        QCOMPARE(metrics.itemHeight(QString(90, 'x'), 330, cause), 3 * 20.0 + 12);
        QCOMPARE(metrics.itemHeight(QString(900, 'x'), 330, cause), 5 * 20.0 + 12);
        // A row: its tallest cell plus 10; stacked items keep their margins apart.
        QCOMPARE(metrics.rowHeight(metrics.cellHeight({})), 44.0);
        QCOMPARE(metrics.cellHeight({34, 40}), 78.0);
    }
};

QTEST_MAIN(TstEventColumns)
#include "tst_event_columns.moc"
