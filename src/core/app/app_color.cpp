#include "app/app_color.h"

namespace {

QColor &mainColor()
{
    static QColor color = QColor::fromRgba(AppColor::green);
    return color;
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
    if (!color.isValid() || color == mainColor())
        return;
    mainColor() = color;
    Q_EMIT notifier()->changed();
}

AppColorNotifier *AppColor::notifier()
{
    static AppColorNotifier *notifier = new AppColorNotifier; // lives until exit
    return notifier;
}
