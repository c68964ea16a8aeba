/*
 * Builds a rounded card with a bold title over a bordered box of label-value rows, each row
 * separated by a one-pixel divider. Captions made through addLabel are recorded in m_texts with
 * their translation key and suffix. Check boxes made through addTick are recorded in m_ticks, each
 * with a pointer to the bool it mirrors in the page state. refresh() retranslates every recorded
 * caption and sets every tick from that state without letting the boxes report back. A user's
 * click flows the other way, into the state through setChecked. checkBox() looks a tick up by
 * object name.
 */
#include "pages/inspection/daily_inspection_site_card.h"

#include "app/localization.h"
#include "pages/inspection/daily_inspection_page_state.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Fixed width of every row's caption column, so the captions line up and wrap inside 131 px
// instead of pushing the values aside.
constexpr int labelWidth = 131;
const QString borderColor = QStringLiteral("#E5E6EB");
const QString labelStyle = QStringLiteral("color: #999999; font-size: 14px;");
const QString valueStyle = QStringLiteral("color: #333333; font-size: 14px;");

// One-pixel divider in the border colour: vertical fixes its width, otherwise its height.
// WA_StyledBackground is needed so a bare QWidget paints the style sheet's background at all.
QWidget *line(QWidget *parent, bool vertical)
{
    auto *l = new QWidget(parent);
    l->setAttribute(Qt::WA_StyledBackground);
    l->setStyleSheet(QStringLiteral("background: %1;").arg(borderColor));
    if (vertical)
        l->setFixedWidth(1);
    else
        l->setFixedHeight(1);
    return l;
}

// Unlike addLabel, this label is not recorded in m_texts, so refresh() never touches its text.
QLabel *fixedText(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(valueStyle);
    return label;
}

} // namespace

DailyInspectionSiteCard::DailyInspectionSiteCard(DailyInspectionPageState *state, QWidget *parent)
    : RoundedCard(parent), m_state(state)
{
    setObjectName(QStringLiteral("inspectionSiteCard"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 16);
    root->setSpacing(12);
    // The title starts empty like every addLabel caption; the refresh() at the end of the
    // constructor fills it.
    root->addWidget(addLabel(this, QStringLiteral("Basic_information_of_the_mining_site"), {},
                             QStringLiteral("siteCardTitle"),
                             QStringLiteral("color: #333333; font-size: 14px; font-weight: bold;")));

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("siteCardBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border on the box alone; an unselected rule would cascade to every
    // child row and label.
    m_box->setStyleSheet(QStringLiteral("#siteCardBox { border: 1px solid %1; }").arg(borderColor));
    auto *rows = new QVBoxLayout(m_box);
    // The one-pixel margin keeps the rows and dividers inside the box's one-pixel border.
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    root->addWidget(m_box);

    // A divider goes in only once the layout already holds something, so the six rows get five
    // dividers between them and none at the top.
    const auto addValueRow = [&](QWidget *value, const char *key, const QString &suffix, const char *name) {
        if (rows->count() > 0)
            rows->addWidget(line(m_box, false));
        rows->addWidget(addRow(value, QString::fromLatin1(key), suffix, QString::fromLatin1(name)));
    };

    addValueRow(fixedText(m_box, QStringLiteral("aaa15aa600"), QStringLiteral("projectName")), "Project_name", {},
                "projectNameRow");
    addValueRow(fixedText(m_box, projectAddress, QStringLiteral("projectAddress")), "Project_address", {},
                "projectAddressRow");
    // The suffix is appended after the translated caption on every refresh().
    addValueRow(fixedText(m_box, QStringLiteral("客户1"), QStringLiteral("customerName")), "Customer",
                QStringLiteral("："), "customerRow");

    // Load, then the operation mode with its two ticks at the right end.
    auto *load = new QWidget(m_box);
    // Zero margins because addRow's value column already pads the value by 12 and 10 px.
    auto *loadRow = new QHBoxLayout(load);
    loadRow->setContentsMargins(0, 0, 0, 0);
    loadRow->addWidget(fixedText(load, QStringLiteral("1000MW"), QStringLiteral("totalLoad")));
    loadRow->addStretch(1);
    loadRow->addWidget(addLabel(load, QStringLiteral("Operation and maintenance mode"), {},
                                QStringLiteral("operationModeLabel"), valueStyle));
    loadRow->addSpacing(8);
    // The two mode ticks stack vertically; this layout gets its parent only when added to loadRow
    // below.
    auto *modes = new QVBoxLayout;
    modes->setSpacing(2);
    modes->addWidget(addTick(load, QStringLiteral("QK_self_operation_and_maintenance"),
                             &DailyInspectionPageState::selfOperationChecked, QStringLiteral("selfOperationCheck")));
    modes->addWidget(addTick(load, QStringLiteral("Mine_operation_and_maintenance_package"),
                             &DailyInspectionPageState::packageOperationChecked,
                             QStringLiteral("packageOperationCheck")));
    loadRow->addLayout(modes);
    addValueRow(load, "Total_load/QK_managed_load(MW)", {}, "totalLoadRow");

    // The mine type: the model, then the cooling type with its three ticks.
    auto *type = new QWidget(m_box);
    auto *typeLines = new QVBoxLayout(type);
    typeLines->setContentsMargins(0, 0, 0, 0);
    typeLines->setSpacing(4);
    // Zero spacing here; the leading space in the model text is what separates it from its
    // caption.
    auto *model = new QHBoxLayout;
    model->setSpacing(0);
    model->addWidget(addLabel(type, QStringLiteral("COOLVANE_model"), {}, QStringLiteral("modelLabel"), valueStyle));
    model->addWidget(fixedText(type, QStringLiteral(" COOLV"), QStringLiteral("modelName")));
    model->addStretch(1);
    typeLines->addLayout(model);
    auto *cooling = new QHBoxLayout;
    cooling->setSpacing(12);
    cooling->addWidget(
        addLabel(type, QStringLiteral("ACE_heat_dissipation_type"), {}, QStringLiteral("coolingLabel"), valueStyle));
    cooling->addWidget(addTick(type, QStringLiteral("DWT_(wet_dry_dual-purpose_cooling_tower)"),
                               &DailyInspectionPageState::dwtChecked, QStringLiteral("dwtCheck")));
    cooling->addWidget(addTick(type, QStringLiteral("DT_(Dry_Cooling_Tower)"), &DailyInspectionPageState::dtChecked,
                               QStringLiteral("dtCheck")));
    cooling->addWidget(addTick(type, QStringLiteral("HT_(board_replacement)"), &DailyInspectionPageState::htChecked,
                               QStringLiteral("htCheck")));
    cooling->addStretch(1);
    typeLines->addLayout(cooling);
    addValueRow(type, "Mine_type", {}, "mineTypeRow");

    // The text is long, so word wrap lets it break inside the value column instead of widening the
    // card.
    auto *quantity = fixedText(m_box,
                               QStringLiteral("COOLVANE水冷集装箱_____套，共______台矿机，其中_______ 型号_____台、"
                                              "_______ 型号_____台、_______型号_____台"),
                               QStringLiteral("containerQuantity"));
    quantity->setWordWrap(true);
    addValueRow(quantity, "Container/mining_machine_model_and_quantity", {}, "containerQuantityRow");

    // Until this runs, every addLabel caption is empty and every tick has no text and is
    // unchecked.
    refresh();
}

// The label starts without text; the recorded key and suffix are what refresh() turns into its
// text.
QLabel *DailyInspectionSiteCard::addLabel(QWidget *parent, const QString &key, const QString &suffix,
                                          const QString &objectName, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    m_texts.append({label, key, suffix});
    return label;
}

// Builds the row under m_box as a fixed, centred, wrapping caption, then a vertical divider, then
// the value in a padded column with stretch 1. The value is reparented into the row. The caption's
// object name is the row's name plus "Label", so "projectNameRow" gives "projectNameRowLabel".
QWidget *DailyInspectionSiteCard::addRow(QWidget *value, const QString &labelKey, const QString &labelSuffix,
                                         const QString &objectName)
{
    auto *row = new QWidget(m_box);
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel *label = addLabel(row, labelKey, labelSuffix, objectName + QStringLiteral("Label"), labelStyle);
    label->setFixedWidth(labelWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(6, 10, 6, 10);
    layout->addWidget(label);
    layout->addWidget(line(row, true));
    auto *valueBox = new QVBoxLayout;
    valueBox->setContentsMargins(12, 10, 12, 10);
    value->setParent(row);
    valueBox->addWidget(value, 0, Qt::AlignVCenter);
    layout->addLayout(valueBox, 1);
    return row;
}

// The box starts untitled and unchecked. Its text and state come from refresh(), and flag says
// which state member it shows and edits.
QCheckBox *DailyInspectionSiteCard::addTick(QWidget *parent, const QString &key, bool DailyInspectionPageState::*flag,
                                            const QString &objectName)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(objectName);
    box->setStyleSheet(QStringLiteral("QCheckBox { color: #333333; font-size: 14px; }"));
    box->setCursor(Qt::PointingHandCursor);
    // The card is the connection's context, so the handler dies with the card. Writing only on a
    // real difference skips setChecked when the state already matches.
    connect(box, &QCheckBox::toggled, this, [this, flag](bool checked) {
        if (m_state->*flag != checked)
            m_state->setChecked(m_state->*flag, checked);
    });
    m_ticks.append({box, key, flag});
    return box;
}

void DailyInspectionSiteCard::refresh()
{
    // The table writes a line break inside a label as a backslash and an "n".
    for (const Localized &text : std::as_const(m_texts))
        text.label->setText(lz(text.key).replace(QStringLiteral("\\n"), QStringLiteral("\n")) + text.suffix);
    for (const Tick &tick : std::as_const(m_ticks)) {
        tick.box->setText(lz(tick.key));
        // Blocks toggled for this box only, until the end of the iteration. Without it, setting
        // the box from the state would run the handler and write the same value back.
        const QSignalBlocker quiet(tick.box);
        tick.box->setChecked(m_state->*tick.flag);
    }
}

// Linear search in creation order over the five ticks; returns nullptr for a name no tick has.
QCheckBox *DailyInspectionSiteCard::checkBox(const QString &objectName) const
{
    for (const Tick &tick : m_ticks) {
        if (tick.box->objectName() == objectName)
            return tick.box;
    }
    return nullptr;
}
