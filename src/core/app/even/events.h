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

// A page put new rows or columns into its grid; every live grid refills its shown rows. A page that
// only appended rows to its list names the list and the rows it held before: the grid of that list
// then adds the new rows without comparing the ones it shows. Any other change is announced
// without them (and sets right a grid that took an append for more than it was).
struct TavroTableEven
{
    const void *appendedTo = nullptr;
    qsizetype heldBefore = 0;
};

// A grid's selection changed. selectedItems is the grid's own list, changed in place later.
struct TavroTableSelectEven
{
    std::shared_ptr<MinerRowList> selectedItems;
};
