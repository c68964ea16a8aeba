#pragma once

#include "tv_items_view/tv_cell_content.h"
#include "tv_items_view/tv_items_view_enums.h"
#include "tv_items_view/tv_items_view_settings.h"
#include "tv_items_view/tv_row_traits.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include "net/json_instance.h"

#include <functional>
#include <memory>
#include <optional>

template <class T> class TvItemsViewState;

// One column of a grid over rows of type T. The builders return descriptions that the grid's
// delegate and header paint.
template <class T> class TvItemsViewColumnDef
{
public:
    using HeaderBuilder = std::function<TvCellContent(QWidget *context, TvItemsViewState<T> &model)>;
    using CellBuilder = std::function<TvCellContent(QWidget *context, const T &row, const TvItemsViewDisplayInfo &)>;

    // The named, optional arguments.
    struct Options
    {
        QString header;
        HeaderBuilder buildColumnHeader;
        CellBuilder buildDisplay;
        std::function<QVariant(const T &)> getDisplayValue;
        std::optional<QdItemsViewColumnTypes> columnType;
    };

    TvItemsViewColumnDef(QString id_, double width, Options options = {})
        : id(std::move(id_)), columnType(options.columnType.value_or(QdItemsViewColumnTypes::string)),
          m_columnWidth(width), m_resizeWidth(width)
    {
        m_getDisplayValue = options.getDisplayValue
                                ? options.getDisplayValue
                                : std::function<QVariant(const T &)>([](const T &row) { return tvRowText(row); });
        const bool textKind =
            columnType == QdItemsViewColumnTypes::string || columnType == QdItemsViewColumnTypes::boolean;
        if (options.buildColumnHeader) {
            m_buildColumnHeader = std::move(options.buildColumnHeader);
        } else {
            if (textKind)
                m_header = options.header;
            m_buildColumnHeader = defaultHeader();
        }
        m_buildValue = options.buildDisplay ? std::move(options.buildDisplay) : defaultCell();
    }

    // The builders refer to the definition itself.
    TvItemsViewColumnDef(const TvItemsViewColumnDef &) = delete;
    TvItemsViewColumnDef &operator=(const TvItemsViewColumnDef &) = delete;

    QString id;
    QdItemsViewColumnTypes columnType;
    // Read only by the edit path, which no column of the program reaches.
    Qt::Alignment alignment = Qt::AlignCenter;

    double columnWidth() const { return m_columnWidth; }
    // Also sets resizeWidth.
    void setColumnWidth(double width) { m_columnWidth = m_resizeWidth = width; }
    double resizeWidth() const { return m_resizeWidth; }
    void setResizeWidth(double width) { m_resizeWidth = width; }

    // The kept header text (only for string and bool columns with the default header).
    QString header() const { return m_header; }

    TvCellContent buildColumnHeader(QWidget *context, TvItemsViewState<T> &model) const
    {
        return m_buildColumnHeader(context, model);
    }
    TvCellContent buildValue(QWidget *context, const T &row, const TvItemsViewDisplayInfo &info) const
    {
        return m_buildValue(context, row, info);
    }
    QVariant getDisplayValue(const T &row) const { return m_getDisplayValue(row); }
    std::optional<bool> getDisplayValueBool(const T &row) const
    {
        const QVariant v = getDisplayValue(row);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        return std::nullopt;
    }
    // No column of the program has a value setter, so none can be edited.
    bool canEdit(const T &) const { return bool(m_setEditValue); }
    QString getEditValue(const T &row) const { return tvRowText(row); }
    void setEditValue(const T &row, const QString &value) const
    {
        if (m_setEditValue)
            m_setEditValue(row, value);
    }

    nlohmann::ordered_json toJson() const
    {
        nlohmann::ordered_json json;
        json["id"] = id.toStdString();
        json["columnWidth"] = m_columnWidth;
        return json;
    }

    // Filled by the grid on its check-box column at every build; empty on every other column.
    std::function<void(const T &, bool, Qt::KeyboardModifiers)> setSelected;
    std::function<bool(const T &)> getSelected;
    std::function<std::optional<bool>()> getAllSelected;
    std::function<void(bool)> setAllSelected;

private:
    HeaderBuilder defaultHeader() const
    {
        const QdItemsViewColumnTypes type = columnType;
        const QString text = m_header;
        // Text without a colour of its own is drawn in the theme's header text colour.
        return [this, type, text](QWidget *, TvItemsViewState<T> &) {
            TvCellContent content;
            switch (type) {
            case QdItemsViewColumnTypes::select: {
                const std::optional<bool> all = getAllSelected ? getAllSelected() : std::optional<bool>(false);
                content.check = !all ? Qt::PartiallyChecked : (*all ? Qt::Checked : Qt::Unchecked);
                content.checkTristate = true;
                content.checkLeftInset = 5;
                content.onCheckChanged = [this](bool value, Qt::KeyboardModifiers) {
                    if (setAllSelected)
                        setAllSelected(value);
                };
                break;
            }
            case QdItemsViewColumnTypes::reorder:
                break;
            case QdItemsViewColumnTypes::string:
            case QdItemsViewColumnTypes::boolean:
                content.text = text;
                content.style = TvTextStyle::titleMedium;
                break;
            }
            return content;
        };
    }

    CellBuilder defaultCell() const
    {
        const QdItemsViewColumnTypes type = columnType;
        return [this, type](QWidget *, const T &row, const TvItemsViewDisplayInfo &) {
            TvCellContent content;
            switch (type) {
            case QdItemsViewColumnTypes::select:
                content.check = (getSelected && getSelected(row)) ? Qt::Checked : Qt::Unchecked;
                content.onCheckChanged = [this, row](bool value, Qt::KeyboardModifiers modifiers) {
                    if (setSelected)
                        setSelected(row, value, modifiers);
                };
                break;
            case QdItemsViewColumnTypes::reorder:
                content.reorderHandle = true;
                break;
            case QdItemsViewColumnTypes::boolean:
                if (const std::optional<bool> value = getDisplayValueBool(row))
                    content.check = *value ? Qt::Checked : Qt::Unchecked;
                break;
            case QdItemsViewColumnTypes::string: {
                const QVariant value = getDisplayValue(row);
                // No colour given: the delegate uses the theme's (selected) text colour.
                content.text = value.isNull() ? QString() : value.toString();
                break;
            }
            }
            return content;
        };
    }

    double m_columnWidth;
    double m_resizeWidth;
    QString m_header;
    HeaderBuilder m_buildColumnHeader;
    CellBuilder m_buildValue;
    std::function<QVariant(const T &)> m_getDisplayValue;
    std::function<void(const T &, const QString &)> m_setEditValue;
};

template <class T> using TvColumnDefPtr = std::shared_ptr<TvItemsViewColumnDef<T>>;
// The page's own column list; the grid keeps the object and edits it in place.
template <class T> using TvColumnList = QList<TvColumnDefPtr<T>>;
