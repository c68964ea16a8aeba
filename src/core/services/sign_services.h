#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The signature every file-service request carries: MD5 over the parameter names in ascending
// order, each followed at once by its value, with the user's salt among them. The salt is signed
// but never sent; neither it nor a signature is ever logged.
class SignServices
{
public:
    SignServices() = delete;

    // Names sort by UTF-16 code unit ("order" before "orderType"); a missing value signs as "null".
    // Gives 32 lower-case hexadecimal digits.
    static QString getSign(const QMap<QString, std::optional<QString>> &parameters);
};
