// Draws, while the console is built, the pictures it carries among its resources
// (pixel_cache.h): the login page's background at the window's first size, which a first
// start would otherwise draw beside building its page.
//
//   zorvek_draw_carried OUTPUT

#include "app/window_shell.h"
#include "pages/login_background.h"
#include "pixel_cache.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    // At the ratio of an ordinary screen; other ratios are drawn and kept at their first start.
    const QImage page = LoginBackground::draw(WindowShell::loggedOutStartSize, 1.0);
    if (page.isNull() || !PixelCache::write(QFile::decodeName(argv[1]), page, PixelCache::carriedBy())) {
        std::fprintf(stderr, "%s: cannot draw the login background into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
