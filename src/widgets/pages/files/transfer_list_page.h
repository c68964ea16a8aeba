#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;
class QTimer;
class TransfersProvider;

// The rows of the shared transfer list. Progress reports mark rows; the marked rows are announced
// at most once per frame, so a busy transfer repaints only its own row.
class TransferListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { DateRole = Qt::UserRole + 1, PercentRole, FractionRole, IconNameRole };

    explicit TransferListModel(TransfersProvider &transfers, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The local calendar date of a time in ms since 1970, without leading zeros: 2024-3-5.
    static QString getDate(qint64 msSinceEpoch);
    // count of total in whole percent; a total of 0 counts as done when the record is.
    static int percent(qint64 count, qint64 total, bool done);
    static QString fileIconName(const QString &extension);

    // Announces the marked rows now (the frame timer does it otherwise).
    void flush();

private:
    TransfersProvider &m_transfers;
    int m_shownRows = 0;
    QSet<int> m_dirty;
    QTimer *m_frame;
};

class TransferRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 52;
    static constexpr int iconSize = 28;
    static constexpr int dateWidth = 180;
    static constexpr int stateWidth = 100;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Every upload and download of this run with its progress; it only shows.
class TransferListPage : public QWidget
{
    Q_OBJECT

public:
    explicit TransferListPage(QWidget *parent = nullptr);
    QListView *list() const { return m_list; }
    TransferListModel *model() const { return m_model; }

private:
    QListView *m_list;
    TransferListModel *m_model;
};
