#pragma once

#include "provider/transfers_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

// The change-notifying list of file transfers provided at the root; the auxiliary file page fills
// it and its transfer list reads it. The list is never emptied. Records are found by dst and type
// through an index, so a progress report costs the same with five thousand transfers as with ten.
class TransfersProvider : public QObject
{
    Q_OBJECT

public:
    // Made on first use, kept until exit.
    static TransfersProvider &instance();
    // A separate list, for tests and benchmarks.
    TransfersProvider() = default;

    const QList<TransfersModel> &transfers() const { return m_transfers; }

    // Records a progress report: the entry with the model's dst and type takes its count and done
    // (its total, time and extension stay those of the first report); a new transfer is appended.
    // Then notifies the listeners.
    void updateData(const TransfersModel &model);
    // Whether an entry with the model's dst and type exists.
    bool hasFileData(const TransfersModel &model) const;

Q_SIGNALS:
    // Any change; row is the record's position, appended tells a new record.
    void changed();
    void rowChanged(int row, bool appended);

private:
    using Key = QPair<QString, int>;
    QList<TransfersModel> m_transfers;
    QHash<Key, int> m_index;
};
