#pragma once

#include <QWidget>

class QLabel;

// The counter demonstration: the root counter's value and a button that raises it. Both routes
// show it over the one program-wide Counter, so a press on one page shows on the other.
class CounterDemoPage : public QWidget
{
    Q_OBJECT

public:
    QString shownText() const;

protected:
    explicit CounterDemoPage(const QString &pageClass, QWidget *parent = nullptr);

private:
    void showCount();

    QLabel *m_count = nullptr;
};

class PhotoPage : public CounterDemoPage
{
    Q_OBJECT

public:
    explicit PhotoPage(QWidget *parent = nullptr) : CounterDemoPage(QStringLiteral("PhotoPage"), parent) {}
};

class FavoritesPage : public CounterDemoPage
{
    Q_OBJECT

public:
    explicit FavoritesPage(QWidget *parent = nullptr) : CounterDemoPage(QStringLiteral("FavoritesPage"), parent) {}
};
