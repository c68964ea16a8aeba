#pragma once

// The pages behind the router's names. The router knows only this declaration; the table itself
// sits with the pages (pages/route_table.cpp), so the router and the pages never include each
// other.

#include "router/app_router.h"

#include <QList>

namespace RouteTable {

// The 22 children of the shell route, in their fixed order.
QList<AppRouter::Route> shellRoutes();
// The stand-in of "/login" until the shell installs the login page.
QWidget *loginPage();

} // namespace RouteTable
