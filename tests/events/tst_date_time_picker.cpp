// The shared date-and-time picker: the real dialog (title, limits, what OK and the ways out hand
// back) and the seam tests answer it through.

#include "app/app_color.h"
#include "app/localization.h"
#include "widgets/date_time_picker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>
#include <optional>

// Each test drives DateTimePicker either as the real dialog over a shown window or through the
// test answer hook. The fields carry state between a helper and a test, and cleanup puts the
// locale and the console language back after every test.
class TestDateTimePicker : public QObject
{
    Q_OBJECT

private:
    // The picker is found by object name under the context's top-level window, so a null return
    // means open() put no dialog there. The callback writes into chosen by reference, so chosen
    // must outlive the dialog.
    static DateTimePicker *openPicker(QWidget *context, const DateTimePickerRequest &request,
                                      std::optional<QDateTime> &chosen)
    {
        DateTimePicker::open(context, request, [&chosen](const QDateTime &value) { chosen = value; });
        return context->window()->findChild<DateTimePicker *>(QStringLiteral("dateTimePicker"));
    }

    // Opens the picker over a shown window, starting on 3 August 2025 at the time given.
    DateTimePicker *openOnADay(QTime time)
    {
        // Each call makes a fresh top-level window; assigning it destroys the previous window and
        // anything still open under it.
        m_window = std::make_unique<QWidget>();
        m_window->show();
        const QDateTime initial(QDate(2025, 8, 3), time);
        // Only the title and the starting value are given, so the limits are those that standard()
        // sets, as standardLimits checks.
        return openPicker(m_window.get(), DateTimePickerRequest::standard("开始日期", initial), m_chosen);
    }

    // Owned here so that the window, and with it any picker left open, is destroyed in cleanup
    // rather than at the end of the test function.
    std::unique_ptr<QWidget> m_window;
    // Set only by the OK callback that openOnADay installs; a test reads it to see whether OK
    // handed back a value.
    std::optional<QDateTime> m_chosen;
    // Read when the test object is built, before any test switches the language, so cleanup can
    // restore the starting language.
    const QString m_language = Localization::instance().languageCode();

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_chosen.reset();
        // The language test sets the default locale to the opposite language; without this reset,
        // later tests would render month and day names in it.
        QLocale::setDefault(QLocale::c());
        Localization::instance().switchLanguage(m_language, false);
    }

    // standard() copies the title and the starting value and fixes the two limits: the earliest is
    // midnight on 1590-01-01, and the latest is the starting value moved forward by 315532800
    // seconds.
    void standardLimits()
    {
        const QDateTime now(QDate(2025, 8, 3), QTime(14, 30, 15));
        const DateTimePickerRequest request = DateTimePickerRequest::standard(QStringLiteral("开始日期"), now);
        QCOMPARE(request.title, QStringLiteral("开始日期"));
        QCOMPARE(request.initial, now);
        QCOMPARE(request.first, QDateTime(QDate(1590, 1, 1), QTime(0, 0)));
        // The latest limit keeps the seconds of the starting value, because it is derived with
        // addSecs and not from the date alone.
        QCOMPARE(request.last, now.addSecs(315532800));
    }

    void dialogShowsTitleLimitsAndHandsBackTheChoice()
    {
        // The main colour is set so that the title's style sheet can be checked for that colour's
        // hex text.
        AppColor::setMain(QColor::fromRgba(AppColor::blue));
        QWidget window;
        window.resize(800, 600);
        window.show();
        const QDateTime now(QDate(2025, 8, 3), QTime(14, 30, 15));
        std::optional<QDateTime> chosen;
        DateTimePicker *picker = openPicker(&window, DateTimePickerRequest::standard("结束日期", now), chosen);
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->titleLabel()->text(), QStringLiteral("结束日期"));
        QVERIFY(picker->titleLabel()->styleSheet().contains(QStringLiteral("#1d93ff")));
        QCOMPARE(picker->calendar()->selectedDate(), now.date());
        // The time field shows no seconds: a starting value of 14:30:15 appears as 14:30.
        QCOMPARE(picker->timeEdit()->time(), QTime(14, 30));
        QCOMPARE(picker->calendar()->minimumDate(), QDate(1590, 1, 1));
        // The calendar can only limit by day, so its maximum is the date part of the latest limit.
        QCOMPARE(picker->calendar()->maximumDate(), now.addSecs(315532800).date());
        // The dialog reaches full opacity only after its fade-in, hence the polling compare.
        QTRY_COMPARE(picker->windowOpacity(), 1.0);

        picker->calendar()->setSelectedDate(QDate(2024, 2, 29));
        picker->timeEdit()->setTime(QTime(9, 5));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        // OK returns the chosen fields as a UTC QDateTime, so the wall-clock date and time come
        // back without any zone conversion.
        QCOMPARE(chosen, QDateTime(QDate(2024, 2, 29), QTime(9, 5), Qt::UTC));
        // The dialog goes away after OK, but not within the click itself, so the test polls for
        // it.
        QTRY_VERIFY(!window.findChild<DateTimePicker *>());
    }

    void followsTheConsoleLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("monday");
        QTest::newRow("Chinese") << "zh" << QStringLiteral("八月") << QStringLiteral("周一");
        QTest::newRow("English") << "en"
                                 << "August"
                                 << "Mon";
    }

    void followsTheConsoleLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, month);
        QFETCH(QString, monday);
        // The system's language is the other one.
        QLocale::setDefault(QLocale(language == QLatin1String("zh") ? QLocale::English : QLocale::Chinese));
        Localization::instance().switchLanguage(language, false);
        DateTimePicker *picker = openOnADay(QTime(9, 0));
        QVERIFY(picker);
        // These object names belong to QCalendarWidget's internal children; reading them checks
        // the rendered text rather than a locale setting.
        auto *monthButton = picker->calendar()->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(monthButton);
        QCOMPARE(monthButton->text(), month);
        auto *days = picker->calendar()->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        QStringList header;
        // Row 0 of the calendar model holds the weekday names. The whole header is collected
        // because the column of Monday depends on the first day of the week, and the failure
        // message prints the header.
        for (int column = 0; column < days->model()->columnCount(); ++column)
            header << days->model()->index(0, column).data().toString();
        QVERIFY2(header.contains(monday), qPrintable(header.join(' ')));
    }

    // Whatever is selected in the time field, typed digits are the time.
    void typedTimeIsTakenAsTyped_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");
        QTest::newRow("all selected") << true << "14:30" << QTime(14, 30);
        // Four digits with no colon must still be read as hours and minutes: "1430" becomes 14:30.
        QTest::newRow("all selected, no separator") << true << "1430" << QTime(14, 30);
        QTest::newRow("all selected, one-digit hour") << true << "9:05" << QTime(9, 5);
        // Clicking rather than selecting everything leaves the cursor in the hour section, and the
        // typed colon has to carry the input over to the minutes.
        QTest::newRow("hour field") << false << "14:30" << QTime(14, 30);
    }

    void typedTimeIsTakenAsTyped()
    {
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        // The picker starts at 10:45, so if any old digit survived the typing, the result would
        // differ from the expected time.
        DateTimePicker *picker = openOnADay(QTime(10, 45));
        QVERIFY(picker);
        QTimeEdit *edit = picker->timeEdit();
        edit->setFocus();
        if (selectAll)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::mouseClick(edit->findChild<QLineEdit *>(), Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClicks(edit, typed);
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        // OK is the only thing that sets m_chosen, so an empty value here means the click handed
        // nothing back.
        QVERIFY(m_chosen);
        QCOMPARE(m_chosen->time(), time);
    }

    void waysOutChooseNothing_data()
    {
        // Selects the way out: 0 is the cancel button, 1 is the close button and 2 is the Escape
        // key.
        QTest::addColumn<int>("way");
        QTest::newRow("cancel") << 0;
        QTest::newRow("close") << 1;
        QTest::newRow("escape") << 2;
    }

    void waysOutChooseNothing()
    {
        QFETCH(int, way);
        QWidget window;
        window.show();
        std::optional<QDateTime> chosen;
        // Only a title is passed, so the starting value comes from the default in standard().
        DateTimePicker *picker = openPicker(&window, DateTimePickerRequest::standard("开始日期"), chosen);
        QVERIFY(picker);
        if (way == 0)
            QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        else if (way == 1)
            QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(!window.findChild<DateTimePicker *>());
        // None of the three ways out calls the callback, so chosen stays empty.
        QVERIFY(!chosen);
    }

    void aChoiceOutsideTheLimitsIsClamped()
    {
        QWidget window;
        window.show();
        DateTimePickerRequest request =
            DateTimePickerRequest::standard("开始日期", QDateTime(QDate(2025, 8, 3), QTime(14, 30)));
        // The latest limit becomes noon on 10 August, so that day can still be picked in the
        // calendar while any later time on it is out of range.
        request.last = QDateTime(QDate(2025, 8, 10), QTime(12, 0));
        std::optional<QDateTime> chosen;
        DateTimePicker *picker = openPicker(&window, request, chosen);
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2025, 8, 10));
        picker->timeEdit()->setTime(QTime(23, 59));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        // A choice of 23:59 on the last allowed day comes back as exactly the latest limit, 12:00,
        // still marked UTC.
        QCOMPARE(chosen, QDateTime(request.last.date(), QTime(12, 0), Qt::UTC));
    }

    void seamAnswersWithoutADialog()
    {
        QList<DateTimePickerRequest> asked;
        std::optional<QDateTime> answer = QDateTime(QDate(2025, 8, 3), QTime(14, 30));
        // While the hook is set, open() asks it instead of showing a dialog: it records each
        // request and answers with the current value of answer.
        DateTimePicker::setAnswerForTests([&](const DateTimePickerRequest &request) {
            asked << request;
            return answer;
        });
        // The context is never shown; the hook path needs no visible window, only a living widget
        // to tie the answer to.
        auto context = std::make_unique<QWidget>();
        std::optional<QDateTime> chosen;
        int calls = 0;
        auto open = [&] {
            DateTimePicker::open(context.get(), DateTimePickerRequest::standard("开始日期"),
                                 [&](const QDateTime &value) {
                                     chosen = value;
                                     ++calls;
                                 });
        };

        open();
        // The answer is posted rather than delivered during open(), so the callback has not run
        // yet.
        QVERIFY(!chosen); // delivered on the next turn, as a dialog would
        QTRY_COMPARE(chosen, answer);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QStringLiteral("开始日期"));
        // No DateTimePicker widget was created under the context while the hook was set.
        QVERIFY(!context->findChild<DateTimePicker *>());

        answer.reset(); // dismissed
        open();
        QCoreApplication::processEvents();
        // An empty answer stands for a dismissed dialog: the callback is not called, so calls
        // stays at 1.
        QCOMPARE(calls, 1);

        answer = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        open();
        // Destroying the context before the event loop runs must drop the queued answer, so the
        // callback never sees it.
        context.reset(); // the page closed before the answer arrived
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        // Clearing the hook lets later tests get the real dialog again.
        DateTimePicker::setAnswerForTests({});
    }
};

QTEST_MAIN(TestDateTimePicker)
#include "tst_date_time_picker.moc"
