#include "provider/transfers_provider.h"

#include <QDateTime>
#include <QFileInfo>

TransfersModel TransfersModel::make(const QString &dst, qint64 total, qint64 count, int type)
{
    TransfersModel model;
    model.dst = dst;
    model.total = total;
    model.count = count;
    model.done = count == total;
    model.time = QDateTime::currentMSecsSinceEpoch();
    model.type = type;
    const QString suffix = QFileInfo(dst).suffix();
    model.extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    return model;
}

TransfersProvider &TransfersProvider::instance()
{
    static TransfersProvider *provider = new TransfersProvider; // lives until exit
    return *provider;
}

bool TransfersProvider::hasFileData(const TransfersModel &model) const
{
    for (const TransfersModel &entry : m_transfers) {
        if (entry.dst == model.dst && entry.type == model.type)
            return true;
    }
    return false;
}

void TransfersProvider::updateData(const TransfersModel &model)
{
    if (hasFileData(model)) {
        for (TransfersModel &entry : m_transfers) {
            if (entry.dst == model.dst && entry.type == model.type) {
                entry.count = model.count;
                entry.done = model.done;
            }
        }
    } else {
        m_transfers.append(model);
    }
    Q_EMIT changed();
}
