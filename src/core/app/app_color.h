#pragma once

#include <QColor>
#include <QObject>

// Tells views that the main colour changed, so they can repaint at once.
class AppColorNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// The two program colours. Views read them when they paint or build; the colour switch of the
// title bar sets the main colour. Every start begins green.
class AppColor
{
public:
    AppColor() = delete;

    static constexpr QRgb green = 0xFF1A6D27;
    static constexpr QRgb blue = 0xFF1D93FF;

    // The main colour: accents, selected states, buttons, tinted icons.
    static QColor main();
    // The main colour at 10 % opacity: light backgrounds of selected items.
    static QColor mainBackgrd();
    static void setMain(const QColor &color);

    // Emits changed() after every setMain that changed the colour.
    static AppColorNotifier *notifier();
};
