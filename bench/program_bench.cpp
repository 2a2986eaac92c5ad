// Starts the real program as a user would (a copy of the executable in a folder of its own, with
// a runtime folder of its own) on an empty folder and on folders whose `study` holds a fresh copy
// of a card file, the kinds of start taking turns, and reports for each the median over several
// runs of:
//   - the time from start until the process goes idle (no CPU time used for 0.3 s), taken at
//     the last moment it used any;
//   - its peak resident memory (VmHWM);
//   - its memory once idle, as a system monitor shows it: the resident set (Rss of
//     /proc/PID/smaps_rollup, sampled until it has not changed for several samples), the
//     anonymous memory in it (Anonymous) and the part of that in huge pages (AnonHugePages), and
//     the file-backed part (RssFile of /proc/PID/status);
//   - the time from SIGTERM until it has ended (it saves its lists on the way out).
//
//   lexorin_program_bench [--platform=NAME] EXECUTABLE RUNS CARD_FILE...
//
// The platform is Qt's (QT_QPA_PLATFORM): offscreen unless told, xcb on a display (under
// xvfb-run, as bench/run_program_bench.sh starts it).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kIdle = std::chrono::milliseconds(300);
constexpr auto kSampleEvery = std::chrono::milliseconds(2);
// The memory once idle: sampled this often until this many samples in a row agree, or the
// deadline has passed (then the last sample counts, and the run says so).
constexpr auto kMemorySampleEvery = std::chrono::milliseconds(100);
constexpr int kStableSamples = 5;
constexpr auto kMemoryDeadline = std::chrono::seconds(30);

// CPU time used so far by all threads of the process, in nanoseconds.
long long cpuNanoseconds(pid_t pid) {
    long long total = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        long long onCpu = 0;
        if (stat >> onCpu)
            total += onCpu;
    }
    return total;
}

// A line of /proc/PID/status as kilobytes, or 0.
double statusKiB(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1));
    }
    return 0;
}

// Lines of /proc/PID/smaps_rollup as kilobytes.
struct Rollup {
    double rss = 0;
    double anonymous = 0;
    double anonHuge = 0;

    bool operator==(const Rollup&) const = default;
};

Rollup rollup(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Rollup r;
    std::string line;
    // The first line names the range; the others are "Key:   value kB".
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        if (!(fields >> key >> value))
            continue;
        if (key == "Rss:")
            r.rss = value;
        else if (key == "Anonymous:")
            r.anonymous = value;
        else if (key == "AnonHugePages:")
            r.anonHuge = value;
    }
    return r;
}

fs::path temporaryFolder(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

struct Run {
    double idleMs = 0;
    double peakMB = 0;
    // Once idle.
    double rssMB = 0;
    double anonymousMB = 0;
    double anonHugeMB = 0;
    double rssFileMB = 0;
    double closeMs = 0;
};

double megabytes(double kib) {
    return kib * 1024 / 1e6;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

Run runOnce(const fs::path& executable, const std::string& platform, const fs::path* study) {
    const fs::path folder = temporaryFolder("lexorin-program");
    const fs::path runtime = temporaryFolder("lexorin-runtime");
    const fs::path exe = folder / "lexorin";
    fs::copy_file(executable, exe);
    // A fresh copy in a fresh folder: no run meets a file that an earlier run wrote.
    if (study != nullptr)
        fs::copy_file(*study, folder / "study");

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=" + platform);
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string exeText = exe.string();
    char* const args[] = {exeText.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, exeText.c_str(), &actions, nullptr, args, envp.data()) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);

    Run run;
    long long lastCpu = -1;
    Clock::time_point lastBusy = start;
    for (;;) {
        const long long cpu = cpuNanoseconds(pid);
        const Clock::time_point now = Clock::now();
        if (cpu != lastCpu) {
            lastCpu = cpu;
            lastBusy = now;
        } else if (now - lastBusy >= kIdle) {
            break;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::cerr << "the program ended by itself\n";
            std::exit(1);
        }
        ::usleep(static_cast<useconds_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(kSampleEvery).count()));
    }
    run.idleMs = msBetween(start, lastBusy);
    run.peakMB = megabytes(statusKiB(pid, "VmHWM"));

    // Idle by its CPU time, the memory may still settle (a thread ending, the allocator giving
    // memory back): polled until it has stopped changing.
    Rollup memory = rollup(pid);
    const Clock::time_point memoryDeadline = Clock::now() + kMemoryDeadline;
    for (int same = 1; same < kStableSamples;) {
        if (Clock::now() > memoryDeadline) {
            std::cerr << "the memory did not settle; its last figures are taken\n";
            break;
        }
        ::usleep(static_cast<useconds_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(kMemorySampleEvery).count()));
        const Rollup now = rollup(pid);
        same = now == memory ? same + 1 : 1;
        memory = now;
    }
    run.rssMB = megabytes(memory.rss);
    run.anonymousMB = megabytes(memory.anonymous);
    run.anonHugeMB = megabytes(memory.anonHuge);
    run.rssFileMB = megabytes(statusKiB(pid, "RssFile"));

    const Clock::time_point term = Clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.closeMs = msBetween(term, Clock::now());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::cerr << "the program did not end normally\n";

    fs::remove_all(folder);
    fs::remove_all(runtime);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Runs {
    std::vector<Run> runs;

    void add(const Run& r) { runs.push_back(r); }
    double medianOf(double Run::*field) const {
        std::vector<double> values;
        for (const Run& r : runs)
            values.push_back(r.*field);
        return median(values);
    }
};

void print(const std::string& name, int i, const Run& r) {
    std::printf("  %-10s run %d: idle after %7.1f ms, peak %6.1f MB, idle RSS %6.1f MB (anonymous "
                "%6.1f, in huge pages %6.1f, file %5.1f), closed in %6.1f ms\n",
                name.c_str(), i + 1, r.idleMs, r.peakMB, r.rssMB, r.anonymousMB, r.anonHugeMB,
                r.rssFileMB, r.closeMs);
}

struct Figure {
    const char* name;
    double Run::*field;
};

constexpr Figure kFigures[] = {
    {"start to idle (ms)", &Run::idleMs},
    {"peak memory (MB)", &Run::peakMB},
    {"idle RSS (MB)", &Run::rssMB},
    {"idle Anonymous (MB)", &Run::anonymousMB},
    {"idle AnonHugePages (MB)", &Run::anonHugeMB},
    {"idle RssFile (MB)", &Run::rssFileMB},
    {"close after SIGTERM (ms)", &Run::closeMs},
};

} // namespace

int main(int argc, char** argv) {
    std::string platform = "offscreen";
    int first = 1;
    if (argc > 1 && std::string(argv[1]).rfind("--platform=", 0) == 0) {
        platform = std::string(argv[1]).substr(11);
        first = 2;
    }
    if (argc - first < 3) {
        std::cerr
            << "usage: lexorin_program_bench [--platform=NAME] EXECUTABLE RUNS CARD_FILE...\n";
        return 2;
    }
    const fs::path executable = fs::absolute(argv[first]);
    const int runs = std::max(1, std::atoi(argv[first + 1]));
    std::vector<fs::path> cards;
    for (int i = first + 2; i < argc; ++i)
        cards.push_back(fs::absolute(argv[i]));

    // The empty start and the card starts take turns, so that all meet the same load of a
    // shared machine; each card start gets its own fresh copy of its card file, as a user's
    // would be.
    Runs emptyRuns;
    std::vector<Runs> studyRuns(cards.size());
    for (int i = 0; i < runs; ++i) {
        const Run e = runOnce(executable, platform, nullptr);
        print("empty", i, e);
        emptyRuns.add(e);
        for (std::size_t c = 0; c < cards.size(); ++c) {
            const Run s = runOnce(executable, platform, &cards[c]);
            print(cards[c].filename().string(), i, s);
            studyRuns[c].add(s);
        }
    }
    std::printf("\nmedians of %d runs (%s)\n", runs, platform.c_str());
    for (std::size_t c = 0; c < cards.size(); ++c) {
        std::printf("\n%s: %ju bytes\n", cards[c].filename().string().c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(cards[c])));
        std::printf("  %-26s %10s %10s %11s\n", "", "empty", "study", "difference");
        for (const Figure& f : kFigures) {
            const double empty = emptyRuns.medianOf(f.field);
            const double study = studyRuns[c].medianOf(f.field);
            std::printf("  %-26s %10.1f %10.1f %+11.1f\n", f.name, empty, study, study - empty);
        }
    }
    return 0;
}
