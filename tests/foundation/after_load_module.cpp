// A console module with a step after its load (tst_launcher): the step waits until the console runs,
// so a launcher that waited for the step before running the console would never run it.
#include "console_entry.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> ran{false};

int run()
{
    ran = true;
    std::fprintf(stderr, "console ran\n");
    return 3;
}

} // namespace

extern "C" __attribute__((visibility("default"))) ZorvekConsoleRun zorvek_console_entry()
{
    return &run;
}

extern "C" __attribute__((visibility("default"))) void zorvek_console_after_load()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ran && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::fprintf(stderr, ran ? "after load: the console ran first\n" : "after load: the console never ran\n");
}
