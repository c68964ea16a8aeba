/*
 * Builds a settings mock-up page. A header holds an IP-ranges check box and tool buttons. Below
 * it, a scroll area holds a band of an IP-range list and a settings panel, with a results table
 * underneath. Each widget change goes to m_state through a setter, and the state's changed signal
 * calls redraw, which writes the state back into the widgets. Check boxes and combos are written
 * under a QSignalBlocker, while the list and radio updates raise no signal the page listens to.
 * The lists m_poolBoxes, m_optionBoxes, m_poolModes and m_combos are filled while building and
 * read by redraw. The table's height follows the window, on show and after each resize.
 */
#include "pages/zorvektools/zorvektools_page.h"

#include "pages/zorvektools/zorvektools_result_table.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the band, the range list and the settings panel, so all three have the same height.
constexpr int bandHeight = 200;
constexpr int rangeListWidth = 150;
constexpr int panelWidth = 850;
constexpr int statusHeight = 25;

// Plain-text format, so label text is never read as rich text.
QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A text box read as spokenName by assistive technology.
QLineEdit *textBox(int width, const QString &placeholder, const QString &name, const QString &spokenName,
                   QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(spokenName);
    box->setFixedWidth(width);
    box->setPlaceholderText(placeholder);
    return box;
}

// No margins and spacing 4. Several callers set their own spacing right after.
QHBoxLayout *tightRow(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

} // namespace

ZorvektoolsPage::ZorvektoolsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZorvektoolsPage"));
    // Small type and tight rows: the settings panel's fixed widths hold a lot.
    setStyleSheet(QStringLiteral("QCheckBox, QRadioButton, QLabel, QLineEdit, QComboBox, QPushButton"
                                 " { font-size: 11px; } QCheckBox, QRadioButton { spacing: 3px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(headerWidget());

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("zorvektoolsContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the scroll area's width and scrolls only when it is taller than the
    // view.
    scroll->setWidgetResizable(true);
    scroll->setWidget(listViewWidget());
    layout->addWidget(scroll, 1);

    // Connected only after every widget exists, since redraw touches all of them. The direct call
    // then shows the state's starting values.
    connect(&m_state, &ZorvektoolsPageState::changed, this, &ZorvektoolsPage::redraw);
    redraw();
}

QWidget *ZorvektoolsPage::headerWidget()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("zorvektoolsHeader"));
    auto *layout = tightRow(header);
    layout->setSpacing(4);
    m_ipRangesBox = new QCheckBox(QStringLiteral("IP Ranges:"), header);
    m_ipRangesBox->setObjectName(QStringLiteral("ipRangesCheck"));
    // The box only reports to the state. It is set back from the state in redraw, under a blocker.
    connect(m_ipRangesBox, &QCheckBox::toggled, this, [this](bool on) { m_state.setIpRangesChecked(on); });
    layout->addWidget(m_ipRangesBox);
    // The tool buttons are drawn only: the mock-up does nothing when they are pressed.
    for (int i = 0; i < ZorvektoolsPageState::buttonTitles.size(); ++i) {
        auto *button = new QPushButton(ZorvektoolsPageState::buttonTitles.at(i), header);
        // Buttons are named by their index, toolButton_0 onward, in buttonTitles order.
        button->setObjectName(QStringLiteral("toolButton_") + QString::number(i));
        button->setMinimumWidth(30);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return header;
}

QWidget *ZorvektoolsPage::listViewWidget()
{
    // Has no parent until scroll->setWidget takes it.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *band = new QWidget(content);
    band->setFixedHeight(bandHeight);
    auto *bandLayout = tightRow(band);
    bandLayout->setSpacing(8);

    m_ipRangeList = new QListWidget(band);
    m_ipRangeList->setObjectName(QStringLiteral("ipRangeList"));
    m_ipRangeList->setFixedSize(rangeListWidth, bandHeight);
    m_ipRangeList->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #C8CBD0; font-size: 11px; }"));
    m_ipRangeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ipRangeList->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QString &range : ZorvektoolsPageState::ipRanges) {
        // Ticked by the page from its state, so a click toggles the range exactly once.
        auto *item = new QListWidgetItem(range, m_ipRangeList);
        // Without ItemIsUserCheckable, the view never changes the tick itself. The tick only
        // appears when redraw copies it from the state.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    // The range's text is its key in the state, and redraw looks up ticks by the same text.
    connect(m_ipRangeList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_state.toggleIpRange(item->text()); });
    bandLayout->addWidget(m_ipRangeList);
    bandLayout->addWidget(settingsPanel());
    bandLayout->addStretch(1);
    layout->addWidget(band);

    // The results table sits under the band. Its height is fixed later by fitTableHeight, not by
    // this layout.
    m_table = new ZorvektoolsResultTable(content);
    layout->addWidget(m_table);
    layout->addStretch(1);
    return content;
}

QWidget *ZorvektoolsPage::settingsPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("zorvektoolsSettings"));
    panel->setFixedSize(panelWidth, bandHeight);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The status text is fixed; nothing in the page updates it.
    auto *status = new QLabel(QStringLiteral("100% - Scanning complete,all 242,success 242"), panel);
    status->setObjectName(QStringLiteral("scanStatus"));
    status->setFixedSize(panelWidth, statusHeight);
    status->setAlignment(Qt::AlignCenter);
    status->setStyleSheet(QStringLiteral("QLabel { background: #2F9449; color: white; }"));
    layout->addWidget(status);
    // One stretch before each pool row, then before the options and checks rows, spreads all rows
    // evenly over the fixed height left under the status line.
    for (int row = 0; row < ZorvektoolsPageState::poolRows; ++row) {
        layout->addStretch(1);
        layout->addWidget(poolRow(row));
    }
    layout->addStretch(1);
    layout->addWidget(optionsRow());
    layout->addStretch(1);
    layout->addWidget(checksRow());
    return panel;
}

QWidget *ZorvektoolsPage::poolRow(int row)
{
    // Rows are shown 1-based: row 0 gives "1", "poolCheck_1", "Pool 1".
    const QString n = QString::number(row + 1);
    auto *widget = new QWidget;
    auto *layout = tightRow(widget);
    layout->setSpacing(3);
    QCheckBox *box;
    // The last pool row's box is made through optionBox, so it drives the shared option flag and
    // sits in both m_optionBoxes and m_poolBoxes. In redraw, the option loop runs after the pool
    // loop, so this box ends up showing optionChecked(). The other rows report
    // setPoolChecked(row).
    if (row == ZorvektoolsPageState::poolRows - 1) {
        box = optionBox(QStringLiteral("Po ol ") + n + QLatin1Char(':'), QStringLiteral("poolCheck_") + n, widget);
    } else {
        box = new QCheckBox(QStringLiteral("Po ol ") + n + QLatin1Char(':'), widget);
        box->setObjectName(QStringLiteral("poolCheck_") + n);
        connect(box, &QCheckBox::toggled, this, [this, row](bool on) { m_state.setPoolChecked(row, on); });
    }
    m_poolBoxes << box;
    layout->addWidget(box);
    // What is typed here stays in the boxes; the mock-up uses it for nothing.
    // The boxes are read by the labels before them and the row's number.
    layout->addWidget(textBox(150, ZorvektoolsPageState::poolAddressHint, QStringLiteral("poolAddress_") + n,
                              QStringLiteral("Pool ") + n, widget));
    layout->addWidget(fieldLabel(QStringLiteral("SubAccount:"), widget));
    layout->addWidget(textBox(130, ZorvektoolsPageState::subAccountHint, QStringLiteral("poolSubAccount_") + n,
                              QStringLiteral("SubAccount ") + n, widget));
    layout->addWidget(fieldLabel(QStringLiteral("PWD:"), widget));
    layout->addWidget(textBox(130, ZorvektoolsPageState::passwordHint, QStringLiteral("poolPassword_") + n,
                              QStringLiteral("PWD ") + n, widget));
    layout->addWidget(fieldLabel(QStringLiteral("Worker Suffix:"), widget));
    // Parented to the row widget and exclusive by default. Each radio's id is its index in
    // ipModes, which is the mode the state stores.
    auto *group = new QButtonGroup(widget);
    for (int mode = 0; mode < ZorvektoolsPageState::ipModes.size(); ++mode) {
        auto *radio = new QRadioButton(ZorvektoolsPageState::ipModes.at(mode) + QLatin1Char(' '), widget);
        radio->setObjectName(QStringLiteral("poolMode_%1_%2").arg(n).arg(mode));
        group->addButton(radio, mode);
        layout->addWidget(radio);
    }
    // idClicked fires on a user click only, so redraw's setChecked calls don't come back into the
    // state.
    connect(group, &QButtonGroup::idClicked, this, [this, row](int mode) { m_state.setPoolMode(row, mode); });
    m_poolModes << group;
    layout->addStretch(1);
    return widget;
}

QWidget *ZorvektoolsPage::optionsRow()
{
    using Combo = ZorvektoolsPageState::Combo;
    auto *widget = new QWidget;
    auto *layout = tightRow(widget);
    layout->setSpacing(6);
    layout->addWidget(optionBox(QStringLiteral("Overclock/Underclock:"), QStringLiteral("optionOverclock"), widget));
    // Each combo is read by the label before it.
    const auto labelled = [layout, widget](const QString &label, QComboBox *box) {
        layout->addWidget(fieldLabel(label, widget));
        box->setAccessibleName(label);
        layout->addWidget(box);
    };
    labelled(QStringLiteral("Model"), combo(Combo::Model, ZorvektoolsPageState::minerModels,
                                            QStringLiteral("Torvix M2"), QStringLiteral("modelCombo"), widget));
    // Work Mode and Option list the same workStatuses entries. They are kept apart in the state by
    // their Combo value.
    labelled(QStringLiteral("Work Mode"), combo(Combo::WorkMode, ZorvektoolsPageState::workStatuses,
                                                QStringLiteral("Normal"), QStringLiteral("workModeCombo"), widget));
    labelled(QStringLiteral("Option"), combo(Combo::Option, ZorvektoolsPageState::workStatuses,
                                             QStringLiteral("Normal"), QStringLiteral("optionCombo"), widget));
    layout->addStretch(1);
    return widget;
}

QWidget *ZorvektoolsPage::checksRow()
{
    auto *widget = new QWidget;
    auto *layout = tightRow(widget);
    layout->setSpacing(12);
    layout->addWidget(optionBox(QStringLiteral("Only Success Miners"), QStringLiteral("optionOnlySuccess"), widget));
    layout->addWidget(optionBox(QStringLiteral("Re-overclocking"), QStringLiteral("optionReoverclock"), widget));
    auto *group = new QFrame(widget);
    group->setObjectName(QStringLiteral("powerGroup"));
    // The object-name selector keeps the border on this frame alone, so it does not pass to the
    // check boxes inside.
    group->setStyleSheet(QStringLiteral("QFrame#powerGroup { border: 1px solid #C8CBD0; border-radius: 3px; }"));
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(8, 1, 8, 1);
    groupLayout->setSpacing(12);
    groupLayout->addWidget(optionBox(QStringLiteral("Power Control"), QStringLiteral("optionPowerControl"), group));
    groupLayout->addWidget(optionBox(QStringLiteral("LPM"), QStringLiteral("optionLpm"), group));
    groupLayout->addWidget(optionBox(QStringLiteral("Enhanced LPM"), QStringLiteral("optionEnhancedLpm"), group));
    layout->addWidget(group);
    layout->addStretch(1);
    return widget;
}

// Every box made here writes the same setOptionChecked flag, and redraw sets them all from one
// optionChecked value. Ticking any one of them therefore ticks them all.
QCheckBox *ZorvektoolsPage::optionBox(const QString &text, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    connect(box, &QCheckBox::toggled, this, [this](bool on) { m_state.setOptionChecked(on); });
    m_optionBoxes << box;
    return box;
}

QComboBox *ZorvektoolsPage::combo(ZorvektoolsPageState::Combo which, const QStringList &entries,
                                  const QString &placeholder, const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(entries);
    box->setPlaceholderText(placeholder);
    // Index -1 shows the placeholder until the user picks an entry.
    box->setCurrentIndex(-1);
    box->setMinimumWidth(110);
    // activated comes only from user picks, not from redraw's setCurrentIndex. A negative index is
    // sent as an empty string.
    connect(box, &QComboBox::activated, this, [this, which, box](int index) {
        m_state.setSelected(which, index < 0 ? QString() : box->itemText(index));
    });
    // Storing the pair lets redraw find each combo's selection by its Combo key.
    m_combos.append({which, box});
    return box;
}

void ZorvektoolsPage::redraw()
{
    {
        // The blocker stops setChecked from sending toggled back into the state.
        const QSignalBlocker block(m_ipRangesBox);
        m_ipRangesBox->setChecked(m_state.ipRangesChecked());
    }
    // Every item's tick is set again from selectedIpRanges, looked up by text.
    for (int i = 0; i < m_ipRangeList->count(); ++i) {
        QListWidgetItem *item = m_ipRangeList->item(i);
        const bool ticked = m_state.selectedIpRanges().contains(item->text());
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    for (int row = 0; row < m_poolBoxes.size(); ++row) {
        const QSignalBlocker block(m_poolBoxes.at(row));
        m_poolBoxes.at(row)->setChecked(m_state.poolChecked(row));
    }
    for (QCheckBox *box : std::as_const(m_optionBoxes)) {
        const QSignalBlocker block(box);
        box->setChecked(m_state.optionChecked());
    }
    for (int row = 0; row < m_poolModes.size(); ++row) {
        QButtonGroup *group = m_poolModes.at(row);
        const int mode = m_state.poolMode(row);
        // A negative mode means no radio is chosen. For example, mode 2 checks the button with id
        // 2. An exclusive group won't let its checked button be unchecked, so exclusivity is
        // turned off for the moment of clearing.
        if (mode >= 0) {
            group->button(mode)->setChecked(true);
        } else if (group->checkedButton()) {
            group->setExclusive(false);
            group->checkedButton()->setChecked(false);
            group->setExclusive(true);
        }
    }
    for (const auto &[which, box] : std::as_const(m_combos)) {
        const QSignalBlocker block(box);
        // findText gives -1 when the state's text is not among the entries, such as an empty
        // selection, so the combo shows its placeholder again.
        box->setCurrentIndex(box->findText(m_state.selected(which)));
    }
}

void ZorvektoolsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Following starts at each show, and the table is then fitted at once to the current window.
    m_windowWatch.follow(this);
    fitTableHeight();
}

void ZorvektoolsPage::windowResized()
{
    // The layout settles first; a page closed meanwhile is left alone.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            fitTableHeight();
    });
}

void ZorvektoolsPage::fitTableHeight()
{
    // The table takes what remains of the window below the content above it. For example, if
    // heightAboveTable were 300, a window 900 high would give 600. The height is clamped at 0 for
    // a window shorter than that.
    const int height = window()->height() - heightAboveTable;
    m_table->setFixedHeight(std::max(0, height));
}
