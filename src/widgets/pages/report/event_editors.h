#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class FrozenTableView;
class QWidget;
class ReportPageState;

// The editors of today's events: the type, customer and model drop-downs (a pop-up list opened
// from the painted item), the start and end times (the shared date-and-time picker) and the rules
// of the text boxes. Each choice is written into the event's row and sent; choosing a list's
// prompt changes nothing.
class EventEditors : public QObject
{
    Q_OBJECT

public:
    static inline const QString menuName = QStringLiteral("eventChoiceMenu");

    EventEditors(FrozenTableView *table, ReportPageState *state, QWidget *page);

    QMenu *openMenu() const { return m_menu; }

private:
    void onItemPressed(int row, const QString &column, int item, const QRect &box);
    void openChoices(const QStringList &choices, const QRect &box, std::function<void(const QString &)> chosen);
    void pickTime(const QString &eventId, const QString &column, bool start);

    FrozenTableView *m_table;
    ReportPageState *m_state;
    QPointer<QWidget> m_page;
    QPointer<QMenu> m_menu;
};
