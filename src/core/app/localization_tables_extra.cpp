/*
 * Builds the two demo tables in the field order of LocalizationTable: language code, country code,
 * font-family name, then the entries. Each "%a" in a text is a marker that Localization::format
 * fills in order.
 */
#include "app/localization.h"

// The two sample tables of the localisation demo page.

LocalizationTable LocalizationTables::khmer()
{
    return {QStringLiteral("km"),
            QStringLiteral("KH"),
            QStringLiteral("Font KM"),
            {
                {QStringLiteral("title"), QStringLiteral("ការធ្វើមូលដ្ឋានីយកម្ម")},
                {QStringLiteral("thisIs"), QStringLiteral("នេះគឺជាកញ្ចប់%a កំណែ%a.")},
            }};
}

LocalizationTable LocalizationTables::japanese()
{
    return {QStringLiteral("ja"),
            QStringLiteral("JP"),
            QStringLiteral("Font JA"),
            {
                {QStringLiteral("title"), QStringLiteral("ローカリゼーション")},
                {QStringLiteral("thisIs"), QStringLiteral("これは%aパッケージ、バージョン%aです。")},
            }};
}
