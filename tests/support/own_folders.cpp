// Every test program writes only in a folder of its own: HOME, the XDG folders (config, data, cache,
// state, runtime) and TMPDIR lie in ZORVEK_TEST_FOLDER, and so does what the programs it starts write.
// CTest gives each test that folder and removes it (tests/own_folders.sh); a program started alone
// makes one in the temporary folder and removes it when it ends, however it ends: a normal end
// removes it at exit, and a process of its own waits beside the program for the end that no exit
// handler sees (Ctrl-C, SIGTERM, a crash, SIGKILL), and then ends what the program started and left
// running (endWithTheProgram). Given ZORVEK_TEST_FOLDER=dir, a program started alone uses dir and keeps
// it.
#include "own_folders.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The program's end of the pipe to its folder's watcher, where there is one: the programs it starts
// that are to end with it are written there, each as its pid, and a negative pid when it has ended.
int &recordsEnd()
{
    static int end = -1;
    return end;
}

// Safe in a process just forked from one with threads: only system calls.
void record(pid_t pid)
{
    // Were the watcher gone (killed), the write would raise SIGPIPE, which ends a program: the signal is
    // held back meanwhile and taken if it came, and the record is lost instead.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    // Smaller than PIPE_BUF, so written whole: the records of the program and of the processes it
    // starts never interleave.
    ssize_t written;
    while ((written = ::write(recordsEnd(), &pid, sizeof pid)) < 0 && errno == EINTR) {
    }
    if (written < 0 && errno == EPIPE && !sigismember(&before, SIGPIPE)) {
        const timespec now{0, 0};
        ::sigtimedwait(&pipeSignal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// One record from the program; false once the program and every process that held its end are gone.
bool readRecord(int from, pid_t &pid)
{
    auto *bytes = reinterpret_cast<char *>(&pid);
    std::size_t got = 0;
    while (got < sizeof pid) {
        const ssize_t read = ::read(from, bytes + got, sizeof pid - got);
        if (read > 0)
            got += std::size_t(read);
        else if (read == 0 || errno != EINTR)
            return false;
    }
    return true;
}

// Those of the processes that still run in the program's process group. A process that left it is not
// the program's to end, and a pid whose process has ended may by now be another program's.
std::vector<pid_t> stillRunning(const std::vector<pid_t> &started, pid_t group)
{
    std::vector<pid_t> running;
    std::copy_if(started.begin(), started.end(), std::back_inserter(running),
                 [group](pid_t pid) { return ::getpgid(pid) == group; });
    return running;
}

// Sends the signal to the processes, then waits until they are gone, for at most `limitMs`. An ended
// process stays until the system's first process, its parent now, collects it; some do that late.
std::vector<pid_t> endAndWait(const std::vector<pid_t> &started, pid_t group, int signal, int limitMs)
{
    for (const pid_t pid : stillRunning(started, group))
        ::kill(pid, signal);
    constexpr int stepMs = 20;
    std::vector<pid_t> running = stillRunning(started, group);
    for (int waited = 0; !running.empty() && waited < limitMs; waited += stepMs) {
        const timespec step{0, stepMs * 1'000'000L};
        ::nanosleep(&step, nullptr);
        running = stillRunning(running, group);
    }
    return running;
}

// Ends what the program started and left running: asked to end first, as an X server needs to be to
// remove its socket in the system temporary folder, then killed.
void endStarted(const std::vector<pid_t> &started, pid_t group)
{
    constexpr int askedLimitMs = 10000;
    constexpr int killedLimitMs = 5000;
    const std::vector<pid_t> left = endAndWait(started, group, SIGTERM, askedLimitMs);
    endAndWait(left, group, SIGKILL, killedLimitMs);
}

std::string &madeFolder()
{
    static std::string folder;
    return folder;
}

void removeMadeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(madeFolder(), ignored);
}

// Removes the folder once the program has ended, however it ends. QtTest ends a program on Ctrl-C or
// SIGTERM by raising the signal again, past every exit handler, and a remove is not safe inside a
// signal handler; so a process of its own, forked now while the program has no threads, holds the
// reading end of a pipe whose writing end only the program holds: it reads the end of the pipe once
// the program is gone, by any means, ends what the program started and left running, and removes the
// folder. It leaves the program's session, so that Ctrl-C and a hang-up reach only the program, and
// the program's output, so that a pipe the output goes into ends with the program.
//
// A process to end with the program writes its own record into the pipe before it runs its program
// (endWithTheProgram); it holds the pipe's writing end, as the program does, until its program runs.
// So a program killed while it starts one cannot end the pipe, and the watcher's list, before that
// record. Only what the program recorded is ended: its process group may hold more (the other programs
// of a shell pipeline, such as a tee its output goes to).
void removeWhenEnded(const std::string &folder)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return; // then only a normal end removes it
    // Until the watcher has left the program's session, a Ctrl-C to the program's process group
    // reaches it too: the signals that end a program are held back across the fork, and the watcher
    // ignores them before it takes them again, so that one sent meanwhile is dropped, not obeyed.
    constexpr int endingSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : endingSignals)
        sigaddset(&ending, signal);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    const pid_t group = ::getpgrp();
    const pid_t watcher = ::fork();
    if (watcher != 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        // The program: the writing end stays open until it ends; the programs it starts do not get it.
        ::close(ends[0]);
        if (watcher < 0)
            ::close(ends[1]);
        else
            recordsEnd() = ends[1];
        return;
    }
    for (const int signal : endingSignals)
        ::signal(signal, SIG_IGN);
    ::setsid();
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(ends[1]);
    if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
        for (int stream = 0; stream <= 2; ++stream)
            ::dup2(null, stream);
    }
    std::vector<pid_t> started;
    for (pid_t pid; readRecord(ends[0], pid);) {
        if (pid > 0)
            started.push_back(pid);
        else
            started.erase(std::remove(started.begin(), started.end(), -pid), started.end());
    }
    endStarted(started, group);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ::_exit(0);
}

void ownFolders()
{
    std::string folder = qEnvironmentVariable("ZORVEK_TEST_FOLDER").toStdString();
    if (folder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorvek-test.XXXXXX";
        if (!::mkdtemp(name.data()))
            qFatal("cannot make a temporary folder for the test in %s", tmp && *tmp ? tmp : "/tmp");
        folder = name;
        madeFolder() = folder;
        std::atexit(removeMadeFolder);
        removeWhenEnded(folder);
        qputenv("ZORVEK_TEST_FOLDER", QByteArray::fromStdString(folder));
    }
    const struct
    {
        const char *variable;
        const char *name;
    } places[] = {{"HOME", "home"},
                  {"TMPDIR", "tmp"},
                  {"XDG_CONFIG_HOME", "config"},
                  {"XDG_DATA_HOME", "data"},
                  {"XDG_CACHE_HOME", "cache"},
                  {"XDG_STATE_HOME", "state"},
                  {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto &place : places) {
        const std::string path = folder + '/' + place.name;
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        qputenv(place.variable, QByteArray::fromStdString(path));
    }
    ::chmod((folder + "/runtime").c_str(), 0700);
}

} // namespace

// Before main(), before anything reads the variables.
Q_CONSTRUCTOR_FUNCTION(ownFolders)

void endWithTheProgram(QProcess &process)
{
    if (recordsEnd() < 0)
        return; // no watcher: under CTest, or in a folder given
    // In the started process, before its program runs.
    process.setChildProcessModifier([previous = process.childProcessModifier()] {
        if (previous)
            previous();
        record(::getpid());
    });
    QObject::connect(&process, &QProcess::started, &process, [&process] {
        const pid_t pid = pid_t(process.processId());
        QObject::connect(
            &process, &QProcess::finished, &process, [pid] { record(-pid); }, Qt::SingleShotConnection);
    });
}

#else

void endWithTheProgram(QProcess &) {}

#endif
