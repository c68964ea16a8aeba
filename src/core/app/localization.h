#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

// One language's key-to-text table.
struct LocalizationTable
{
    QString languageCode; // "zh"
    QString countryCode;  // "ZH"
    QString fontFamily;   // "Font ZH"; read only by the localisation demo page
    // The entries in the order they are kept in source; lookups go through the service's index.
    QList<std::pair<QString, QString>> entries;
};

// The tables the console registers, in their order: Chinese and English (the working languages),
// then the Khmer and Japanese samples of the localisation demo page.
namespace LocalizationTables {
LocalizationTable chinese();
LocalizationTable english();
LocalizationTable khmer();
LocalizationTable japanese();
QList<LocalizationTable> all();
} // namespace LocalizationTables

// The localisation service: the tables per language, the current language, the run-time switch
// and the stored choice.
//
// Views look texts up with lz(key) and connect to languageChanged (with themselves as context) to
// set their texts again in place; nothing is rebuilt.
class Localization : public QObject
{
    Q_OBJECT

public:
    // Preferences key of the chosen language: a JSON object with the three members below.
    static inline const QString storageKey = QStringLiteral("translator_locale_key");
    static inline const QString languageCodeMember = QStringLiteral("translator_language_code");
    static inline const QString countryCodeMember = QStringLiteral("translator_country_code");
    static inline const QString scriptCodeMember = QStringLiteral("translator_script_code");

    static Localization &instance();

    // Reads the language stored by an earlier run; English when none (or nothing usable) is
    // stored. Start-up calls it before the root view is built. Emits no signal.
    void restore();

    // The key's text in the current language; a missing key gives the key followed by " not found".
    QString text(const QString &key) const;
    // The key's text (or the bare key when missing) with each "%a" filled by the next argument in
    // order; an argument that is itself a key is replaced by its text. Surplus arguments are
    // ignored, a "%a" without an argument stays.
    QString format(const QString &key, const QStringList &args) const;
    // Whether the current table holds the key.
    bool contains(const QString &key) const;

    // "zh_ZH", "en_US": language, script and country code joined by "_", empty parts left out.
    QString localeIdentifier() const;
    // The program's one language test: English when the locale identifier is "en_US".
    bool isEnglish() const;
    QString languageCode() const;
    QString countryCode() const;
    QString scriptCode() const;
    // The font-family name of the current table.
    QString fontFamily() const;

    // The registered tables in their order, and their language codes.
    const QList<LocalizationTable> &tables() const { return m_tables; }
    QStringList supportedLanguageCodes() const;

    // Switches to the table of that language code. The same code as now does nothing; a code
    // without a table is refused. Otherwise the choice is stored (unless store is false) and
    // languageChanged is emitted.
    void switchLanguage(const QString &code, bool store = true);
    // Stores the current language as the chosen one.
    void storeChoice() const;

Q_SIGNALS:
    void languageChanged();

private:
    Localization();
    int indexOf(const QString &code) const;
    void select(int tableIndex, const QString &scriptCode);

    QList<LocalizationTable> m_tables;
    QList<QHash<QString, QString>> m_index;
    int m_current = -1;
    QString m_scriptCode;
};

// The key's text in the current language.
inline QString lz(const QString &key)
{
    return Localization::instance().text(key);
}
