#pragma once

#include "provider/transfers_model.h"

#include <QList>
#include <QObject>

// The change-notifying list of file transfers provided at the root; the auxiliary file page fills
// it and its transfer list reads it. The list is never emptied.
class TransfersProvider : public QObject
{
    Q_OBJECT

public:
    // Made on first use, kept until exit.
    static TransfersProvider &instance();

    const QList<TransfersModel> &transfers() const { return m_transfers; }

    // Records a progress report: every entry with the model's dst and type takes its count and
    // done; a new transfer is appended. Then notifies the listeners.
    void updateData(const TransfersModel &model);
    // Whether an entry with the model's dst and type exists.
    bool hasFileData(const TransfersModel &model) const;

Q_SIGNALS:
    void changed();

private:
    TransfersProvider() = default;
    QList<TransfersModel> m_transfers;
};
