/*
 * Measures text with the application's font or a given one, so the table layout gets widths and
 * heights that follow the real glyphs. Each call builds a font at the asked pixel size from a
 * stored base font. lineWidth gives the unlimited one-line advance. block wraps the text at a
 * width and sums line heights up to a line limit. platform hands out one shared measurer that is
 * made on first use.
 */
#include "frozen_table/text_measurer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTextLayout>

#include <memory>

FontTextMeasurer::FontTextMeasurer(const QFont &base) : m_base(base)
{
    // Only size changes per call; fixing the weight here keeps bold or light application fonts
    // from changing the measured widths.
    m_base.setWeight(QFont::Normal);
}

QFont FontTextMeasurer::fontAt(int pixelSize) const
{
    QFont font = m_base;
    font.setPixelSize(pixelSize);
    return font;
}

qreal FontTextMeasurer::lineWidth(const QString &text, int pixelSize) const
{
    return QFontMetricsF(fontAt(pixelSize)).horizontalAdvance(text);
}

TextMeasurer::Block FontTextMeasurer::block(const QString &text, int pixelSize, qreal maxWidth, int maxLines) const
{
    const QFont font = fontAt(pixelSize);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    Block result;
    int lines = 0;
    // Each line is laid out before the limit is checked, so a line that exists past maxLines marks
    // overflow without adding its height. For example, text needing 3 lines with maxLines 2 gives
    // the two lines' heights and overflow true.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A negative width is clamped to 0, so such text wraps as narrow as it can instead of
        // failing.
        line.setLineWidth(qMax<qreal>(maxWidth, 0));
        if (lines == maxLines) {
            result.overflow = true;
            break;
        }
        result.height += line.height();
        ++lines;
    }
    layout.endLayout();
    // When no line was counted, as with maxLines 0, the block is still one font line high.
    if (lines == 0)
        result.height = QFontMetricsF(font).height();
    return result;
}

const TextMeasurer &TextMeasurer::platform()
{
    // Made on first use, after the application has set its fonts.
    static const std::unique_ptr<FontTextMeasurer> measurer = std::make_unique<FontTextMeasurer>(QApplication::font());
    return *measurer;
}
