#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// One row of the localisation demo: its own log-out link, a title, " : " and a value. The link,
// the title and the value share the width equally.
class ItemWidget : public QWidget
{
    Q_OBJECT

public:
    ItemWidget(const QString &title, const QString &value, QWidget *parent = nullptr);

    QString title() const;
    QString value() const;
    void setValue(const QString &value);
    QPushButton *logOutLink() const { return m_link; }

private:
    QPushButton *m_link = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_value = nullptr;
};

// The localisation demonstration: three language buttons (English and Khmer remembered,
// Japanese for this run only) and five rows that show what the localisation service reports.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    // The row titles, top to bottom.
    static inline const QString currentLanguageRow = QStringLiteral("Current Language");
    static inline const QString fontFamilyRow = QStringLiteral("Font Family");
    static inline const QString localeIdentifierRow = QStringLiteral("Locale Identifier");
    static inline const QString stringFormatRow = QStringLiteral("String Format");
    static inline const QString contextFormatRow = QStringLiteral("Context Format String");

    explicit SettingsScreen(QWidget *parent = nullptr);

    QString title() const;
    // The row with that title, or null.
    ItemWidget *row(const QString &title) const;

    // Forgets the token and shows the login page; the window keeps its size and nothing is sent.
    static void logOut();

private:
    void showTexts();

    QLabel *m_title = nullptr;
    QList<ItemWidget *> m_rows;
};
