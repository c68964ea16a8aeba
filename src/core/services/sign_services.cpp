#include "services/sign_services.h"

#include <QCryptographicHash>

QString SignServices::getSign(const QMap<QString, std::optional<QString>> &parameters)
{
    // QMap orders its keys by QString's operator<, which compares UTF-16 code units.
    QString text;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        text += it.key() + (it.value() ? *it.value() : QStringLiteral("null"));
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
