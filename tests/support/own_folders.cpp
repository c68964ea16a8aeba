// Every test program writes only in a folder of its own: HOME, the XDG folders (config, data, cache,
// state, runtime) and TMPDIR lie in ZORVEK_TEST_FOLDER, and so does what the programs it starts write.
// CTest gives each test that folder and removes it (tests/own_folders.sh); a program started alone
// makes one in the temporary folder and removes it when it ends, however it ends: a normal end
// removes it at exit, and a process of its own waits beside the program for the end that no exit
// handler sees (Ctrl-C, SIGTERM, a crash, SIGKILL). Given ZORVEK_TEST_FOLDER=dir, a program started
// alone uses dir and keeps it.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
// the program is gone, by any means, and removes the folder. It leaves the program's session, so
// that Ctrl-C and a hang-up reach only the program, and the program's output, so that a pipe the
// output goes into ends with the program.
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
    const pid_t watcher = ::fork();
    if (watcher != 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        // The program: the writing end stays open until it ends; the programs it starts do not get it.
        ::close(ends[0]);
        if (watcher < 0)
            ::close(ends[1]);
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
    char nothing;
    while (::read(ends[0], &nothing, 1) < 0 && errno == EINTR) {
    }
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
#endif
