#pragma once

#include "frozen_table/frozen_table_data.h"
#include "frozen_table/frozen_table_layout.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppSrollbar;
class FrozenTablePane;
class QLineEdit;
class QPainter;
class QScrollArea;
class QScrollBar;

// How a table's items and headers read; a page passes its own rules.
class FrozenTableCellStyle
{
public:
    struct Item
    {
        int row = -1;
        QString column;
        int index = 0;
        bool frozen = false;
        // The edited item, drawn as plain text because the table has no text boxes.
        bool editedPlain = false;
    };

    static constexpr QRgb dark = 0xFF333333;
    static constexpr QRgb grey = 0xFF999999;
    static constexpr QRgb line = 0xFFE0E0E0;
    static constexpr QRgb stripe = 0xFFF5F5F5;

    virtual ~FrozenTableCellStyle() = default;

    // Draws one item's text centred in area (one line, cut with an ellipsis).
    virtual void paintItem(QPainter &painter, const QRectF &area, const Item &item, const QString &text) const;
    // The colour of a scrolled header's label.
    virtual QColor headerColor(const QString &label, bool editable) const;
    virtual QColor frozenHeaderColor() const { return QColor::fromRgba(grey); }
    virtual int copyIconSize() const { return 16; }

    // One line of text centred in area at a pixel size, weight and colour.
    static void drawText(QPainter &painter, const QRectF &area, const QString &text, int pixelSize, int weight,
                         const QColor &color);
};

// A table whose first column stays while the others scroll sideways under an always-visible bar.
// Everything is painted: headers, rows and the comma items stacked in each cell; a text box stands
// over the edited item only. The table shows and changes the page's FrozenTableData: taps mark the
// edited item, the pointer leaving it reports the end of the edit, header drags reorder the
// scrolled columns.
class FrozenTableView : public QWidget
{
    Q_OBJECT

public:
    FrozenTableView(FrozenTableData *data, const FrozenTableMetrics *metrics, const FrozenTableCellStyle *style,
                    QWidget *parent = nullptr);
    ~FrozenTableView() override;

    // The id an edit reports for a row.
    void setRowId(std::function<QString(int row)> rowId) { m_rowId = std::move(rowId); }
    // Prepares the text box for the column it is about to edit (input rules, hints).
    void setEditorSetup(std::function<void(QLineEdit *, const QString &column)> setup)
    {
        m_editorSetup = std::move(setup);
    }
    QString rowId(int row) const { return m_rowId(row); }
    // Also end an edit when its text box loses the keyboard focus (not only when the pointer
    // leaves it). Off by default: the daily report keeps an edit until the pointer leaves.
    void setEndEditOnFocusLoss(bool on) { m_endEditOnFocusLoss = on; }
    // Measures again after the rows changed; the block is at least minBlockWidth wide.
    void relayout(qreal minBlockWidth = 0);
    // Shows the data again without measuring (marks, column order, colours).
    void refresh();

    const FrozenTableLayout &tableLayout() const { return m_layout; }
    FrozenTableData *data() const { return m_data; }
    FrozenTablePane *frozenPane() const { return m_frozen; }
    FrozenTablePane *scrolledPane() const { return m_scrolled; }
    QScrollArea *scrollArea() const { return m_area; }
    QScrollBar *horizontalBar() const;
    // The text box of the edited item while one is shown.
    QLineEdit *editor() const;

    // Where an item's box stands in the pane that shows its column; empty when not shown.
    QRectF itemRect(int row, const QString &column, int item) const;
    FrozenTablePane *paneOf(const QString &column) const;

    int frozenWidth() const;
    int totalHeight() const;

Q_SIGNALS:
    // Any item was pressed (not on its copy button); box is where it stands, in global coordinates.
    void itemPressed(int row, const QString &column, int item, const QRect &box);
    // An item of an editable column was tapped and is now the edited item.
    void itemTapped(int row, const QString &column, int item);
    // The delete icon of a row's action cell was pressed.
    void actionPressed(int row, const QString &rowId);
    // The pointer left the edited item; the page takes the typed texts.
    void editLeft(int row, const QString &column, const QString &rowId);
    // An item's text went to the clipboard.
    void copied(const QString &text);
    void columnsMoved();

private:
    friend class FrozenTablePane;

    void syncEditor();
    void onEditorLeft();
    void reportLeave();
    void onEditorFocusLost(Qt::FocusReason reason);
    QPixmap copyIcon(int size) const;
    QPixmap deleteIcon(bool hovered) const;

    FrozenTableData *m_data;
    const FrozenTableMetrics *m_metrics;
    const FrozenTableCellStyle *m_style;
    std::function<QString(int)> m_rowId;
    std::function<void(QLineEdit *, const QString &)> m_editorSetup;
    FrozenTableLayout m_layout;
    FrozenTablePane *m_frozen = nullptr;
    FrozenTablePane *m_scrolled = nullptr;
    QScrollArea *m_area = nullptr;
    AppSrollbar *m_bar = nullptr;
    QPointer<QLineEdit> m_editor;
    QString m_editorKey;
    // The record, column and item the box edits, so a reload that moves the row keeps the box as is.
    QString m_editorEdit;
    // The pointer has been over the edited item since the edit began.
    bool m_pointerInEdited = false;
    bool m_endEditOnFocusLoss = false;
    // Set while the table itself moves, hides or re-targets the text box.
    bool m_syncingEditor = false;
    mutable QPixmap m_copyIcon;
    mutable QRgb m_copyIconColor = 0;
    mutable QPixmap m_deleteIcons[2];
    mutable QRgb m_deleteIconColor = 0;
};

// One side of the table: the frozen column, or the block of scrolled columns.
class FrozenTablePane : public QWidget
{
    Q_OBJECT

public:
    FrozenTablePane(FrozenTableView *view, bool frozen);

    bool isFrozen() const { return m_frozenSide; }
    QStringList columns() const;
    // Left edge and width of a column of this pane; width 0 when not shown here.
    std::pair<qreal, qreal> columnSpan(const QString &column) const;
    QRectF headerRect(const QString &column) const;
    // Item boxes of a cell (inside their 2 px margins), top to bottom.
    QList<QRectF> itemBoxes(int row, const QString &column) const;
    // The copy button of an item, when it is hovered.
    QRectF copyRect(const QRectF &itemBox) const;
    // The action cell of a row (scrolled side only; empty without an action column).
    QRectF actionRect(int row) const;
    int hoveredActionRow() const { return m_actionHover; }

    struct Hit
    {
        int row = -1;
        QString column;
        int item = -1;
        QRectF box;
    };
    Hit itemAt(const QPointF &pos) const;
    const Hit &hovered() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintHeader(QPainter &painter);
    void paintRow(QPainter &painter, int row);
    void paintCell(QPainter &painter, int row, const QString &column, const QRectF &cell);
    void setHover(const Hit &hit);
    void dragTo(qreal x);

    FrozenTableView *m_view;
    bool m_frozenSide;
    Hit m_hover;
    int m_actionHover = -1;
    std::optional<QPointF> m_pressPos;
    QString m_pressColumn;
};
