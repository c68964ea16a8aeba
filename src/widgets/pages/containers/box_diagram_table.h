#pragma once

// The cooling-circuit diagram as data: 42 elements drawn in table order (a later one lies over an
// earlier one) on a 560 × 420 area. Every element has a position for Chinese and one for English;
// most of them are the same. Circuits A and B share the table; only the figures in the value tags
// differ.

#include "pages/containers/box_detail_texts.h"

#include <QRgb>

#include <array>

namespace BoxDiagram {

inline constexpr double width = 560;
inline constexpr double height = 420;
inline constexpr double gaugeWidth = 40.5;
inline constexpr auto gaugeImage = "images/icon_box_tu_biao.png";

enum class Kind : quint8 {
    Pipe,       // a bar of `size`, one colour or a left-to-right gradient from `from` to `to`
    Image,      // `image` at `size.w` wide, its height from the picture's aspect ratio
    GaugeAbove, // `label` above the gauge image, centred on each other
    GaugeBelow, // the gauge image, a 25 px space and `label` under it, centred on each other
    ValueTag,   // a green or red tag with the circuit's `figure`
    Label,      // `label`, 12 px grey
    Bypass,     // a green tag with the bypass ratio, 6 px, `label` under it, centred on each other
    LevelMark,  // [30 px, `image` 17 wide] over [50 px, `label`], the two rows centred on each other
};

enum class Tone : quint8 { Green, Red };

struct Point
{
    double x = 0;
    double y = 0;
};

struct Size
{
    double w = 0;
    double h = 0;
};

struct Element
{
    Kind kind;
    Point zh; // Chinese, and every language other than English
    Point en;
    Size size{};
    QRgb from = 0;
    QRgb to = 0;
    const char *image = nullptr;
    const char *label = nullptr;
    BoxDetailTexts::CircuitFigure figure = BoxDetailTexts::CircuitFigure::SupplyTemp;
    Tone tone = Tone::Green;

    Point at(bool isChinese) const { return isChinese ? zh : en; }
};

inline constexpr int elementCount = 42;
const std::array<Element, elementCount> &elements();

} // namespace BoxDiagram
