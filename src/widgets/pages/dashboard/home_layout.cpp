#include "pages/dashboard/home_layout.h"

#include <algorithm>

namespace {

constexpr double margin = 12;
constexpr double cardSpacing = 12;

} // namespace

HomeLayout homeLayout(double W, double H, const QSizeF &page)
{
    HomeLayout l;
    l.W = W;
    l.H = H;
    const double rowWidth = std::max(0.0, std::min(W - 140, page.width() - 2 * margin));
    const double left = std::max(margin, (page.width() - rowWidth) / 2);
    double y = margin;

    // Two rows of four cards; a cell is 2W/H times as wide as it is high.
    const double cellWidth = (rowWidth - 3 * cardSpacing) / 4;
    const double cellHeight = cellWidth * H / (2 * W);
    for (int i = 0; i < 8; ++i) {
        const int row = i / 4;
        const int column = i % 4;
        l.cards[size_t(i)] = QRectF(left + column * (cellWidth + cardSpacing), y + row * (cellHeight + cardSpacing),
                                    cellWidth, cellHeight);
    }
    y += 2 * cellHeight + cardSpacing + 15;

    // The hashrate and work-mode panels share the width 5 : 3.
    const double panelHeight = 0.29 * H;
    const double shared2 = rowWidth - 15;
    l.hashrate = QRectF(left, y, shared2 * 5 / 8, panelHeight);
    l.workMode = QRectF(l.hashrate.right() + 15, y, shared2 * 3 / 8, panelHeight);
    y += panelHeight + 16;

    // The status panels share it 3 : 2 : 2.
    const double shared3 = rowWidth - 30;
    l.minerStatus = QRectF(left, y, shared3 * 3 / 7, panelHeight);
    l.abnormal = QRectF(l.minerStatus.right() + 15, y, shared3 * 2 / 7, panelHeight);
    l.temperature = QRectF(l.abnormal.right() + 15, y, shared3 * 2 / 7, panelHeight);
    return l;
}
