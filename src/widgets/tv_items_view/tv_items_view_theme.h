#pragma once

#include <QColor>

// The colours of one grid. Unset slots of an override theme take the palette's colours.
struct TvItemsViewTheme
{
    QColor backgroundColor;
    QColor textColor;
    QColor headerColor;
    QColor headerTextColor;
    QColor lineColor;
    QColor selectedColor;
    QColor selectedTextColor;
    QColor editColor;
    QColor editTextColor;

    // The applied theme: override's colours where set, the light scheme's otherwise.
    static TvItemsViewTheme resolve(const TvItemsViewTheme &override);
};
