/*
 * Turns the grid's enum values into text through one helper that joins a type name and a value
 * name with a dot; the switches cover every enumerator, and enums that have a single enumerator
 * return their one name without reading the argument.
 */
#include "tv_items_view/tv_items_view_enums.h"

namespace {

// Both parts are read as Latin-1, so only plain ASCII literals are passed in.
QString named(const char *type, const char *value)
{
    return QString::fromLatin1(type) + QLatin1Char('.') + QString::fromLatin1(value);
}

} // namespace

QString toString(QdItemsViewColumnTypes value)
{
    switch (value) {
    case QdItemsViewColumnTypes::select:
        return named("QdItemsViewColumnTypes", "select");
    case QdItemsViewColumnTypes::reorder:
        return named("QdItemsViewColumnTypes", "reorder");
    case QdItemsViewColumnTypes::string:
        return named("QdItemsViewColumnTypes", "string");
    case QdItemsViewColumnTypes::boolean:
        // The boolean kind is written as "bool", not as the enumerator's own name.
        return named("QdItemsViewColumnTypes", "bool");
    }
    // Reached only by a value outside the enumerators, such as an out-of-range integer cast to the
    // enum; it yields an empty string.
    return {};
}

// The parameter is unnamed because the enum has only fullRow, so this text is returned for any
// value.
QString toString(TvItemsViewSelectionTypes)
{
    return named("TvItemsViewSelectionTypes", "fullRow");
}

QString toString(TvItemsViewSelectionModes)
{
    return named("TvItemsViewSelectionModes", "multiple");
}

QString toString(TvItemsViewDragDropModes)
{
    return named("TvItemsViewDragDropModes", "fullRow");
}

QString toString(TvDropMode value)
{
    switch (value) {
    case TvDropMode::copy:
        return named("TvDropMode", "copy");
    case TvDropMode::move:
        return named("TvDropMode", "move");
    case TvDropMode::notAllowed:
        return named("TvDropMode", "notAllowed");
    }
    return {};
}

QString toString(TvDropPosition value)
{
    switch (value) {
    case TvDropPosition::above:
        return named("TvDropPosition", "above");
    case TvDropPosition::below:
        return named("TvDropPosition", "below");
    case TvDropPosition::inside:
        return named("TvDropPosition", "inside");
    }
    return {};
}

QString toString(TvItemsViewMoveFocusDirections value)
{
    switch (value) {
    case TvItemsViewMoveFocusDirections::up:
        return named("TvItemsViewMoveFocusDirections", "up");
    case TvItemsViewMoveFocusDirections::down:
        return named("TvItemsViewMoveFocusDirections", "down");
    case TvItemsViewMoveFocusDirections::left:
        return named("TvItemsViewMoveFocusDirections", "left");
    case TvItemsViewMoveFocusDirections::right:
        return named("TvItemsViewMoveFocusDirections", "right");
    }
    return {};
}
