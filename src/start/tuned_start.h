#pragma once
// The console program's start-up tricks: one moment before the application object, which the start
// calls (console_start.h), and the moments the shell names (shell/start_tricks.h). Each can be left
// out by name (start_switches.h).

#include "shell/start_tricks.h"

#include <QStringList>

#include <thread>
#include <vector>

class TunedStart : public StartTricks
{
public:
    static TunedStart &instance();

    // Before the application object exists: starts what runs beside its making, each on a thread of
    // its own (the session bus, the font configuration). The threads end with the returned value.
    [[nodiscard]] static std::vector<std::jthread> beforeApplication(int argc, char *argv[]);
    // Once the application exists: says once in the log which tricks the run leaves out, installs the
    // tricks, unless all are left out, and starts finding which of the console's families are
    // installed, on a worker, for the first text.
    static void install();
    // families kept to those installed, by AppFonts::keepInstalled's rule. Asking fills Qt's font
    // database, the largest step before the first text; QFontDatabase::hasFamily would resolve every
    // name with the configuration's substitutions after that, where the console's own names were
    // resolved beside the making of the application. Any thread.
    static QStringList findInstalled(const QStringList &families);

    void beforeFirstPage(const QSize &windowSize, bool loginFirst) override;
    void beforeFirstShow(QWidget *window) override;
    void finish() override;
};
