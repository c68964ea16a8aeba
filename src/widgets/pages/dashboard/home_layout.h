#pragma once

// Where everything of the dashboard stands, from the window's width W and height H (the page's
// own size only keeps the rows inside it). Computed at every resize and language switch.

#include <QRectF>
#include <QSizeF>

#include <array>

struct HomeLayout
{
    double W = 0;
    double H = 0;
    std::array<QRectF, 8> cards;
    QRectF hashrate;
    QRectF workMode;
    QRectF minerStatus;
    QRectF abnormal;
    QRectF temperature;
};

HomeLayout homeLayout(double W, double H, const QSizeF &page);
