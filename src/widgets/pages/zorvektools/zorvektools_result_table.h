#pragma once

#include <QTableWidget>

// The mock-up's scan results: 21 titled columns of 105 px and 50 copies of the sample row. The
// header stays while the rows scroll down; header and rows scroll sideways together.
class ZorvektoolsResultTable : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int sampleRows = 50;
    static constexpr int fixedColumnWidth = 105;
    static constexpr int fixedRowHeight = 58;
    static constexpr int preferredWidth = 2000;

    explicit ZorvektoolsResultTable(QWidget *parent = nullptr);
};
