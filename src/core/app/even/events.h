#pragma once

#include <QList>
#include <QString>
#include <memory>

class MinerListPageItems;
using MinerListPageItemsPtr = std::shared_ptr<MinerListPageItems>;
// The rows of a grid. Grids and pages hand the list object itself around, never a copy.
using MinerRowList = QList<MinerListPageItemsPtr>;

// The site details were loaded again or the language changed; the page whose key this is reloads.
struct ChangePoolEven
{
    QString pageKey;
};

// Another site was picked in the title bar.
struct ChangePoolNewEven
{
    QString siteName;
};

// Every open loading dialog closes.
struct LoadingCloseEven
{
};

// A page put new rows or columns into its grid; every live grid refills its shown rows.
struct TavroTableEven
{
};

// A grid's selection changed. selectedItems is the grid's own list, changed in place later.
struct TavroTableSelectEven
{
    std::shared_ptr<MinerRowList> selectedItems;
};
