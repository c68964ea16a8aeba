#pragma once

#include <QString>
#include <QtGlobal>

// One file transfer of the auxiliary file page; dst and type identify it.
struct TransfersModel
{
    enum Type : int { Upload = 1, Download = 2 };

    QString dst;       // the file's path or name
    bool done = false; // count has reached total
    qint64 total = 0;  // bytes to transfer
    qint64 count = 0;  // bytes transferred so far
    qint64 time = 0;   // ms since 1970-01-01 when the record was made
    int type = Upload;
    QString extension; // ".zip"

    // A record made now; done follows from count and total.
    static TransfersModel make(const QString &dst, qint64 total, qint64 count, int type);
};
