#pragma once
// The console program's start-up tricks, at the moments the shell names (app/start_tricks.h); the
// module installs them as it loads (console_module.cpp). Each can be left out by name
// (start_switches.h).

#include "app/start_tricks.h"

class TunedStart : public StartTricks
{
public:
    static TunedStart &instance();

    // Before the application object exists, on the thread that loads the console: the font
    // configuration is expected from now on, then loaded there, beside the application's making.
    void expectFontConfiguration();
    void loadFontConfiguration();
    // Once the application exists: which of the console's families are installed is found on a
    // worker, beside whatever follows up to the first text, and kept with AppFonts' answers.
    void startFindingFamilies();
    // families kept to those installed, as AppFonts::installed keeps them. Asking fills Qt's font
    // database, the largest step before the first text; QFontDatabase::hasFamily would resolve every
    // name with the configuration's substitutions after that, where the console's own names were
    // resolved beside the making of the application. Any thread.
    static QStringList findInstalled(const QStringList &families);

    void beforeFirstPage(const QSize &windowSize, bool loginFirst) override;
    void beforeFirstShow(QWidget *window) override;
    void afterFirstFrame() override;
    void finish() override;
};
