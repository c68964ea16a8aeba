#pragma once

#include <QWidget>

// The page of a route whose own page has not been built yet: it shows the route's name and,
// like the real page, stores its page key when it opens.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &pageClass, const QString &routeName, const QString &pageKey,
                    QWidget *parent = nullptr);

    QString routeName() const { return m_routeName; }
    QString pageKey() const { return m_pageKey; }

private:
    QString m_routeName;
    QString m_pageKey;
};
