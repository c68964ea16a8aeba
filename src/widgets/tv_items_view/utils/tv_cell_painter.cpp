#include "tv_items_view/utils/tv_cell_painter.h"

#include "ui/app_images.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <unordered_map>

namespace {

constexpr int textPadding = 2;
constexpr int iconGap = 2;
constexpr int copyGap = 4;
constexpr int checkGap = 6;

// Measured widths stop growing here; a grid shows a few thousand distinct texts at most.
constexpr int maxMeasuredTexts = 8192;
// Laid-out texts hold their glyphs: a few screens of cells.
constexpr int maxLaidOutTexts = 4096;

struct FontEntry
{
    QFont font;
    QFontMetrics metrics;
    // Each text is measured once in this font: layout, hit tests and paints of the same cell (and
    // the same text in other rows, units above all) take the width from here.
    std::unordered_map<QString, int> widths;
    // Texts cut to a width, by text and width.
    std::unordered_map<QString, std::unordered_map<int, QString>> elided;
    // Heights of wrapped texts, by text and width.
    std::unordered_map<QString, std::unordered_map<int, int>> wrapped;
    // Texts laid out once for drawing: a repaint draws their glyphs without shaping them again.
    std::unordered_map<QString, QStaticText> laidOut;

    int width(const QString &text)
    {
        if (auto it = widths.find(text); it != widths.end())
            return it->second;
        if (widths.size() >= maxMeasuredTexts)
            widths.clear();
        return widths.emplace(text, metrics.horizontalAdvance(text)).first->second;
    }

    const QStaticText &staticText(const QString &text)
    {
        if (auto it = laidOut.find(text); it != laidOut.end())
            return it->second;
        if (laidOut.size() >= maxLaidOutTexts)
            laidOut.clear();
        // One line, as a cell shows it: line breaks in a text become spaces.
        QString line = text;
        for (QChar &c : line) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                c = QLatin1Char(' ');
        }
        QStaticText laid(line);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        return laidOut.emplace(text, std::move(laid)).first->second;
    }

    // Draws one line of text vertically centred in rect, from its left edge. The line's own height
    // counts (a fallback font for Chinese is taller), as when text is drawn aligned in a rectangle.
    void drawLine(QPainter &painter, const QRect &rect, const QString &text)
    {
        const QStaticText &laid = staticText(text);
        const qreal top = rect.top() + (rect.height() - laid.size().height()) / 2.0;
        painter.drawStaticText(QPointF(rect.left(), top), laid);
    }

    // The height of a text wrapped at a width, as a cell draws it.
    int wrappedHeight(const QString &text, int width)
    {
        if (wrapped.size() >= maxMeasuredTexts)
            wrapped.clear();
        auto &byWidth = wrapped[text];
        if (auto it = byWidth.find(width); it != byWidth.end())
            return it->second;
        const QRect bound = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignHCenter, text);
        return byWidth.emplace(width, bound.height()).first->second;
    }

    const QString &elide(const QString &text, int available)
    {
        if (elided.size() >= maxMeasuredTexts)
            elided.clear();
        auto &byWidth = elided[text];
        if (auto it = byWidth.find(available); it != byWidth.end())
            return it->second;
        return byWidth.emplace(available, metrics.elidedText(text, Qt::ElideRight, available)).first->second;
    }
};

// Fonts and their metrics by size and weight; a paint asks for the same few again and again.
// Kept for the program's life: fonts must not be released after the application object.
FontEntry &fontEntry(int pixelSize, int weight)
{
    static auto *cache = new std::unordered_map<quint64, FontEntry>;
    static auto *family = new QString;
    const QFont base = QApplication::font();
    if (*family != base.family()) {
        cache->clear();
        *family = base.family();
    }
    const quint64 key = (quint64(pixelSize) << 32) | quint32(weight);
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return cache->emplace(key, FontEntry{font, QFontMetrics(font), {}, {}, {}, {}}).first->second;
}

FontEntry &entryFor(const TvCellContent &content)
{
    const bool title = content.style == TvTextStyle::titleMedium;
    const int size = content.fontSize > 0 ? content.fontSize : (title ? 16 : 14);
    const int weight = content.fontWeight > 0 ? content.fontWeight : (title ? QFont::Medium : QFont::Normal);
    return fontEntry(size, weight);
}

QPixmap iconPixmap(const QString &name, const QSize &size, const QColor &tint)
{
    if (name.isEmpty())
        return {};
    return tint.isValid() ? AppImages::tinted(name, size, tint) : AppImages::pixmap(name, size);
}

// Two overlapping sheets, for a copy icon without a picture of its own.
void drawCopyGlyph(QPainter &painter, const QRect &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.3));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal w = r.width() * 0.68;
    painter.drawRoundedRect(QRectF(r.right() - w, r.top(), w, w), 1.5, 1.5);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(r.left(), r.bottom() - w, w, w), 1.5, 1.5);
    painter.restore();
}

void drawReorderGlyph(QPainter &painter, const QRect &rect, const QColor &color)
{
    painter.save();
    painter.setOpacity(0.3);
    painter.setPen(QPen(color, 2));
    const QPoint c = rect.center();
    for (int dy : {-5, 0, 5})
        painter.drawLine(c.x() - 8, c.y() + dy, c.x() + 8, c.y() + dy);
    painter.restore();
}

} // namespace

void TvCellPainter::drawCheckBox(QPainter &painter, const QRect &box, Qt::CheckState state, const QColor &accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    if (state == Qt::Unchecked) {
        painter.setPen(QPen(QColor(0xFFC4C4C4), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(r, 3, 3);
    } else {
        painter.setPen(QPen(accent, 1));
        painter.setBrush(accent);
        painter.drawRoundedRect(r, 3, 3);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (state == Qt::Checked) {
            QPainterPath tick;
            tick.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.52);
            tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
            tick.lineTo(r.left() + r.width() * 0.77, r.top() + r.height() * 0.32);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.drawLine(QPointF(r.left() + r.width() * 0.27, r.center().y()),
                             QPointF(r.right() - r.width() * 0.27, r.center().y()));
        }
    }
    painter.restore();
}

QFont TvCellPainter::font(const TvCellContent &content)
{
    return entryFor(content).font;
}

QRect TvCellPainter::checkTarget(const QRect &cell, const QRect &box)
{
    // A generous target, as on touch-friendly check boxes, kept inside the cell.
    return box.adjusted(-11, -11, 11, 11).intersected(cell);
}

TvCellLayout TvCellPainter::layout(const QRect &rect, const TvCellContent &content, bool hovered)
{
    TvCellLayout out;
    FontEntry &fe = entryFor(content);
    const bool copy = showsCopyIcon(content, hovered);

    int iconsWidth = 0;
    for (const TvCellIcon &icon : content.icons)
        iconsWidth += icon.spaceBefore + icon.width + iconGap;
    const int copyWidth = copy ? copyGap + copyIconSize : 0;
    const bool checkInGroup = content.check && content.checkLeftInset < 0;
    const int checkWidth = checkInGroup ? checkSize + (content.text.isEmpty() ? 0 : checkGap) : 0;

    const bool hasUnit = !content.unit.isEmpty() && !content.text.isEmpty();
    const int unitWidth = hasUnit ? fe.width(content.unit) : 0;
    int available = rect.width() - 2 * textPadding - iconsWidth - copyWidth - checkWidth - unitWidth;
    if (content.check && !checkInGroup)
        available -= content.checkLeftInset + checkSize;
    available = qMax(0, available);

    int textWidth = 0;
    if (!content.text.isEmpty()) {
        const int natural = fe.width(content.text);
        out.naturalTextWidth = natural;
        if (content.wrap) {
            textWidth = qMin(natural, available);
            out.shownText = content.text;
        } else if (natural <= available) {
            textWidth = natural;
            out.shownText = content.text;
        } else {
            out.shownText = fe.elide(content.text, available);
            textWidth = fe.width(out.shownText);
        }
    }

    const int group = checkWidth + textWidth + unitWidth + iconsWidth + copyWidth;
    int x;
    if (content.alignment & Qt::AlignLeft)
        x = rect.left() + textPadding;
    else if (content.alignment & Qt::AlignRight)
        x = rect.right() + 1 - textPadding - group;
    else
        x = rect.left() + (rect.width() - group) / 2;
    const int cy = rect.top() + rect.height() / 2;

    if (content.check) {
        if (checkInGroup) {
            out.checkRect = QRect(x, cy - checkSize / 2, checkSize, checkSize);
            x += checkWidth;
        } else {
            out.checkRect = QRect(rect.left() + content.checkLeftInset, cy - checkSize / 2, checkSize, checkSize);
        }
    }
    if (textWidth > 0) {
        if (content.wrap && out.naturalTextWidth > textWidth) {
            // The wrapped lines, centred as a block; taller than the cell when the row is too low
            // for them.
            const int block = fe.wrappedHeight(content.text, textWidth);
            out.textRect = QRect(x, rect.top() + (rect.height() - block) / 2, textWidth, block);
        } else {
            out.textRect = QRect(x, rect.top(), textWidth, rect.height());
        }
        x += textWidth;
    }
    if (unitWidth > 0) {
        out.unitRect = QRect(x, rect.top(), unitWidth, rect.height());
        x += unitWidth;
    }
    for (const TvCellIcon &icon : content.icons) {
        x += icon.spaceBefore;
        out.iconRects.append(QRect(x, cy - icon.height / 2, icon.width, icon.height));
        x += icon.width + iconGap;
    }
    if (copy)
        out.copyRect = QRect(x + copyGap, cy - copyIconSize / 2, copyIconSize, copyIconSize);
    return out;
}

void TvCellPainter::paint(QPainter &painter, const QRect &rect, const TvCellContent &content,
                          const TvCellPaintState &state)
{
    if (content.background.isValid())
        painter.fillRect(rect, content.background);
    const TvCellLayout l = layout(rect, content, state.hovered);
    FontEntry &fe = entryFor(content);
    // Neighbouring cells (a column's cells above all) share their font: setting it again would make
    // the painter look its font engine up anew for every cell.
    const auto useFont = [&painter, &fe] {
        if (painter.font() != fe.font)
            painter.setFont(fe.font);
    };

    if (content.check)
        TvCellPainter::drawCheckBox(painter, l.checkRect, *content.check, state.accent);
    if (content.reorderHandle)
        drawReorderGlyph(painter, rect, state.defaultTextColor);
    if (!l.textRect.isEmpty()) {
        useFont();
        painter.setPen(content.textColor.isValid() ? content.textColor : state.defaultTextColor);
        // A text that fits on one line is drawn as one line: wrapping at exactly its own width
        // could break it where the painter's advance rounds differently from the metrics.
        if (content.wrap && l.naturalTextWidth > l.textRect.width()) {
            // Lines that do not fit a row too low for them are cut off at the cell's edges.
            painter.save();
            painter.setClipRect(rect);
            painter.drawText(l.textRect, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, content.text);
            painter.restore();
        } else {
            fe.drawLine(painter, l.textRect, l.shownText);
        }
    }
    if (!l.unitRect.isEmpty()) {
        useFont();
        painter.setPen(content.unitColor);
        fe.drawLine(painter, l.unitRect, content.unit);
    }
    for (int i = 0; i < l.iconRects.size(); ++i) {
        const TvCellIcon &icon = content.icons.at(i);
        const bool hot = state.hoveredIcon == i && !icon.hoverImage.isEmpty();
        const QPixmap pm =
            iconPixmap(hot ? icon.hoverImage : icon.image, l.iconRects.at(i).size(), hot ? icon.hoverTint : icon.tint);
        if (!pm.isNull())
            painter.drawPixmap(l.iconRects.at(i).topLeft(), pm);
    }
    if (!l.copyRect.isEmpty()) {
        const QColor tint = content.copyTint.isValid() ? content.copyTint : state.accent;
        const QPixmap pm = iconPixmap(content.copyIcon, l.copyRect.size(), tint);
        if (pm.isNull())
            drawCopyGlyph(painter, l.copyRect, tint);
        else
            painter.drawPixmap(l.copyRect.topLeft(), pm);
    }
    if (content.paint) {
        painter.save();
        content.paint(painter, rect);
        painter.restore();
    }
}

int TvCellPainter::textHeight(int width, const TvCellContent &content)
{
    if (content.text.isEmpty())
        return 0;
    // With the copy icon shown: the pointer coming to rest on the cell never needs another line.
    const TvCellLayout l = layout(QRect(0, 0, width, 0), content, true);
    if (content.wrap && l.naturalTextWidth > l.textRect.width())
        return l.textRect.height();
    return entryFor(content).metrics.height();
}

TvCellHit TvCellPainter::hitTest(const QRect &rect, const TvCellContent &content, bool hovered, const QPoint &pos)
{
    if (!rect.contains(pos))
        return {};
    const TvCellLayout l = layout(rect, content, hovered);
    for (int i = 0; i < l.iconRects.size(); ++i) {
        if (l.iconRects.at(i).contains(pos) && content.icons.at(i).interactive())
            return {TvCellPart::icon, i};
    }
    if (!l.copyRect.isEmpty() && l.copyRect.adjusted(-2, -2, 2, 2).contains(pos))
        return {TvCellPart::copy, -1};
    if (content.check && content.onCheckChanged && checkTarget(rect, l.checkRect).contains(pos))
        return {TvCellPart::check, -1};
    return {TvCellPart::body, -1};
}
