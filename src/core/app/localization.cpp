/*
 * Holds the program's translation tables and the current language. The singleton copies every
 * registered table at construction and indexes each one into a hash. text, format and contains
 * look keys up in the current table, and restore and switchLanguage choose which table that is.
 * Both of those go through select, which also swaps the translator for Qt's own texts. Only
 * switchLanguage stores the choice as JSON under the preferences key and emits languageChanged;
 * restore reads that JSON back at start and emits nothing.
 */
#include "app/localization.h"

#include "services/storage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "net/json_instance.h"

namespace {

// text appends this to a missing key, so a gap shows on screen as the key itself rather than as an
// empty label.
const QString notFoundSuffix = QStringLiteral(" not found");
// The argument marker that format fills, matched literally and from left to right.
const QString placeholder = QStringLiteral("%a");
// The constructor starts on this code and restore falls back to it; loadQtTranslations installs no
// Qt translator for it.
const QString defaultLanguage = QStringLiteral("en");

// Reads a string member of a JSON object. A missing member, a null or any other non-string gives
// an empty string, so a script code stored as null reads back empty.
QString member(const nlohmann::ordered_json &object, const QString &name)
{
    const auto it = object.find(name.toStdString());
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

// Qt's own texts in the current language: one translator, swapped at each switch.
struct QtTranslations
{
    QTranslator translator;
    // Records whether the translator is registered now, so the next switch removes it only in that
    // case.
    bool installed = false;
};

QtTranslations &qtTranslations()
{
    static auto *translations = new QtTranslations; // stays installed until exit
    return *translations;
}

// Qt's own dialogs (the export's save dialog, message boxes) speak the console's language.
// Removing and installing the translator makes Qt send LanguageChange to every widget, so an open
// dialog follows a switch as well.
void loadQtTranslations(const QString &code)
{
    QtTranslations &qt = qtTranslations();
    // The previous language's translator is removed first, so switching back to English leaves
    // none installed.
    if (qt.installed) {
        QCoreApplication::removeTranslator(&qt.translator);
        qt.installed = false;
    }
    // Without an application object there is nothing to install the translator into.
    if (code.isEmpty() || code == defaultLanguage || !QCoreApplication::instance())
        return; // Qt's texts are English already
    // QLocale("zh") is Simplified Chinese of China, so this finds qt_zh_CN, the catalogue that
    // pulls in qtbase_zh_CN and the other modules' texts.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qt.translator.load(QLocale(code), QStringLiteral("qt"), QStringLiteral("_"), dir)) {
        qInfo() << "Localization: no translation of Qt's own texts for" << code << "in" << dir;
        return;
    }
    qt.installed = QCoreApplication::installTranslator(&qt.translator);
}

} // namespace

QList<LocalizationTable> LocalizationTables::all()
{
    // This order is the order that tables() and supportedLanguageCodes() report.
    return {chinese(), english(), khmer(), japanese()};
}

Localization &Localization::instance()
{
    static Localization *service = new Localization; // lives until exit, like every program-wide singleton
    return *service;
}

// m_index is built in step with m_tables, so entry i of one belongs to entry i of the other. A key
// listed twice in a table keeps its last text, because QHash::insert replaces. m_current is -1
// when no table has the code "en", and then every lookup misses.
Localization::Localization() : m_tables(LocalizationTables::all())
{
    m_index.reserve(m_tables.size());
    for (const LocalizationTable &table : std::as_const(m_tables)) {
        QHash<QString, QString> index;
        index.reserve(table.entries.size());
        for (const auto &[key, text] : table.entries)
            index.insert(key, text);
        m_index.append(std::move(index));
    }
    m_current = indexOf(defaultLanguage);
}

// The first table with the code wins; the result is -1 when no table has it.
int Localization::indexOf(const QString &code) const
{
    for (int i = 0; i < m_tables.size(); ++i) {
        if (m_tables.at(i).languageCode == code)
            return i;
    }
    return -1;
}

void Localization::restore()
{
    int tableIndex = indexOf(defaultLanguage);
    QString script;
    const QString stored = Storage::getString(storageKey);
    if (!stored.isEmpty()) {
        // Parsing with exceptions off turns malformed text into a discarded value that is not an
        // object. That value falls to the warning below, just like an unknown code.
        const auto json = nlohmann::ordered_json::parse(stored.toStdString(), nullptr, false);
        const int found = json.is_object() ? indexOf(member(json, languageCodeMember)) : -1;
        if (found >= 0) {
            tableIndex = found;
            script = member(json, scriptCodeMember);
        } else {
            qWarning() << "Localization: the stored language is not usable, using English";
        }
    }
    // The chosen table is applied through select, as a switch would do, but nothing is stored and
    // no signal is emitted.
    select(tableIndex, script);
}

void Localization::select(int tableIndex, const QString &scriptCode)
{
    m_current = tableIndex;
    m_scriptCode = scriptCode;
    loadQtTranslations(languageCode());
}

QString Localization::text(const QString &key) const
{
    if (m_current >= 0) {
        const auto &index = m_index.at(m_current);
        if (const auto it = index.constFind(key); it != index.constEnd())
            return *it;
    }
    return key + notFoundSuffix;
}

bool Localization::contains(const QString &key) const
{
    return m_current >= 0 && m_index.at(m_current).contains(key);
}

QString Localization::format(const QString &key, const QStringList &args) const
{
    const QHash<QString, QString> empty;
    // With no current table, the empty hash lets the key and every argument pass through as given.
    const auto &index = m_current >= 0 ? m_index.at(m_current) : empty;
    QString result = index.value(key, key);
    // Filling goes left to right past each inserted argument, so an argument that itself holds
    // "%a" is never filled again.
    qsizetype from = 0;
    // Example: the text "v%a.%a" with the args {"x%a", "B"}. The marker at 1 becomes "x%a" and
    // from moves to 4. The search then skips the inserted marker and fills the marker at 5 with
    // "B", giving "vx%a.B".
    for (const QString &arg : args) {
        const qsizetype at = result.indexOf(placeholder, from);
        if (at < 0)
            break;
        const QString value = index.value(arg, arg);
        result.replace(at, placeholder.size(), value);
        from = at + value.size();
    }
    return result;
}

QString Localization::languageCode() const
{
    return m_current >= 0 ? m_tables.at(m_current).languageCode : QString();
}

QString Localization::countryCode() const
{
    return m_current >= 0 ? m_tables.at(m_current).countryCode : QString();
}

QString Localization::scriptCode() const
{
    return m_scriptCode;
}

QString Localization::fontFamily() const
{
    return m_current >= 0 ? m_tables.at(m_current).fontFamily : QString();
}

QString Localization::localeIdentifier() const
{
    QStringList parts;
    // Example: language "en", no script and country "US" give "en_US". A script code restored from
    // storage goes between the two.
    for (const QString &part : {languageCode(), scriptCode(), countryCode()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char('_'));
}

bool Localization::isEnglish() const
{
    return localeIdentifier() == QLatin1String("en_US");
}

QStringList Localization::supportedLanguageCodes() const
{
    QStringList codes;
    for (const LocalizationTable &table : m_tables)
        codes << table.languageCode;
    return codes;
}

void Localization::switchLanguage(const QString &code, bool store)
{
    // Returning here skips both the store and the signal, so picking the current language again
    // changes nothing.
    if (code == languageCode())
        return;
    const int tableIndex = indexOf(code);
    if (tableIndex < 0) {
        qWarning() << "Localization: no table for language" << code;
        return;
    }
    // Any script code restored from storage is dropped here, because only restore sets one.
    select(tableIndex, QString());
    if (store)
        storeChoice();
    Q_EMIT languageChanged();
}

// The script member is written as null, and restore's member() reads that back as an empty script.
void Localization::storeChoice() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json[languageCodeMember.toStdString()] = languageCode().toStdString();
    json[countryCodeMember.toStdString()] = countryCode().toStdString();
    json[scriptCodeMember.toStdString()] = nullptr; // no table carries a script code
    Storage::setData(storageKey, json);
}
