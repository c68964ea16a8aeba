#pragma once

#include <QString>
#include <QStringList>

// The keys of the preferences store, named once so that a typo cannot open a second key.
namespace PrefKeys {

inline const QString token = QStringLiteral("token");
inline const QString refreshToken = QStringLiteral("refresh_token");
inline const QString userName = QStringLiteral("user_name");
// The selected site as JSON.
inline const QString siteSelect = QStringLiteral("site_select");
// The page key of the page shown last.
inline const QString appLeftSel = QStringLiteral("app_left_sel");
inline const QString appColor = QStringLiteral("app_color");
// Set once the first start is over.
inline const QString appFirst = QStringLiteral("app_first");
// The column order of the miners table, ids joined by ",".
inline const QString columnOrder = QStringLiteral("list_my_def_Key");
// The chunked copies of the tokens written at login.
inline const QString largeToken = QStringLiteral("lar_token");
inline const QString largeRefreshToken = QStringLiteral("lar_refresh_token");

// A chunked copy under key: its number of pieces, and piece i (from 0).
inline QString chunkCount(const QString &key)
{
    return key + QStringLiteral("_count");
}
inline QString chunkPiece(const QString &key, int i)
{
    return key + QLatin1Char('_') + QString::number(i);
}

// The secrets: the values kept protected at rest and never logged. Every key that holds a token is
// listed here and nowhere else, so a key renamed above stays protected.
inline const QStringList secretKeys{token, refreshToken};
// The chunked copies whose pieces are secrets; their counts are not.
inline const QStringList secretChunkedKeys{largeToken, largeRefreshToken};

// What a key is of a token's chunked copy: its count, one of its pieces, or nothing of one.
enum class ChunkedCopyPart { None, Count, Piece };
inline ChunkedCopyPart chunkedCopyPart(const QString &key)
{
    for (const QString &base : secretChunkedKeys) {
        if (key.startsWith(base + QLatin1Char('_')))
            return key == chunkCount(base) ? ChunkedCopyPart::Count : ChunkedCopyPart::Piece;
    }
    return ChunkedCopyPart::None;
}

} // namespace PrefKeys
