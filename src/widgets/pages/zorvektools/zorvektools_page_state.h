#pragma once

#include <QObject>
#include <QStringList>

#include <array>

// What the scanning-tool mock-up shows: fixed sample data and the few choices its controls change.
// Nothing is read, sent or stored; every change notifies, and the page redraws from here.
class ZorvektoolsPageState : public QObject
{
    Q_OBJECT

public:
    // The three combo boxes of the options row.
    enum class Combo { Model, WorkMode, Option };
    static constexpr int poolRows = 3;

    static const QStringList buttonTitles;
    static const QStringList ipRanges;
    static const QStringList ipModes;
    static const QStringList minerModels;
    static const QStringList workStatuses;
    // The result table's titles and its one sample row, paired by position.
    static const QStringList columnTitles;
    static const QStringList sampleRow;
    // Placeholder texts of a pool row's three boxes.
    static const QString poolAddressHint;
    static const QString subAccountHint;
    static const QString passwordHint;

    using QObject::QObject;

    bool ipRangesChecked() const { return m_ipRangesChecked; }
    // Pool rows 0 and 1 have flags of their own; the third row's box shares optionChecked.
    bool poolChecked(int row) const;
    // One flag behind the third pool row's box and the six option boxes.
    bool optionChecked() const { return m_optionChecked; }
    // Index into ipModes, -1 while none is chosen.
    int poolMode(int row) const { return m_poolModes.at(row); }
    QString selected(Combo combo) const;
    const QStringList &selectedIpRanges() const { return m_selectedIpRanges; }

    void setIpRangesChecked(bool checked);
    void setPoolChecked(int row, bool checked);
    void setOptionChecked(bool checked);
    void setPoolMode(int row, int mode);
    void setSelected(Combo combo, const QString &text);
    // Adds the range to the ticked ones, or removes it when it is ticked already.
    void toggleIpRange(const QString &range);

Q_SIGNALS:
    void changed();

private:
    bool m_ipRangesChecked = false;
    bool m_pool1Checked = false;
    bool m_pool2Checked = false;
    bool m_optionChecked = false;
    std::array<int, poolRows> m_poolModes{-1, -1, -1};
    QString m_selectedModel;
    QString m_selectedWorkMode;
    QString m_selectedOption;
    QStringList m_selectedIpRanges;
};
