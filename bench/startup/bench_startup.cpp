// Start-up, from launch to the first paint, against a bare frameless window measured the same way.
//
//   bench_startup [--rounds N] [--callgrind] [--raw FILE] [FLOOR PROGRAM...]
//
// Without programs: start_to_bare_window (the floor), then start_to_login (the zorvek program's start)
// and the same started plain (ZORVEK_START_LEAVE_OUT=all), beside this program. Each program after
// the floor is measured in two cases: a later start, whose configuration and cache
// folders are kept from round to round as a user's are (filled by a start before the first round,
// which runs on for two seconds after its first paint so that what it writes then is written in
// full), and a first start, with both folders new and empty each round. No token is ever stored, so
// the login page is the first page. Each round runs the floor and every case once, each in a fresh
// process, in an order shuffled anew each round, and pairs each case with that round's floor. What
// ran just before a start changes its wall time: in an order that only turned round by round, each
// case always followed the same one, and two builds of the same source measured up to 0.05 times
// the floor apart depending on which was listed first. A
// program reports when its first paint has finished (first_paint.h) and ends there, so teardown is
// not counted.
//
// A program may be given as NAME=VALUE@PROGRAM: it then starts with that variable set, for example
// ZORVEK_START_LEAVE_OUT=store@start_to_login, the console without one of its start-up tricks.
//
// Wall: launch to the report. Main-thread CPU and process CPU: as the program reports them at its
// first paint. Each is given as the median of the paired ratios with their spread and a 95 % interval
// of the median; goal: wall at most 1.25 times the floor. Each program after the first is also
// compared with the first in the same rounds and case: the median of the paired differences of the
// wall ratios, with its 95 % interval (an interval that holds 0 tells no difference). --raw writes
// every sample, one line a start.
//
// --callgrind: runs each program under callgrind with its threads kept apart and gives the main
// thread's instructions to the first paint (goal: at most 2.6 times the floor's) and the whole
// process's. Needs valgrind; one round is enough, the counts repeat.
//
// Needs a display: run it under xvfb-run -a -s "-screen 0 1600x1000x24". It stays connected to the
// display for the whole run: an X server left without clients resets itself (Xvfb compiles its
// keymap again, with xkbcomp in a process of its own), and the next program's first requests wait
// about 70 ms for that. A user's display outlives any one program, so neither program may pay it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

struct Sample
{
    double wall = 0;          // seconds, launch to the report
    double mainThreadCpu = 0; // seconds
    double processCpu = 0;    // seconds
    double mainThreadIr = 0;  // instructions (callgrind only)
    double processIr = 0;
    bool ok = false;
};

// A program and the folders it starts with.
struct Case
{
    std::string program;
    std::string variable; // NAME=VALUE set for the program, or empty
    std::string keptHome; // empty: new configuration and cache folders each start
    std::string label;
};

struct Options
{
    int rounds = 21;
    bool callgrind = false;
    std::string raw;
    std::vector<std::string> programs; // the floor first, each as given
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A 95 % interval of the median, free of any assumption about the distribution: the values at the
// ranks n/2 -+ 1.96 sqrt(n)/2 of the sorted values.
std::pair<double, double> medianInterval(std::vector<double> values)
{
    if (values.empty())
        return {0, 0};
    std::sort(values.begin(), values.end());
    const double n = double(values.size());
    const double half = 1.96 * std::sqrt(n) / 2;
    const auto rank = [&](double r) { return values[size_t(std::clamp(r, 0.0, n - 1))]; };
    return {rank(std::floor(n / 2 - half)), rank(std::ceil(n / 2 + half) - 1)};
}

// The program and the variable of an argument NAME=VALUE@PROGRAM, or the argument alone.
std::pair<std::string, std::string> programAndVariable(const std::string &argument)
{
    const size_t at = argument.rfind('@');
    if (at == std::string::npos || argument.find('=') > at)
        return {argument, {}};
    return {argument.substr(at + 1), argument.substr(0, at)};
}

std::string tempDir(const char *stem)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// "summary:" or "totals:" of a callgrind output file: its instructions.
double callgrindTotal(const fs::path &file)
{
    std::ifstream in(file);
    std::string line;
    double total = 0;
    while (std::getline(in, line)) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    }
    return total;
}

// The files in each kept cache folder.
std::vector<size_t> keptFiles(const std::vector<std::string> &homes)
{
    std::vector<size_t> counts;
    for (const std::string &home : homes) {
        size_t files = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator it(home + "/cache", error), end; !error && it != end; it.increment(error))
            files += it->is_regular_file() ? 1 : 0;
        counts.push_back(files);
    }
    return counts;
}

// stayMs: how long the program runs on after its report (first_paint.h); only the start that fills
// a later start's folders stays, and its sample is not counted.
Sample runOnce(const Case &run, bool callgrind, int stayMs = 0)
{
    Sample sample;
    const std::string &program = run.program;
    const std::string home = run.keptHome.empty() ? tempDir("zorvek-bench-home") : run.keptHome;
    const std::string output = callgrind ? tempDir("zorvek-bench-callgrind") : std::string();

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0)
            env.emplace_back(*e);
    }
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_CACHE_HOME=" + home + "/cache");
    if (stayMs > 0)
        env.push_back("BENCH_STARTUP_STAY_MS=" + std::to_string(stayMs));
    if (!run.variable.empty())
        env.push_back(run.variable);
    std::vector<std::string> args;
    if (callgrind) {
        args = {"valgrind", "--tool=callgrind", "--separate-threads=yes", "--dump-instr=no",
                "--callgrind-out-file=" + output + "/out"};
    }
    args.push_back(program);

    std::vector<char *> argv, envp;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0); // the programs' own notes

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", argv[0], std::strerror(spawned));
        std::exit(1);
    }

    // Everything up to the report line; the program ends right after it.
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        if (text.find("first-paint ") != std::string::npos && text.back() == '\n')
            break;
    }
    const auto painted = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    const size_t at = text.find("first-paint ");
    if (at != std::string::npos) {
        std::istringstream line(text.substr(at + 12));
        long long threadNs = 0, processNs = 0;
        line >> threadNs >> processNs;
        sample.wall = std::chrono::duration<double>(painted - start).count();
        sample.mainThreadCpu = double(threadNs) * 1e-9;
        sample.processCpu = double(processNs) * 1e-9;
        sample.ok = true;
    }
    if (callgrind) {
        for (const auto &entry : fs::directory_iterator(output)) {
            const std::string name = entry.path().filename().string();
            const double total = callgrindTotal(entry.path());
            sample.processIr += total;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, "-01") == 0)
                sample.mainThreadIr = total;
        }
        fs::remove_all(output);
    }
    if (run.keptHome.empty())
        fs::remove_all(home);
    if (!sample.ok)
        std::fprintf(stderr, "bench_startup: %s ended without reporting its first paint\n", program.c_str());
    return sample;
}

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--callgrind") {
            options.callgrind = true;
        } else if (arg == "--raw" && i + 1 < argc) {
            options.raw = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: %s [--rounds N] [--callgrind] [--raw FILE] [FLOOR PROGRAM...]\n", argv[0]);
            std::exit(2);
        } else {
            const auto [program, variable] = programAndVariable(arg);
            options.programs.push_back((variable.empty() ? "" : variable + "@") + fs::absolute(program).string());
        }
    }
    if (options.programs.empty()) {
        const fs::path here = fs::canonical("/proc/self/exe").parent_path();
        const std::string login = (here / "start_to_login").string();
        options.programs = {(here / "start_to_bare_window").string(), login, "ZORVEK_START_LEAVE_OUT=all@" + login};
    }
    if (options.programs.size() < 2) {
        std::fprintf(stderr, "bench_startup: give the floor and at least one program\n");
        std::exit(2);
    }
    return options;
}

void printRatio(const char *what, const std::vector<double> &ratios)
{
    if (ratios.empty())
        return;
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    const auto [from, to] = medianInterval(ratios);
    std::printf("    %-16s %.3fx  (95%% %.3f..%.3f; min %.3f, max %.3f)\n", what, median(ratios), from, to, *low,
                *high);
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_startup: needs a display (xvfb-run)\n");
        return 2;
    }
    xcb_connection_t *const display = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display)) {
        std::fprintf(stderr, "bench_startup: cannot connect to the display %s\n", std::getenv("DISPLAY"));
        xcb_disconnect(display);
        return 2;
    }
    const auto [floorProgram, floorVariable] = programAndVariable(options.programs[0]);
    std::vector<Case> cases = {{floorProgram, floorVariable, {}, "floor"}};
    std::vector<std::string> keptHomes;
    for (size_t p = 1; p < options.programs.size(); ++p) {
        const auto [program, variable] = programAndVariable(options.programs[p]);
        keptHomes.push_back(tempDir("zorvek-bench-kept"));
        cases.push_back({program, variable, keptHomes.back(), "later start"});
        cases.push_back({program, variable, {}, "first start"});
    }
    const size_t count = cases.size();
    std::vector<std::vector<Sample>> samples(count);

    // Warms the file cache and the display server; the later starts' first start fills their folders,
    // and stays until what it writes after its first paint is written.
    for (const Case &c : cases)
        runOnce(c, false, c.keptHome.empty() ? 0 : 2000);
    const std::vector<size_t> keptAtStart = keptFiles(keptHomes);
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    const unsigned seed = std::random_device{}();
    std::mt19937 shuffler(seed);
    for (int round = 0; round < options.rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t i : order)
            samples[i].push_back(runOnce(cases[i], options.callgrind));
    }
    // What the later starts found kept (a program that keeps nothing leaves the cache folder empty),
    // and whether they added to it: a later start that found nothing it could use writes again, and
    // ends before it has written.
    const std::vector<size_t> keptAtEnd = keptFiles(keptHomes);
    for (size_t h = 0; h < keptHomes.size(); ++h) {
        std::printf("kept cache folder %s: %zu files after the first start, %zu after the rounds\n",
                    keptHomes[h].c_str(), keptAtStart[h], keptAtEnd[h]);
        fs::remove_all(keptHomes[h]);
    }

    if (!options.raw.empty()) {
        std::ofstream raw(options.raw);
        raw << "case\tprogram\tvariable\tround\twall_ms\tthread_cpu_ms\tprocess_cpu_ms\tthread_ir\tprocess_ir\n";
        for (size_t i = 0; i < count; ++i) {
            for (size_t r = 0; r < samples[i].size(); ++r) {
                const Sample &s = samples[i][r];
                raw << cases[i].label << '\t' << cases[i].program << '\t' << cases[i].variable << '\t' << r << '\t'
                    << (s.ok ? s.wall * 1e3 : -1) << '\t' << s.mainThreadCpu * 1e3 << '\t' << s.processCpu * 1e3 << '\t'
                    << s.mainThreadIr << '\t' << s.processIr << '\n';
            }
        }
    }

    std::printf("%d rounds, cases interleaved in an order shuffled each round (seed %u); each against the floor %s\n",
                options.rounds, seed, options.programs[0].c_str());
    for (size_t i = 0; i < count; ++i) {
        std::vector<double> wall, thread, process, ir, processIr;
        for (const Sample &s : samples[i]) {
            if (!s.ok)
                continue;
            wall.push_back(s.wall * 1e3);
            thread.push_back(s.mainThreadCpu * 1e3);
            process.push_back(s.processCpu * 1e3);
            ir.push_back(s.mainThreadIr * 1e-6);
            processIr.push_back(s.processIr * 1e-6);
        }
        std::printf("%s%s%s (%s)\n", cases[i].variable.c_str(), cases[i].variable.empty() ? "" : " ",
                    cases[i].program.c_str(), cases[i].label.c_str());
        // Under callgrind only the instruction counts mean anything.
        if (options.callgrind)
            std::printf("    main thread %.2f M Ir, whole process %.2f M Ir\n", median(ir), median(processIr));
        else
            std::printf("    medians: wall %.1f ms, main-thread CPU %.1f ms, process CPU %.1f ms\n", median(wall),
                        median(thread), median(process));
        if (i == 0)
            continue;
        std::vector<double> wallRatio, threadRatio, processRatio, irRatio;
        for (size_t r = 0; r < samples[i].size(); ++r) {
            const Sample &a = samples[i][r];
            const Sample &floor = samples[0][r];
            if (!a.ok || !floor.ok)
                continue;
            wallRatio.push_back(a.wall / floor.wall);
            threadRatio.push_back(a.mainThreadCpu / floor.mainThreadCpu);
            processRatio.push_back(a.processCpu / floor.processCpu);
            if (options.callgrind && floor.mainThreadIr > 0)
                irRatio.push_back(a.mainThreadIr / floor.mainThreadIr);
        }
        std::printf("  against the floor, median of paired ratios:\n");
        if (options.callgrind) {
            printRatio("main-thread Ir", irRatio);
        } else {
            printRatio("wall", wallRatio);
            printRatio("main-thread CPU", threadRatio);
            printRatio("process CPU", processRatio);
        }
        // The same case of the first program, in the same rounds: cases 1 and 2.
        const size_t first = 1 + (i - 1) % 2;
        if (i <= 2 || options.callgrind)
            continue;
        std::vector<double> difference;
        for (size_t r = 0; r < samples[i].size(); ++r) {
            const Sample &a = samples[i][r];
            const Sample &b = samples[first][r];
            const Sample &floor = samples[0][r];
            if (a.ok && b.ok && floor.ok)
                difference.push_back((a.wall - b.wall) / floor.wall);
        }
        const auto [from, to] = medianInterval(difference);
        std::printf("  against the first program's %s, wall ratio: %+.3f  (95%% %+.3f..%+.3f)\n",
                    cases[first].label.c_str(), median(difference), from, to);
    }
    std::printf("goals: wall at most 1.25x, main-thread Ir at most 2.6x the floor's\n");
    xcb_disconnect(display);
    return 0;
}
