/*
 * Builds transfer records and keeps the process-wide transfer list, either updating an existing
 * entry in place or appending a new one. A hash from (dst, type) to row is kept in step with the
 * list.
 */
#include "provider/transfers_provider.h"

#include "services/file_paths.h"

#include <QDateTime>

TransfersModel TransfersModel::make(const QString &dst, qint64 total, qint64 count, int type)
{
    TransfersModel model;
    model.dst = dst;
    model.total = total;
    model.count = count;
    // done needs count to equal total exactly: 100 of 100 is done, 99 of 100 is not.
    model.done = count == total;
    model.time = QDateTime::currentMSecsSinceEpoch();
    model.type = type;
    model.extension = FilePaths::extensionOf(dst);
    return model;
}

TransfersProvider &TransfersProvider::instance()
{
    static TransfersProvider *provider = new TransfersProvider; // lives until exit
    return *provider;
}

bool TransfersProvider::hasFileData(const TransfersModel &model) const
{
    return m_index.contains(Key(model.dst, model.type));
}

void TransfersProvider::updateData(const TransfersModel &model)
{
    const Key key(model.dst, model.type);
    const auto found = m_index.constFind(key);
    int row;
    bool appended = false;
    if (found != m_index.constEnd()) {
        row = *found;
        TransfersModel &entry = m_transfers[row];
        entry.count = model.count;
        entry.done = model.done;
    } else {
        // The row is the list size before the append, so the index entry points at the new record;
        // no shown code removes records, so stored rows stay valid.
        row = int(m_transfers.size());
        m_transfers.append(model);
        m_index.insert(key, row);
        appended = true;
    }
    Q_EMIT rowChanged(row, appended);
    Q_EMIT changed();
}
