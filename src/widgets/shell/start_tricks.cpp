/*
 * Holds the installed StartTricks in a file-level pointer that falls back to a do-nothing
 * instance, so current() never returns null.
 */
#include "shell/start_tricks.h"

namespace {

StartTricks plainStart;
StartTricks *installed = &plainStart;

} // namespace

StartTricks &StartTricks::current()
{
    return *installed;
}

void StartTricks::install(StartTricks *tricks)
{
    installed = tricks ? tricks : &plainStart;
}

void StartTricks::beforeFirstPage(const QSize &, bool) {}

void StartTricks::beforeFirstShow(QWidget *) {}

void StartTricks::finish() {}
