/*
 * Builds a grid's applied colours from the application palette: the scheme counts as dark when the
 * window colour's lightness is under 128, and each slot takes the override's colour where that is
 * valid, else a palette or scheme colour. The line, selection and edit fills ignore the override.
 */
#include "tv_items_view/tv_items_view_theme.h"

#include <QApplication>
#include <QPalette>

namespace {

QColor pick(const QColor &override, const QColor &fallback)
{
    // A default-constructed QColor is invalid, so an override slot left unset falls back.
    return override.isValid() ? override : fallback;
}

// Shifts each channel by delta modulo 256, as a slightly darker (light scheme) or lighter fill.
QColor shifted(const QColor &c, int delta)
{
    // Adding 256 keeps the sum non-negative for any delta down to -256; e.g. a channel of 10 with
    // delta -15 gives 251, wrapping instead of clamping.
    auto channel = [delta](int v) { return (v + delta + 256) % 256; };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

} // namespace

TvItemsViewTheme TvItemsViewTheme::resolve(const TvItemsViewTheme &override)
{
    const QPalette palette = QApplication::palette();
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const QColor surface = palette.color(QPalette::Base);
    const QColor onSurface = palette.color(QPalette::Text);
    const QColor primaryContainer = dark ? QColor(0xFF004A77) : QColor(0xFFD1E4FF);
    const QColor onPrimaryContainer = dark ? QColor(0xFFD1E4FF) : QColor(0xFF001D36);

    TvItemsViewTheme theme;
    theme.backgroundColor = pick(override.backgroundColor, surface);
    theme.textColor = pick(override.textColor, onSurface);
    theme.headerColor = pick(override.headerColor, dark ? surface.lighter(115) : QColor(0xFFF7F9FC));
    theme.headerTextColor = pick(override.headerTextColor, onSurface);
    theme.lineColor = QColor(0, 0, 0, 26);
    theme.selectedColor = QColor(0x1D, 0x93, 0xFF, 26);
    theme.selectedTextColor = pick(override.selectedTextColor, onPrimaryContainer);
    theme.editColor = shifted(primaryContainer, dark ? 15 : -15);
    theme.editTextColor = pick(override.editTextColor, onPrimaryContainer);
    return theme;
}
