// Draws, while the console is built, the pictures it carries among its resources
// (carried_pictures.h): the login page's background at the window's first size, which a first
// start would otherwise draw beside building its page.
//
//   zorvek_draw_carried OUTPUT

#include "carried_pictures.h"
#include "pages/login_background.h"
#include "shell/window_shell.h"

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
    // At the ratio of an ordinary screen; other sizes and ratios are drawn at start.
    const QImage page = LoginBackground::draw(WindowShell::loggedOutStartSize, 1.0);
    if (page.isNull() || !CarriedPictures::write(QFile::decodeName(argv[1]), page)) {
        std::fprintf(stderr, "%s: cannot draw the login background into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
