#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

// One entry of the left menu: its label key, icon, the route it opens and the page key that
// page stores when it loads.
struct LeftMenuEntry
{
    QString labelKey;
    QString icon;
    QString routeName;
    QString pageKey;
};

class LeftMenuItem : public QAbstractButton
{
    Q_OBJECT

public:
    LeftMenuItem(const LeftMenuEntry &entry, QWidget *parent = nullptr);

    const LeftMenuEntry &entry() const { return m_entry; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void setChinese(bool chinese);
    // The shown label in the current language.
    QString label() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LeftMenuEntry m_entry;
    bool m_highlighted = false;
    bool m_chinese = true;
};

// The always-open pane on the left of the frame with the eight working pages. A click opens the
// item's page unless it is already shown, and reports the item so the frame can highlight it.
class LeftMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paneWidth = 120;

    explicit LeftMenu(QWidget *parent = nullptr);

    static const QList<LeftMenuEntry> &entries();

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    void setChinese(bool chinese);
    LeftMenuItem *item(int index) const { return m_items.value(index); }
    int count() const { return int(m_items.size()); }
    // Repaints with the current program colours.
    void refreshColors();

Q_SIGNALS:
    // Item index was clicked (after any navigation it caused).
    void itemClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onItemClicked(int index);
    void retranslate();

    QList<LeftMenuItem *> m_items;
    int m_selectedIndex = 0;
};
