#pragma once
// Pictures a test keeps where the run does not remove them: a picture that differs from the one it
// should be, with a picture of the difference, and the pictures some suites take for a look by eye
// (ZORVEK_SHOTS=1). Each program keeps its pictures in a folder named after it, under
// ZORVEK_TEST_PICTURES: CTest gives every test <build tree>/test-pictures; a program started alone
// without it uses the test-pictures folder of the build tree it lies in.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace TestPictures {

// This program's folder of kept pictures, made when first asked for.
QString folder();
// Keeps the picture as name.png in folder(), in place of an earlier one; its path, or an empty
// string where it could not be saved.
QString keep(const QImage &picture, const QString &name);
// Removes a picture kept as name.png by an earlier run, where there is one.
void forget(const QString &name);
// Whether pictures for a look are asked for (ZORVEK_SHOTS=1).
bool looking();
// Keeps a picture for a look where looking(); true where none is asked for or it was kept. A name
// made of a test's data tag is fine: it is made a file name.
bool look(const QPixmap &picture, const QString &name);
// The same for what a widget shows (of that area), grabbed only where looking(); any pointer to it.
template <typename Widget>
bool look(const Widget &widget, const QString &name, const QRect &area = QRect(QPoint(0, 0), QSize(-1, -1)))
{
    return !looking() || look(widget->grab(area), name);
}

// How a picture differs from the one it should be, pixel for pixel.
struct Difference
{
    // The pixels whose colour differs; every pixel where the sizes differ.
    qint64 pixels = 0;
    // The smallest rectangle holding them.
    QRect box;
    // The largest step in red, green and blue between the two at one pixel.
    int steps[3] = {};
    // The shown picture faded, the differing pixels in red and the box framed in blue; null where the
    // sizes differ.
    QImage picture;

    // "1 pixel differs, in a 1 × 1 box at (604, 360); largest step: red 3, green 0, blue 0".
    QString describe() const;
};

// Compares the pictures as 32-bit RGB.
Difference compare(const QImage &expected, const QImage &shown);

} // namespace TestPictures
