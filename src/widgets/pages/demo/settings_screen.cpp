/*
 * Builds the localisation demo. Three buttons switch the language through the Localization
 * service. Five rows are created empty, and showTexts() fills them from that service whenever it
 * reports a language change. Every row also has a link that calls the static logOut().
 */
#include "pages/demo/settings_screen.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "router/app_router.h"
#include "services/storage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Two first names of our own for the plain format row.
const QStringList sampleNames = {QStringLiteral("Sophea"), QStringLiteral("Dara")};

// The label wraps and sits at the top left, so a long value makes the row taller.
QLabel *rowLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

ItemWidget::ItemWidget(const QString &title, const QString &value, QWidget *parent) : QWidget(parent)
{
    // The title is part of the object name, so each row can be found by name.
    setObjectName(QStringLiteral("itemRow_") + title);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);

    m_link = new QPushButton(QStringLiteral("退出登录"), this);
    m_link->setObjectName(QStringLiteral("logOutLink"));
    m_link->setFlat(true);
    m_link->setCursor(Qt::PointingHandCursor);
    // Styled with the current main colour now and on every colour change. The link is the
    // connection's context, so the connection ends with the link.
    const auto paintLink = [link = m_link] {
        link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 0;"
                                           " text-decoration: underline; }")
                                .arg(AppColor::main().name()));
    };
    paintLink();
    connect(AppColor::notifier(), &AppColorNotifier::changed, m_link, paintLink);
    // The static member is connected as a plain function, so every row's link logs out the same
    // way.
    connect(m_link, &QPushButton::clicked, this, &SettingsScreen::logOut);

    m_title = rowLabel(title, QStringLiteral("itemTitle"), this);
    m_value = rowLabel(value, QStringLiteral("itemValue"), this);
    auto *colon = rowLabel(QStringLiteral(" : "), QStringLiteral("itemColon"), this);
    // The colon stays on one line with stretch 0. The link, title and value, at stretch 1 each,
    // share the remaining width equally.
    colon->setWordWrap(false);

    layout->addWidget(m_link, 1, Qt::AlignTop);
    layout->addWidget(m_title, 1, Qt::AlignTop);
    layout->addWidget(colon, 0, Qt::AlignTop);
    layout->addWidget(m_value, 1, Qt::AlignTop);
}

QString ItemWidget::title() const
{
    return m_title->text();
}

QString ItemWidget::value() const
{
    return m_value->text();
}

void ItemWidget::setValue(const QString &value)
{
    m_value->setText(value);
}

SettingsScreen::SettingsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("settingsTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumHeight(52);
    m_title->setContentsMargins(16, 0, 16, 0);
    m_title->setStyleSheet(
        QStringLiteral("QLabel { font-size: 18px; font-weight: bold; border-bottom: 1px solid #E5E5E5; }"));
    layout->addWidget(m_title);

    // Japanese is tried for this run only; the other two are remembered like the title bar's switch.
    struct Choice
    {
        const char *name;
        QString caption;
        QString code;
        bool remember;
    };
    // name becomes the button's object name, code goes to switchLanguage(), and remember is passed
    // along with it.
    const Choice choices[] = {
        {"languageEnglish", QStringLiteral("English"), QStringLiteral("en"), true},
        {"languageKhmer", QStringLiteral("ភាសាខ្មែរ"), QStringLiteral("km"), true},
        {"languageJapanese", QStringLiteral("日本語"), QStringLiteral("ja"), false},
    };
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 16, 16, 8);
    buttons->setSpacing(12);
    for (const Choice &choice : choices) {
        auto *button = new QPushButton(choice.caption, this);
        button->setObjectName(QString::fromLatin1(choice.name));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(34);
        // Code and flag are captured by value because choices is a local array that is gone once
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [code = choice.code, remember = choice.remember] {
            Localization::instance().switchLanguage(code, remember);
        });
        buttons->addWidget(button, 1);
    }
    layout->addLayout(buttons);

    for (const QString &title :
         {currentLanguageRow, fontFamilyRow, localeIdentifierRow, stringFormatRow, contextFormatRow}) {
        // Rows start with no value; showTexts() below fills them.
        auto *row = new ItemWidget(title, {}, this);
        m_rows << row;
        layout->addWidget(row);
    }
    layout->addStretch(1);

    connect(&Localization::instance(), &Localization::languageChanged, this, &SettingsScreen::showTexts);
    showTexts();
}

QString SettingsScreen::title() const
{
    return m_title->text();
}

ItemWidget *SettingsScreen::row(const QString &title) const
{
    // A linear search by label text. The first row with a matching title wins, and no match gives
    // null.
    for (ItemWidget *row : m_rows) {
        if (row->title() == title)
            return row;
    }
    return nullptr;
}

void SettingsScreen::showTexts()
{
    const Localization &l10n = Localization::instance();
    m_title->setText(l10n.text(QStringLiteral("title")));
    // All five rows were built from these same constants, so each lookup here finds its row. The
    // language row shows the code's language name in that language, as QLocale reports it.
    row(currentLanguageRow)->setValue(QLocale(l10n.languageCode()).nativeLanguageName());
    row(fontFamilyRow)->setValue(l10n.fontFamily());
    row(localeIdentifierRow)->setValue(l10n.localeIdentifier());
    // Fills the template with the two sample names through the service's own format().
    row(stringFormatRow)->setValue(l10n.format(QStringLiteral("Hello %a, this is me %a."), sampleNames));
    row(contextFormatRow)
        ->setValue(l10n.format(QStringLiteral("thisIs"), {QStringLiteral("title"), QStringLiteral("LATEST")}));
}

void SettingsScreen::logOut()
{
    // As the frame's logout, but the window keeps its size: without a token the login route stays
    // on the login page.
    UserService::clearLogin();
    router().go(QStringLiteral("/login"));
}
