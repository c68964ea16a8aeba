#pragma once

// The date-and-time picker of the operations pages: a calendar and a time of day (hours and
// minutes) in the console's language, in the dialog frame, fading in. open() never blocks; chosen runs only when the user
// confirms a value, never on a dismissal, and never after context is gone.
//
// The value handed over is the picked calendar date and time of day as a wall-clock value; it is
// marked as UTC only so that no zone rule can move a time that a daylight-saving change skips.
// Read it with date(), time() or toString(); do not convert it.
//
// Tests answer it without a dialog: setAnswerForTests(answer) makes every open() hand its request to
// answer instead and deliver what it returns (no value: dismissed) on the next turn of the event
// loop.

#include "widgets/dialog_helper.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QCalendarWidget;
class QTimeEdit;

struct DateTimePickerRequest
{
    QString title;
    QDateTime initial;
    QDateTime first;
    QDateTime last;

    // The usual request: starts at now; from 3652 days before 1 January 1600 (00:00 local time) to
    // 3652 days after now.
    static DateTimePickerRequest standard(const QString &title, const QDateTime &now = QDateTime::currentDateTime());
};

class DateTimePicker : public DialogFrame
{
    Q_OBJECT

public:
    using Chosen = std::function<void(const QDateTime &)>;
    using Answer = std::function<std::optional<QDateTime>(const DateTimePickerRequest &)>;

    static constexpr int fadeInMs = 200;

    // Opens the picker over context's window (or asks the test answer).
    static void open(QWidget *context, const DateTimePickerRequest &request, Chosen chosen);
    // An empty answer restores the real dialog.
    static void setAnswerForTests(Answer answer);

    QCalendarWidget *calendar() const { return m_calendar; }
    QTimeEdit *timeEdit() const { return m_time; }
    // The date and time shown (wall clock, see above), minutes precise, kept within the limits.
    QDateTime chosenValue() const;

private:
    DateTimePicker(QWidget *context, const DateTimePickerRequest &request);

    DateTimePickerRequest m_request;
    QCalendarWidget *m_calendar = nullptr;
    QTimeEdit *m_time = nullptr;
};
