// Every test program writes only in a folder of its own: HOME, the XDG folders (config, data, cache,
// state, runtime) and TMPDIR lie in ZORVEK_TEST_FOLDER, and so does what the programs it starts write.
// CTest gives each test that folder and removes it (tests/own_folders.sh); a program started alone
// makes one in the temporary folder and removes it when it ends. Given ZORVEK_TEST_FOLDER=dir, a
// program started alone uses dir and keeps it, with the pictures some suites save for a look in
// dir/tmp.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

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
