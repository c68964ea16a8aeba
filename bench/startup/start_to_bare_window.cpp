// The floor of start-up: a bare frameless window of the console's size, to its first paint. See
// bench_startup.
#include "first_paint.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget
{
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0xFFEFF4F2));
        FirstPaint::reached();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setMinimumSize(1206, 720);
    window.resize(1206, 720);
    window.show();
    return app.exec();
}
