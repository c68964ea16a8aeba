#include "app/app_color.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QColor &mainColor()
{
    static QColor color = QColor::fromRgba(AppColor::green);
    return color;
}

// The highlight of the application's palette is the main colour too: check boxes, selections and
// the grids' accents read it when they paint, so they follow every switch at once.
void syncPalette()
{
    // Not in a program without a GUI (a QCoreApplication has no palette).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QPalette palette = QGuiApplication::palette();
    if (palette.color(QPalette::Highlight) == mainColor())
        return;
    palette.setColor(QPalette::Highlight, mainColor());
    QGuiApplication::setPalette(palette);
}

} // namespace

QColor AppColor::main()
{
    return mainColor();
}

QColor AppColor::mainBackgrd()
{
    QColor color = mainColor();
    color.setAlphaF(0.1f);
    return color;
}

void AppColor::setMain(const QColor &color)
{
    if (!color.isValid())
        return;
    const bool changed = color != mainColor();
    mainColor() = color;
    syncPalette();
    if (changed)
        Q_EMIT notifier()->changed();
}

AppColorNotifier *AppColor::notifier()
{
    static AppColorNotifier *notifier = new AppColorNotifier; // lives until exit
    return notifier;
}
