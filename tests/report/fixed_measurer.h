#pragma once

#include "frozen_table/text_measurer.h"

#include <cmath>

// Every character 7 px wide, every line 20 px high: layouts that do not depend on fonts.
class FixedMeasurer : public TextMeasurer
{
public:
    static constexpr qreal charWidth = 7;
    static constexpr qreal lineHeight = 20;

    qreal lineWidth(const QString &text, int) const override { return text.size() * charWidth; }
    Block block(const QString &text, int, qreal maxWidth, int maxLines) const override
    {
        const int lines = text.isEmpty() ? 1 : int(std::ceil(text.size() * charWidth / std::max<qreal>(maxWidth, 1)));
        return {std::min(lines, maxLines) * lineHeight, lines > maxLines};
    }
};
