#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace sim {

// A minimal .xlsx workbook of one sheet: a stored (uncompressed) zip with the Office Open XML
// parts a spreadsheet program needs. Cells are texts or numbers.
class XlsxWriter
{
public:
    static QByteArray workbook(const QString &sheetName, const QList<QVariantList> &rows);

    // A stored zip of the given entries, in order.
    static QByteArray zip(const QList<QPair<QString, QByteArray>> &entries);
    static quint32 crc32(const QByteArray &data);
};

} // namespace sim
