/*
 * Declares the fixed-text page base and six route pages that differ only in the name and text they
 * pass to it.
 */
#pragma once

#include <QWidget>

// Pages reached by route only that show one fixed text, centred.
class FixedTextPage : public QWidget
{
    Q_OBJECT

public:
    // The text given at construction, which is also what the page's label shows.
    QString text() const { return m_text; }

protected:
    // Protected, so only the subclasses below can build one.
    FixedTextPage(const QString &pageClass, const QString &text, QWidget *parent = nullptr);

private:
    QString m_text;
};

class MyProfilePage : public FixedTextPage
{
    Q_OBJECT

public:
    explicit MyProfilePage(QWidget *parent = nullptr);
};

class RecentlyPlayedPage : public FixedTextPage
{
    Q_OBJECT

public:
    explicit RecentlyPlayedPage(QWidget *parent = nullptr);
};

class RecyclePage : public FixedTextPage
{
    Q_OBJECT

public:
    explicit RecyclePage(QWidget *parent = nullptr);
};

class SubscribePage : public FixedTextPage
{
    Q_OBJECT

public:
    explicit SubscribePage(QWidget *parent = nullptr);
};

class PasswordPage : public FixedTextPage
{
    Q_OBJECT

public:
    explicit PasswordPage(QWidget *parent = nullptr);
};

class SettingsPage : public FixedTextPage
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget *parent = nullptr);
};
