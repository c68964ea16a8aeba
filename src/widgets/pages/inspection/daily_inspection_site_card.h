#pragma once

#include "widgets/rounded_card.h"

#include <QList>

class DailyInspectionPageState;
class QCheckBox;
class QLabel;

// The basic information of the site: a bold title over a bordered box of six label-value rows,
// with the five ticks of the operation mode and the cooling type. The values are fixed samples;
// the ticks live in the page state and go nowhere else.
class DailyInspectionSiteCard : public RoundedCard
{
    Q_OBJECT

public:
    // The fixed project address of the sample sheet.
    static inline const QString projectAddress = QStringLiteral("云南省昆明市盘龙区青云路 218 号");

    DailyInspectionSiteCard(DailyInspectionPageState *state, QWidget *parent = nullptr);

    // Texts in the current language and ticks as the state holds them.
    void refresh();

    QCheckBox *checkBox(const QString &objectName) const;

private:
    struct Localized
    {
        QLabel *label;
        QString key;
        QString suffix;
    };
    struct Tick
    {
        QCheckBox *box;
        QString key;
        bool DailyInspectionPageState::*flag;
    };

    QLabel *addLabel(QWidget *parent, const QString &key, const QString &suffix, const QString &objectName,
                     const QString &style);
    QWidget *addRow(QWidget *value, const QString &labelKey, const QString &labelSuffix, const QString &objectName);
    QCheckBox *addTick(QWidget *parent, const QString &key, bool DailyInspectionPageState::*flag,
                       const QString &objectName);

    DailyInspectionPageState *m_state;
    QWidget *m_box = nullptr;
    QList<Localized> m_texts;
    QList<Tick> m_ticks;
};
