/*
 * Resolves a column's header title, its pixel width in a given room, and whether its id matches.
 */
#include "list_page/list_columns.h"

#include "app/localization.h"

#include <algorithm>
#include <cstring>

QString ListTitle::shown() const
{
    const QString text = QString::fromUtf8(fixed);
    return *key ? text + lz(QString::fromUtf8(key)) : text;
}

double ListWidth::in(double room) const
{
    // share(0.10) in an 800 px room gives 80; px(0) gives 1.
    return std::max(share > 0 ? share * room : pixels, 1.0);
}

bool ListColumn::is(const char *columnId) const
{
    return std::strcmp(id, columnId) == 0;
}
