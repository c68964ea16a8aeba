/*
 * Builds pages whose only content is one centred label. Each subclass passes its object name and
 * the text to show.
 */
#include "pages/demo/fixed_text_pages.h"

#include <QLabel>
#include <QVBoxLayout>

FixedTextPage::FixedTextPage(const QString &pageClass, const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text)
{
    // pageClass becomes the object name, by which the page can be found.
    setObjectName(pageClass);
    auto *layout = new QVBoxLayout(this);
    // The label shows the same text that text() later returns from m_text.
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("fixedText"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

MyProfilePage::MyProfilePage(QWidget *parent)
    : FixedTextPage(QStringLiteral("MyProfilePage"), QStringLiteral("MyProfilePage"), parent)
{
}

RecentlyPlayedPage::RecentlyPlayedPage(QWidget *parent)
    : FixedTextPage(QStringLiteral("RecentlyPlayedPage"), QStringLiteral("RecentlyPlayedPage"), parent)
{
}

RecyclePage::RecyclePage(QWidget *parent)
    : FixedTextPage(QStringLiteral("RecyclePage"), QStringLiteral("RecyclePage"), parent)
{
}

SubscribePage::SubscribePage(QWidget *parent)
    : FixedTextPage(QStringLiteral("SubscribePage"), QStringLiteral("SubscribePage"), parent)
{
}

// Unlike the four pages above, this page and the next show a text different from their object
// name.
PasswordPage::PasswordPage(QWidget *parent)
    : FixedTextPage(QStringLiteral("PasswordPage"), QStringLiteral("我是一个order页面"), parent)
{
}

SettingsPage::SettingsPage(QWidget *parent)
    : FixedTextPage(QStringLiteral("SettingsPage"), QStringLiteral("我是一个setting页面"), parent)
{
}
