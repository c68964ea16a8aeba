#pragma once

#include "models/miner_anggregation_entity.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class FlowLayout;
class ListPageState;
class PillButton;

using MinerChip = std::shared_ptr<MinerAnggregationWorkmodeScan>;

// The counter chips of a list page ("counterChipBar"), wrapped into lines: the chip whose key is
// the filter's label is drawn in the main colour, a tap on a chip goes to the page. Hidden while
// there is no chip. Chips are made anew only when the list changed; replaced chips go with
// deleteLater.
class CounterChipBar : public QWidget
{
    Q_OBJECT

public:
    struct Binding
    {
        std::function<QList<MinerChip>()> chips;
        std::function<QString(const MinerAnggregationWorkmodeScan &)> text;
        std::function<void(const MinerChip &)> clicked;
    };

    CounterChipBar(ListPageState *state, Binding binding, QWidget *parent);

    void refresh();

private:
    ListPageState *m_state;
    Binding m_binding;
    FlowLayout *m_layout = nullptr;
    QList<PillButton *> m_chips;
    QList<const void *> m_builtChips;
};
