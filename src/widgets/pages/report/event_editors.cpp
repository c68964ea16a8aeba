/*
 * Connects the table's presses to the editors of today's event rows and routes each result to
 * EventRecords. A press on the type, time, customer or model column opens a pop-up menu or the
 * date-and-time picker. The choice goes to setCell with the field code that updateBody keys its
 * branches on. Leaving a text editor goes to finishTextEdit, and an action press goes to
 * deleteEvent. The choice callbacks hold a guarded pointer, so a choice made after the records are
 * gone is dropped.
 */
#include "pages/report/event_editors.h"

#include "frozen_table/frozen_table_view.h"
#include "pages/report/event_columns.h"
#include "pages/report/event_records.h"
#include "pages/report/report_page_state.h"
#include "widgets/date_time_picker.h"

#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

using namespace EventColumns;

EventEditors::EventEditors(FrozenTableView *table, ReportPageState *state, QWidget *page)
    : QObject(page), m_table(table), m_state(state), m_page(page)
{
    connect(table, &FrozenTableView::itemPressed, this, &EventEditors::onItemPressed);
    connect(table, &FrozenTableView::editLeft, state->eventRecords(), &EventRecords::finishTextEdit);
    // The action's row index is ignored; the event is named by its id alone.
    connect(table, &FrozenTableView::actionPressed, state->eventRecords(),
            [records = state->eventRecords()](int, const QString &id) { records->deleteEvent(id); });
    // Runs for every text editor the table opens; only the count column gets input rules.
    table->setEditorSetup([](QLineEdit *editor, const QString &column) {
        if (column != label("Affects_Number_Units"))
            return;
        // The count: at most five digits.
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), editor));
        editor->setInputMethodHints(Qt::ImhDigitsOnly);
    });
}

void EventEditors::onItemPressed(int row, const QString &column, int, const QRect &box)
{
    // On the log, pressed cells open nothing.
    if (m_state->selectedTab != ReportColumns::Today)
        return;
    const QString eventId = m_table->rowId(row);
    EventRecords *records = m_state->eventRecords();
    // The menus and the picker outlive this call, so the records are reached through a QPointer
    // that reads null once they are destroyed.
    QPointer<EventRecords> guard(records);
    // send(code) builds the callback for one field code, capturing the event by id rather than by
    // row index, since rows may be reloaded before the choice is made.
    const auto send = [guard, eventId, column](const QString &code) {
        return [guard, eventId, column, code](const QString &value) {
            if (guard)
                guard->setCell(eventId, column, value, code);
        };
    };

    if (column == m_state->events.frozenColumn) {
        const QStringList labels = typeLabels();
        // The menu shows labels, but the cell and the update take the code at the same index; a
        // text not in the list sends nothing.
        openChoices(labels, box, [guard, eventId, column, labels](const QString &chosen) {
            const qsizetype at = labels.indexOf(chosen);
            if (guard && at >= 0)
                guard->setCell(eventId, column, typeCodes().at(at), Field::type);
        });
    } else if (column == label("Start_Time") || column == label("End_Time")) {
        pickTime(eventId, column, column == label("Start_Time"));
    } else if (column == label("Belonging_Customers")) {
        QStringList names;
        for (const Customer &customer : records->customers())
            names.append(customer.name);
        openChoices(names, box, send(Field::customer));
    } else if (column == label("Affects_Model")) {
        // These are the models last loaded for a chosen customer; if there are none yet, only the
        // prompt shows.
        openChoices(records->customerModels(), box, send(Field::model));
    }
}

void EventEditors::openChoices(const QStringList &choices, const QRect &box,
                               std::function<void(const QString &)> chosen)
{
    // Only one menu is open at a time; with WA_DeleteOnClose the old menu frees itself and m_menu,
    // a QPointer, reads null.
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(m_page);
    menu->setObjectName(menuName);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu { font-size: 12px; color: #333333; background: white;"
                                       " border: 1px solid #DCDFE6; }"
                                       " QMenu::item { padding: 6px 16px; }"
                                       " QMenu::item:selected { background: #F5F5F5; }"));
    menu->setMinimumWidth(box.width());
    if (choices.isEmpty()) {
        // Nothing to choose yet: the prompt stands alone and choosing it changes nothing.
        menu->addAction(label("Please_select"));
    }
    for (const QString &choice : choices) {
        QAction *action = menu->addAction(choice);
        // Each action captures its own text, so the callback receives exactly the label shown.
        connect(action, &QAction::triggered, this, [chosen, choice] { chosen(choice); });
    }
    m_menu = menu;
    menu->popup(box.bottomLeft());
}

void EventEditors::pickTime(const QString &eventId, const QString &column, bool start)
{
    const QString title = start ? QStringLiteral("开始日期") : QStringLiteral("结束日期");
    QPointer<EventRecords> records(m_state->eventRecords());
    DateTimePicker::open(m_page, DateTimePickerRequest::standard(title),
                         [records, eventId, column, start](const QDateTime &picked) {
                             if (!records)
                                 return;
                             // This format is the shown form that backendTime parses when the row
                             // is sent.
                             records->setCell(eventId, column, picked.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                              start ? Field::start : Field::end);
                         });
}
