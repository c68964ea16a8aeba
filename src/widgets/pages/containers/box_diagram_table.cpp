#include "pages/containers/box_diagram_table.h"

namespace BoxDiagram {

namespace {

using F = BoxDetailTexts::CircuitFigure;

constexpr QRgb blue = 0xFF3188FF;
constexpr QRgb deepBlue = 0xFF0515FF;
constexpr QRgb orange = 0xFFFF8839;
constexpr QRgb red = 0xFFFF3C3C;

constexpr Element pipe(Point at, Size size, QRgb from, QRgb to)
{
    return {Kind::Pipe, at, at, size, from, to};
}

constexpr Element pipe(Point at, Size size, QRgb colour)
{
    return pipe(at, size, colour, colour);
}

constexpr Element image(Point at, double w, const char *name)
{
    return {Kind::Image, at, at, {w, 0}, 0, 0, name};
}

constexpr Element gauge(Kind kind, Point zh, Point en, const char *label)
{
    return {Kind(kind), zh, en, {gaugeWidth, 0}, 0, 0, gaugeImage, label};
}

constexpr Element tag(Point at, F figure, Tone tone)
{
    return {Kind::ValueTag, at, at, {}, 0, 0, nullptr, nullptr, figure, tone};
}

constexpr Element label(Point at, const char *key)
{
    return {Kind::Label, at, at, {}, 0, 0, nullptr, key};
}

constexpr Element label(Point zh, Point en, const char *key)
{
    return {Kind::Label, zh, en, {}, 0, 0, nullptr, key};
}

// Pipes and joints meet where the pictures' aspect ratios put them: the joints are square, so a
// joint 28 wide at top 48 ends where the riser below it starts (76). No label lies on a pipe or a
// figure's tag in either language: the lower valve label ends left of the branch pipe, the upper one
// in English left of the electric valve's pipe, and the English high-level mark stands above the
// tank, clear of the bypass tag.
constexpr std::array<Element, elementCount> table = {{
    pipe({0, 50}, {490, 9}, blue, deepBlue),                                  // 1 supply line
    image({15, 48}, 28, "images/icon_box_tu_tong1.png"),                      // 2
    gauge(Kind::GaugeAbove, {127, 0}, {95, 3}, "Supply_Liquid_Temp"),         // 3 supply temperature
    gauge(Kind::GaugeAbove, {327, 0}, {295, 3}, "Supply_Liquid_Temp"),        // 4 supply pressure
    image({462, 49}, 28, "images/icon_box_tu_tong3.png"),                     // 5
    tag({127, 68}, F::SupplyTemp, Tone::Green),                               // 6
    tag({325, 68}, F::SupplyPressure, Tone::Green),                           // 7
    pipe({25, 76}, {9, 96}, blue),                                            // 8 left riser, upper
    image({21, 171}, 37, "images/icon_box_tu_yan1.png"),                      // 9
    pipe({25, 210}, {9, 117}, orange),                                        // 10 left riser, lower
    pipe({0, 345}, {490, 9}, orange, red),                                    // 11 return line
    image({15, 326}, 28, "images/icon_box_tu_tong2.png"),                     // 12
    pipe({480, 77}, {9, 96}, deepBlue),                                       // 13 right riser, upper
    pipe({481, 250}, {9, 100}, red),                                          // 14 right riser, lower
    image({431, 160}, 104, "images/icon_box_tu_kong.png"),                    // 15
    image({54, 232}, 62, "images/icon_box_tu_bang2.png"),                     // 16 main circulation pump
    label({65, 355}, "Main_Circulation_Pump"),                                // 17
    gauge(Kind::GaugeBelow, {242, 312}, {210, 312}, "Return_Liquid_Temp"),    // 18 return temperature
    gauge(Kind::GaugeAbove, {333, 295}, {305, 298}, "Return_Liquid_Temp"),    // 19 return pressure
    gauge(Kind::GaugeBelow, {414, 312}, {385, 312}, "Main_Circulation_Flow"), // 20 flow
    tag({241, 360}, F::ReturnTemp, Tone::Red),                                // 21
    tag({333, 360}, F::ReturnPressure, Tone::Red),                            // 22
    tag({414, 360}, F::Flow, Tone::Red),                                      // 23
    pipe({160, 175}, {9, 170}, deepBlue),                                     // 24 branch
    pipe({165, 175}, {115, 9}, blue),                                         // 25
    pipe({165, 270}, {90, 9}, deepBlue),                                      // 26
    pipe({275, 154}, {9, 30}, blue),                                          // 27
    pipe({250, 180}, {9, 99}, blue),                                          // 28
    image({150, 326}, 28, "images/icon_box_tu_tong2.png"),                    // 29
    image({133, 252}, 40, "images/icon_box_tu_yan2.png"),                     // 30
    label({102, 295}, {50, 295}, "Valve_Open_Close"),                         // 31
    image({131, 120}, 67.79, "images/icon_box_tu_guo.png"),                   // 32
    image({197, 170}, 40, "images/icon_box_tu_yan3.png"),                     // 33
    image({240, 173}, 28, "images/icon_box_tu_tong1.png"),                    // 34
    image({248, 130}, 40, "images/icon_box_tu_yan4.png"),                     // 35 electric valve
    label({195, 157}, {168, 157}, "Valve_Open_Close"),                        // 36
    label({254, 116}, "Electric Valve"),                                      // 37
    image({240, 251}, 28, "images/icon_box_tu_tong2.png"),                    // 38
    image({262, 255}, 70, "images/icon_box_tu_bang3.png"),                    // 39 supplementary pump
    {Kind::Bypass, {52, 180}, {42, 180}, {}, 0, 0, nullptr, "Bypass_Value", F::BypassRatio, Tone::Green},       // 40
    label({290, 240}, "Supplementary_Liquid_Pump"),                                                             // 41
    {Kind::LevelMark, {70, 145}, {0, 75}, {17, 0}, 0, 0, "images/icon_box_tu_redmao.png", "High_Liquid_Level"}, // 42
}};

} // namespace

const std::array<Element, elementCount> &elements()
{
    return table;
}

} // namespace BoxDiagram
