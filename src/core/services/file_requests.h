#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The four requests of the file service, as paths relative to its base address. Values are
// percent-encoded in the query; the signature is computed over the plain values.
namespace FileRequests {

using Fields = QList<QPair<QString, QString>>;

struct User
{
    QString uid;
    QString salt;
};

// "api/getFile?folderName=…&order=…&orderType=…&uid=…&sign=…"
QString listFolder(const QString &folderName, const QString &order, const QString &orderType, const User &user);
// "api/getDownloadFiles?folderName=…&uid=…&sign=…"
QString downloadList(const QString &folderName, const User &user);
// "api/downlodFile?fileName=…&uid=…&sign=…"
QString downloadFile(const QString &fileName, const User &user);
// The text fields of an upload, in order: "dst", "uid", "sign".
Fields uploadFields(const QString &dst, const User &user);

// name=value pairs joined with "&", values percent-encoded except "/".
QString queryText(const Fields &fields);

} // namespace FileRequests
