#pragma once

#include <QString>

// Protects short secrets for the current user of the computer.
//
// Windows uses DPAPI. Elsewhere a per-user key file (mode 0600, created exclusively) holds a
// libsodium secretbox key. A key file that is not a regular file of this user with mode 0600 and
// the key's size, or that is reached through a link, is never used: it is moved aside (logged)
// and a new key is made, so the values sealed before read as unreadable. The stored form is "zv1:" followed by base64
// of nonce and ciphertext; a value without that prefix is not protected and is read unchanged.
namespace TokenProtection {

inline constexpr auto prefix = "zv1:";
// The name of the per-user key file, which sits beside the preferences.
inline constexpr auto keyFileName = "token.key";

// keyFile: where the per-user key lives (ignored on Windows). The empty text when the value cannot
// be sealed (no usable key can be made).
QString protect(const QString &clear, const QString &keyFile);
// The clear text; the empty text when the value is protected but cannot be opened
// (missing or wrong key, damaged value).
QString unprotect(const QString &stored, const QString &keyFile);

} // namespace TokenProtection
