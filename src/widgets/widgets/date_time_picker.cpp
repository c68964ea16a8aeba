/*
 * Implements the date-and-time dialog: a calendar and a minutes-only time field in a DialogFrame,
 * clamped to the request's limits when read. Without a test answer, open() builds the dialog,
 * makes its OK button read chosenValue() before finishing, and fades it in. With a test answer
 * set, open() skips the dialog and posts the answer to context's event queue. TypedTimeEdit
 * changes only how a digit typed at the start of a section replaces that section.
 */
#include "widgets/date_time_picker.h"

#include "app/app_color.h"
#include "app/localization.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// A time field that takes a typed time as typed. The spin box inserts a digit typed at the start
// of a section, or over the whole selected text, before the digits already there, refuses the
// result and keeps the old value; here such a digit starts that section afresh instead.
class TypedTimeEdit : public QTimeEdit
{
public:
    using QTimeEdit::QTimeEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString typed = event->text();
        // A single digit with no modifier other than Shift or Keypad, so keypad digits count too.
        const bool digit = typed.size() == 1 && typed.front().isDigit() &&
                           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        const QLineEdit *line = lineEdit();
        if (digit && line->hasSelectedText() && line->selectedText() == line->text()) {
            // Narrows the whole-text selection to the first section, so the spin box replaces only
            // that section's digits.
            setSelectedSection(sectionAt(0));
        } else if (digit && !line->hasSelectedText()) {
            const QString text = line->text();
            const int at = line->cursorPosition();
            // The cursor sits before the first digit of a section (at 3 in 12:30), so that section
            // is selected and the digit replaces it.
            if (at < text.size() && text.at(at).isDigit() && (at == 0 || !text.at(at - 1).isDigit()))
                setSelectedSection(currentSection());
        }
        QTimeEdit::keyPressEvent(event);
    }
};

// Empty by default; a non-empty answer sends every open() past the dialog.
DateTimePicker::Answer &testAnswer()
{
    static DateTimePicker::Answer answer;
    return answer;
}

// The wall-clock value of a date and time, minutes precise.
QDateTime wallClock(const QDateTime &value)
{
    const QTime time = value.time();
    // Seconds and milliseconds are dropped, so 12:30:45.5 becomes 12:30. UTC keeps a time inside a
    // skipped daylight-saving hour as picked.
    return QDateTime(value.date(), QTime(time.hour(), time.minute()), Qt::UTC);
}

} // namespace

DateTimePickerRequest DateTimePickerRequest::standard(const QString &title, const QDateTime &now)
{
    constexpr qint64 tenYearsOfDays = 3652;
    DateTimePickerRequest request;
    request.title = title;
    request.initial = now;
    // The lower limit is fixed; only the upper limit moves with now.
    request.first = QDateTime(QDate(1600, 1, 1).addDays(-tenYearsOfDays), QTime(0, 0));
    request.last = now.addSecs(tenYearsOfDays * 24 * 3600);
    return request;
}

DateTimePicker::DateTimePicker(QWidget *context, const DateTimePickerRequest &request)
    : DialogFrame(context, request.title, QSize(380, 420)), m_request(request)
{
    setObjectName(QStringLiteral("dateTimePicker"));
    titleLabel()->setStyleSheet(QStringLiteral("color: %1;").arg(AppColor::main().name(QColor::HexRgb)));

    // Month and weekday names in the console's language, not the system's.
    const QLocale locale(Localization::instance().languageCode());
    m_calendar = new QCalendarWidget(body());
    m_calendar->setLocale(locale);
    m_calendar->setObjectName(QStringLiteral("dateTimePickerCalendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Dates outside the limits cannot be picked. The time of day on the first and last dates is
    // bounded only in chosenValue().
    m_calendar->setDateRange(request.first.date(), request.last.date());
    m_calendar->setSelectedDate(request.initial.date());
    // The calendar's picture buttons and year box are read by what they do.
    const std::pair<const char *, const char *> calendarParts[] = {{"qt_calendar_prevmonth", "Previous_Month"},
                                                                   {"qt_calendar_nextmonth", "Next_Month"},
                                                                   {"qt_calendar_yearedit", "Year"}};
    for (const auto &[part, key] : calendarParts) {
        // Looked up by object name; a part that is not found is left without a name, and no error
        // is raised.
        if (auto *widget = m_calendar->findChild<QWidget *>(QString::fromLatin1(part)))
            widget->setAccessibleName(lz(QString::fromLatin1(key)));
    }
    bodyLayout()->setContentsMargins(16, 10, 16, 0);
    bodyLayout()->addWidget(m_calendar, 1);

    m_time = new TypedTimeEdit(body());
    m_time->setLocale(locale);
    m_time->setObjectName(QStringLiteral("dateTimePickerTime"));
    m_time->setAccessibleName(lz(QStringLiteral("Time")));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    // Seconds are left out, matching the HH:mm format.
    m_time->setTime(QTime(request.initial.time().hour(), request.initial.time().minute()));
    m_time->setFixedHeight(32);
    bodyLayout()->addWidget(m_time);
}

QDateTime DateTimePicker::chosenValue() const
{
    const QDateTime value = wallClock(QDateTime(m_calendar->selectedDate(), m_time->time(), Qt::UTC));
    const QDateTime first = wallClock(m_request.first);
    const QDateTime last = wallClock(m_request.last);
    // Clamped in both directions: 23:50 on the last date, with a limit of 18:00, gives 18:00 on
    // that date.
    return value < first ? first : value > last ? last : value;
}

void DateTimePicker::open(QWidget *context, const DateTimePickerRequest &request, Chosen chosen)
{
    // Checked before chosen runs, so a context destroyed while the dialog or the queued answer is
    // pending gets no call-back.
    QPointer<QWidget> guard(context);
    if (const Answer &answer = testAnswer()) {
        const std::optional<QDateTime> value = answer(request);
        // No value or a null context sends nothing, as with a dismissal.
        if (value && context)
            QMetaObject::invokeMethod(
                context,
                [guard, chosen, value] {
                    if (guard && chosen)
                        chosen(*value);
                },
                Qt::QueuedConnection);
        return;
    }

    auto *picker = new DateTimePicker(context, request);
    picker->onOk([picker, guard, chosen] {
        const QDateTime value = picker->chosenValue();
        picker->finish(true);
        if (guard && chosen)
            chosen(value);
    });
    // Starts transparent before it is shown, so the frame never appears at full opacity before the
    // fade.
    picker->setWindowOpacity(0.0);
    picker->showDialog();
    auto *fade = new QPropertyAnimation(picker, "windowOpacity", picker);
    fade->setDuration(fadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation is a child of the picker and deletes itself when it stops, so nothing else has
    // to hold it.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void DateTimePicker::setAnswerForTests(Answer answer)
{
    testAnswer() = std::move(answer);
}
