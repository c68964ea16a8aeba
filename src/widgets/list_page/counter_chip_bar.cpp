/*
 * Keeps a wrapping row of pill buttons in line with the chips its binding supplies. refresh()
 * reads the chip list and rebuilds the buttons only when the chips themselves changed. It then
 * sets every button's text and look. When drawn, the buttons read the filter label and hover key
 * from the shared ListPageState. They write hover back into that state and pass clicks to the
 * binding.
 */
#include "list_page/counter_chip_bar.h"

#include "app/app_color.h"
#include "list_page/list_page_state.h"
#include "ui/flow_layout.h"
#include "ui/retire_widget.h"
#include "widgets/pill_button.h"

#include <QTimer>

namespace {

constexpr QRgb chipTextColor = 0xFF666666;
constexpr QRgb chipOutlineColor = 0xFFC4C4C4;

} // namespace

CounterChipBar::CounterChipBar(ListPageState *state, Binding binding, QWidget *parent)
    : QWidget(parent), m_state(state), m_binding(std::move(binding))
{
    setObjectName(QStringLiteral("counterChipBar"));
    m_layout = new FlowLayout(this, 8, 8);
}

void CounterChipBar::refresh()
{
    const QList<MinerChip> chips = m_binding.chips ? m_binding.chips() : QList<MinerChip>();
    setVisible(!chips.isEmpty());
    // Chips are compared by the address their shared pointer holds, so fresh objects with the same
    // keys still count as a change.
    QList<const void *> current;
    for (const MinerChip &chip : std::as_const(chips))
        current.append(chip.get());
    if (current != m_builtChips) {
        // A chip may be handling its own click right now.
        for (PillButton *old : std::as_const(m_chips))
            retireWidget(old);
        m_chips.clear();
        // The pointer is over none of the new chips until they say so.
        for (const MinerChip &chip : std::as_const(chips)) {
            if (chip->key == m_state->hoverKey)
                m_state->hoverKey.clear();
        }
        for (const MinerChip &chip : std::as_const(chips)) {
            auto *button = new PillButton(this);
            button->setObjectName(QStringLiteral("chip_") + chip->key);
            // Buttons hold their chip weakly: once the chip is gone a button draws plain, ignores
            // hover and sends no click.
            const std::weak_ptr<MinerAnggregationWorkmodeScan> weak = chip;
            button->lookFor = [this, weak] {
                PillButton::Look look;
                const MinerChip c = weak.lock();
                const QString key = c ? c->key : QString();
                // The filtered chip wins over hover, and onHover leaves the hover key untouched
                // for it.
                if (c && key == m_state->filter.label) {
                    look.fill = AppColor::main();
                    look.text = Qt::white;
                } else if (c && key == m_state->hoverKey) {
                    look.fill = AppColor::mainBackgrd();
                    look.text = QColor(chipTextColor);
                } else {
                    look.fill = Qt::white;
                    look.outline = QColor(chipOutlineColor);
                    look.text = QColor(chipTextColor);
                }
                return look;
            };
            button->onHover = [this, weak](bool inside) {
                const MinerChip c = weak.lock();
                if (!c || c->key == m_state->filter.label)
                    return;
                m_state->hoverKey = inside ? c->key : QString();
                // Every button repaints, since the one the pointer just left must drop its hover
                // fill too.
                for (PillButton *b : std::as_const(m_chips))
                    b->update();
            };
            connect(button, &QAbstractButton::clicked, this, [this, weak] {
                const MinerChip c = weak.lock();
                if (c && m_binding.clicked)
                    m_binding.clicked(c);
            });
            m_layout->addWidget(button);
            m_chips.append(button);
            // Shown a moment later; a pointer already resting there counts then.
            QTimer::singleShot(0, button, [button] { button->syncHover(); });
        }
        m_builtChips = current;
    }
    // chips and m_chips are indexed together; they are the same length because the buttons were
    // built from this list or from one with the same pointers.
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setText(m_binding.text ? m_binding.text(*chips.at(i)) : QString());
        m_chips.at(i)->refreshLook();
    }
    m_layout->invalidate();
}
