#pragma once

#include "tv_items_view/tv_items_view.h"

#include <QWidget>

#include <memory>

// A sample row of the grid's demo page.
struct ExampleItem
{
    QString text;
    int number = 0;
};
using ExampleItemPtr = std::shared_ptr<ExampleItem>;

// "Example item 7".
QString tvRowTextOf(const ExampleItem &item);

// The grid's demo page: one hundred sample rows to try selection, header and scrolling without
// the back end. It loads and sends nothing.
class TavroDomo : public QWidget
{
    Q_OBJECT

public:
    explicit TavroDomo(QWidget *parent = nullptr);

    TvItemsView<ExampleItemPtr> *grid() const { return m_grid; }

    static constexpr QRgb selectedPosColor = 0xFFF44336;
    static constexpr QRgb oddPosColor = 0xFF8BC34A;
    static constexpr QRgb evenPosColor = 0xFFFFEB3B;

private:
    TvItemsView<ExampleItemPtr> *m_grid;
};
