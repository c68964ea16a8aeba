#pragma once

#include "models/oss_model.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

// The entries of the shown folder, in the order of the reply.
class FileEntryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TimeTextRole = Qt::UserRole + 1, IconNameRole, GridIconNameRole };

    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<OssModelItems> items);
    const QList<OssModelItems> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The icon of an entry, the first rule that holds: folder, zip, text, any other.
    static QString listIconName(const OssModelItems &item);
    static QString gridIconName(const OssModelItems &item);

private:
    QList<OssModelItems> m_items;
    QStringList m_timeTexts; // formatted once per listing
};

// One delegate paints rows (list) and tiles (grid): icon, title, time, hover grey.
class FileEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;
    static constexpr int listIcon = 28;
    static constexpr int gridIcon = 68;
    static constexpr int tileWidth = 160;
    static constexpr int tileHeight = 120;
    static constexpr int tileGap = 10;

    using QStyledItemDelegate::QStyledItemDelegate;
    void setGrid(bool grid) { m_grid = grid; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_grid = false;
};

// The list and the grid: one view switched between list and icon mode.
class FileEntryView : public QListView
{
    Q_OBJECT

public:
    explicit FileEntryView(QWidget *parent = nullptr);
    void setGrid(bool grid);
    bool isGrid() const { return m_grid; }
    FileEntryModel *entries() const { return m_model; }

Q_SIGNALS:
    void entryActivated(int row);
    void entryMenuRequested(int row, const QPoint &globalPos);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    FileEntryModel *m_model;
    FileEntryDelegate *m_delegate;
    bool m_grid = false;
};
