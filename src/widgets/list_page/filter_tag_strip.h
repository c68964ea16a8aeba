#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class ListPageState;
class PillButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// The strip of header-filter tags above a list ("filterTagBar"): the number of matching rows,
// one tag per column with an active search or value filter (a tap on its cancel icon removes it)
// and Clear. Hidden while no tag is set. Tags are made anew only when the list of tags changed,
// so the one under the pointer keeps its hover; replaced tags go with deleteLater, as one of them
// may be handling its own click.
class FilterTagStrip : public QWidget
{
    Q_OBJECT

public:
    FilterTagStrip(ListPageState *state, QWidget *parent);

    // Brings the strip in line with the state.
    void refresh();
    // The strip's width follows the window's (less room in English for the longer labels).
    void fitToWindow();

private:
    ListPageState *m_state;
    QLabel *m_filteredTitle = nullptr;
    QLabel *m_filteredCount = nullptr;
    QLabel *m_filteredUnit = nullptr;
    QScrollArea *m_tagStrip = nullptr;
    QHBoxLayout *m_tagLayout = nullptr;
    QList<PillButton *> m_tags;
    QStringList m_builtTags;
    PillButton *m_clear = nullptr;
};
