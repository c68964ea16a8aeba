#pragma once

#include "list_page/list_grid_host.h"
#include "tv_items_view/tv_items_view.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

class ListPageState;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// The view of a grid page: its ground and margins, the page's own parts top to bottom, a row of
// tools, and the grid of the state's rows at the bottom (none while no row is held). It follows its
// state's changes and the language and colour switches, and starts the first load once the page
// sits in its frame. A page adds what is its own (buttons, summary, chart, cards) and refreshes it
// in refreshPage.
//
//     class IpConfigPage : public ListPageViewOf<IpConfigPageState> { … };
//     IpConfigPage::IpConfigPage(QWidget *parent) : ListPageViewOf(QStringLiteral("IpConfigPage"), {}, parent)
//     {
//         m_batchAdd = new PillButton(this);
//         addToolRow()->addWidget(m_batchAdd);
//         startList(m_state, {QStringLiteral("ipRangeGrid"), true});
//     }
class ListPageView : public QWidget
{
    Q_OBJECT

public:
    // The grid while the list shows one, else null.
    TvItemsView<MinerListPageItemsPtr> *grid() const;

protected:
    struct Look
    {
        QColor background = Qt::white;
        QMargins margins = {16, 12, 16, 12};
        int spacing = 12;
    };

    ListPageView(const QString &objectName, const Look &look, QWidget *parent);

    // The page's column, top to bottom.
    QVBoxLayout *pageLayout() const { return m_layout; }
    // A row at the end of layout (the page's column when none is given) whose widgets stand at its
    // right end.
    QHBoxLayout *addToolRow(QBoxLayout *layout = nullptr);
    // The grid of state's rows at the end of layout (the page's column when none is given), taking
    // the rest of its height, a child of gridParent (the page when none is given). Then the page
    // follows its state, the language and the colour, and loads once it sits in its frame.
    void startList(ListPageState *state, const ListGridHost::Options &options, QBoxLayout *layout = nullptr,
                   QWidget *gridParent = nullptr);

    // The label of a tab (a segment): the key's text with two blanks either side.
    static QString tabText(const char *key);

    // Brings the view in line with the state ("rebuild"): the grid, then the page's own parts.
    void refresh();
    virtual void refreshPage() {}

private:
    QVBoxLayout *m_layout;
    ListPageState *m_listState = nullptr;
    ListGridHost *m_gridHost = nullptr;
};

// A view with its state, which it makes with itself as the state's page.
template <class State> class ListPageViewOf : public ListPageView
{
public:
    State *state() const { return m_state; }

protected:
    ListPageViewOf(const QString &objectName, const Look &look, QWidget *parent)
        : ListPageView(objectName, look, parent), m_state(new State(this))
    {
    }

    State *const m_state;
};
