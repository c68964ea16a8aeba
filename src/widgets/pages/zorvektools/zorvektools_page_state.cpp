/*
 * Holds the mock-up's fixed sample data and the few choices its controls change, each in a plain
 * member. Reads go through getters, some switched on a row index or a Combo value. Every setter
 * stores its value and then emits changed(), even when the value is unchanged, so a listener
 * redraws after each call. The third pool row and the option boxes share one flag, so writing
 * through either changes what both read.
 */
#include "pages/zorvektools/zorvektools_page_state.h"

namespace {

// Sample pool hosts and workers of our own.
const QString poolA = QStringLiteral("zvpool.lan");
const QString poolB = QStringLiteral("hashyard.lan");
const QString worker = QStringLiteral("zv.a1x01");
const QString longWorker = QStringLiteral("zv.container...");

} // namespace

const QStringList ZorvektoolsPageState::buttonTitles = {
    QStringLiteral("+"),
    QStringLiteral("-"),
    QStringLiteral("Auto Import"),
    QStringLiteral("Scan"),
    QStringLiteral("Monitor"),
    QStringLiteral("Config All"),
    QStringLiteral("Config Selected"),
    QStringLiteral("Firmware Upgrade"),
    QStringLiteral("Export"),
    QStringLiteral("Settiogs"),
};

const QStringList ZorvektoolsPageState::ipRanges = {
    QStringLiteral("A1:10.5.50.0~60.255"), QStringLiteral("A2:10.5.50.0~60.255"), QStringLiteral("A3:10.5.50.0~60.255"),
    QStringLiteral("B1:10.5.50.0~60.255"), QStringLiteral("B2:10.5.50.0~60.255"), QStringLiteral("B3:10.5.50.0~6B.255"),
    QStringLiteral("C1:10.5.50.0~60.255"), QStringLiteral("C2:10.5.50.0~60.255"), QStringLiteral("C3:10.5.50.0~60.255"),
    QStringLiteral("D1:10.5.50.0~60.255"), QStringLiteral("D2:10.5.50.0~60.255"), QStringLiteral("D3:10.5.50.0~60.255"),
};

const QStringList ZorvektoolsPageState::ipModes = {QStringLiteral("IP"), QStringLiteral("No Change"),
                                                   QStringLiteral("Empty")};

const QStringList ZorvektoolsPageState::minerModels = {QStringLiteral("Torvix M2"), QStringLiteral("Torvix M3"),
                                                       QStringLiteral("Torvix M4"), QStringLiteral("Torvix M5")};

const QStringList ZorvektoolsPageState::workStatuses = {QStringLiteral("Normal"), QStringLiteral("Work"),
                                                        QStringLiteral("No Work"), QStringLiteral("Broken")};

const QStringList ZorvektoolsPageState::columnTitles = {
    QStringLiteral("IP"),          QStringLiteral("MAC"),         QStringLiteral("网络状态"),
    QStringLiteral("网络协议"),    QStringLiteral("矿机类型"),    QStringLiteral("控制板类型"),
    QStringLiteral("整机SN"),      QStringLiteral("算力板1SN"),   QStringLiteral("算力板2SN"),
    QStringLiteral("算力板3SN"),   QStringLiteral("电源SN"),      QStringLiteral("板1频率"),
    QStringLiteral("板2频率"),     QStringLiteral("板3频率"),     QStringLiteral("板4频率"),
    QStringLiteral("工作电源"),    QStringLiteral("工作模式"),    QStringLiteral("板1芯片数量"),
    QStringLiteral("板2芯片数量"), QStringLiteral("板3芯片数量"), QStringLiteral("风扇1转速"),
};

// The table reads this list by column index, one entry per title, so it must keep at least as many
// entries as columnTitles (21 each here); every sample row the table shows is a copy of it.
const QStringList ZorvektoolsPageState::sampleRow = {
    QStringLiteral("10.5.70.1"),
    QStringLiteral("success"),
    QStringLiteral("Torvix M1"),
    QStringLiteral("22.0"),
    QStringLiteral("139462.04 GH/s"),
    QStringLiteral("65/65/67"),
    QStringLiteral("6000/6000/7000"),
    QStringLiteral("2d 6h 9m 55s"),
    poolA + QStringLiteral(":3333"),
    worker,
    poolB + QStringLiteral("：1314"),
    poolA + QStringLiteral(":443"),
    worker,
    poolB + QStringLiteral(":1314"),
    longWorker,
    QStringLiteral("200"),
    poolA + QStringLiteral(":443"),
    worker,
    poolB + QStringLiteral(":1314"),
    longWorker,
    QStringLiteral("200"),
};

const QString ZorvektoolsPageState::poolAddressHint =
    QStringLiteral("stra tum+tcp://") + poolA + QStringLiteral(":3333");
const QString ZorvektoolsPageState::subAccountHint = QStringLiteral("zorvekops");
const QString ZorvektoolsPageState::passwordHint = QStringLiteral("846");

// Rows 0 and 1 read their own flags; row 2, and any other row, falls to the default and reads the
// shared option flag, so after setOptionChecked(true) poolChecked(2) answers true.
bool ZorvektoolsPageState::poolChecked(int row) const
{
    switch (row) {
    case 0:
        return m_pool1Checked;
    case 1:
        return m_pool2Checked;
    default:
        return m_optionChecked;
    }
}

QString ZorvektoolsPageState::selected(Combo combo) const
{
    switch (combo) {
    case Combo::Model:
        return m_selectedModel;
    case Combo::WorkMode:
        return m_selectedWorkMode;
    case Combo::Option:
        // Option leaves the switch and shares the return below with any value outside the enum;
        // listing every enumerator without a default lets the compiler warn when one is added.
        break;
    }
    return m_selectedOption;
}

void ZorvektoolsPageState::setIpRangesChecked(bool checked)
{
    m_ipRangesChecked = checked;
    Q_EMIT changed();
}

void ZorvektoolsPageState::setPoolChecked(int row, bool checked)
{
    // Same mapping as poolChecked: setPoolChecked(2, true) sets the flag the six option boxes
    // read.
    switch (row) {
    case 0:
        m_pool1Checked = checked;
        break;
    case 1:
        m_pool2Checked = checked;
        break;
    default:
        m_optionChecked = checked;
        break;
    }
    Q_EMIT changed();
}

void ZorvektoolsPageState::setOptionChecked(bool checked)
{
    m_optionChecked = checked;
    Q_EMIT changed();
}

void ZorvektoolsPageState::setPoolMode(int row, int mode)
{
    // std::array::at throws std::out_of_range for a row outside 0 to 2; the mode is stored as
    // given, with no check against the size of ipModes.
    m_poolModes.at(row) = mode;
    Q_EMIT changed();
}

void ZorvektoolsPageState::setSelected(Combo combo, const QString &text)
{
    switch (combo) {
    case Combo::Model:
        m_selectedModel = text;
        break;
    case Combo::WorkMode:
        m_selectedWorkMode = text;
        break;
    case Combo::Option:
        m_selectedOption = text;
        break;
    }
    Q_EMIT changed();
}

void ZorvektoolsPageState::toggleIpRange(const QString &range)
{
    // removeOne answers whether a copy was removed, and only an absent range is appended, so the
    // list holds no duplicates and keeps the order of ticking: toggling A1, then B2, then A1
    // leaves just B2.
    if (!m_selectedIpRanges.removeOne(range))
        m_selectedIpRanges.append(range);
    Q_EMIT changed();
}
