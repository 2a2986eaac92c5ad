// Starts the real program as a user would (a copy of the executable in a folder of its own, run
// offscreen with a runtime folder of its own) on an empty folder and on a folder whose `study`
// holds a fresh copy of a card file, the two kinds of start taking turns, and reports for each
// the median over several runs of:
//   - the time from start until the process goes idle (no CPU time used for 0.3 s), taken at
//     the last moment it used any;
//   - its peak resident memory (VmHWM);
//   - the time from SIGTERM until it has ended (it saves its lists on the way out).
//
//   lexorin_program_bench EXECUTABLE CARD_FILE [RUNS]

#include <algorithm>
#include <chrono>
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
    double closeMs = 0;
};

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

Run runOnce(const fs::path& executable, const fs::path* study) {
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
    env.push_back("QT_QPA_PLATFORM=offscreen");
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
    run.peakMB = statusKiB(pid, "VmHWM") * 1024 / 1e6;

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
    std::vector<double> idle, peak, close;

    void add(const Run& r) {
        idle.push_back(r.idleMs);
        peak.push_back(r.peakMB);
        close.push_back(r.closeMs);
    }
    Run medians() const { return {median(idle), median(peak), median(close)}; }
};

void print(const char* name, int i, const Run& r) {
    std::printf("  %-6s run %d: idle after %7.1f ms, peak %6.1f MB, closed in %6.1f ms\n", name,
                i + 1, r.idleMs, r.peakMB, r.closeMs);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: lexorin_program_bench EXECUTABLE CARD_FILE [RUNS]\n";
        return 2;
    }
    const fs::path executable = fs::absolute(argv[1]);
    const fs::path cards = fs::absolute(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    // Empty and card starts take turns, so that both meet the same load of a shared machine;
    // each card start gets its own fresh copy of the card file, as a user's would be.
    Runs emptyRuns;
    Runs studyRuns;
    for (int i = 0; i < runs; ++i) {
        const Run e = runOnce(executable, nullptr);
        print("empty", i, e);
        emptyRuns.add(e);
        const Run s = runOnce(executable, &cards);
        print("study", i, s);
        studyRuns.add(s);
    }
    const Run empty = emptyRuns.medians();
    const Run study = studyRuns.medians();
    std::printf("\nmedians of %d runs      %12s %12s %12s\n", runs, "empty", "study", "difference");
    std::printf("start to idle (ms)      %12.1f %12.1f %+12.1f\n", empty.idleMs, study.idleMs,
                study.idleMs - empty.idleMs);
    std::printf("peak memory (MB)        %12.1f %12.1f %+12.1f\n", empty.peakMB, study.peakMB,
                study.peakMB - empty.peakMB);
    std::printf("close after SIGTERM (ms)%12.1f %12.1f %+12.1f\n", empty.closeMs, study.closeMs,
                study.closeMs - empty.closeMs);
    return 0;
}
