// Runs the probes side by side and prints one table: start-up against a bare Qt window, peak
// memory, screen changes, memory growth, and the version check's bounds.
//   bench [--quick]                    (under a display; scripts/bench starts one)
//   bench --windows FOLDER [--quick]   the Windows build's start-up probes in FOLDER under
//                                      Wine (the prefix in WINEPREFIX), against its bare window
#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The parent's environment, which run() copies into each child's before adding its own entries.
extern char** environ;

namespace {

using lz::test::LocalHttpServer;
using Clock = std::chrono::steady_clock;

// One timed run of a child process; run() fills it, and a zero ms means no output arrived.
struct Run {
    // Taken when the first chunk of output is read, which may come before a whole line.
    double ms = 0;       // until the child's line arrived
    // From wait4's ru_maxrss; for a Wine child this is Wine's own process, not the Windows
    // program.
    long peakKiB = 0;    // its maximum resident set
    std::string output;  // what it printed
};

// How long a run's output is read.
enum class Until {
    // Read until the child and every process holding its output have closed it, or until the
    // time-out.
    OutputEnds,
    // The first line: under Wine, the desktop process a probe's first window starts inherits
    // the probe's output and holds it open after the probe has ended.
    FirstLine,
};

// Starts a program with extra environment, reads its output, and times it.
std::optional<Run> run(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, int timeoutMs = 30000,
                       Until until = Until::OutputEnds) {
    // The child's environment is the parent's own entries with the extra ones appended after them,
    // so a name set in both appears twice.
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        env.emplace_back(*entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // out[0] is read by this process and out[1] becomes the child's standard output.
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child keeps only the write end, so the read end does not stay open through it.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The clock starts before the spawn, so the time includes exec and everything up to the first
    // output.
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The write end is closed here so that read() returns zero once the child and anything it
    // started have closed theirs.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    Run result;
    char buffer[4096];
    for (;;) {
        pollfd readable{out[0], POLLIN, 0};
        // The time left counts from the start of the whole run, not from the last read. With a
        // 30000 ms limit and 29990 ms gone, poll waits at most 10 ms.
        const int left =
            timeoutMs -
            int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                    .count());
        // A time-out or a failed poll kills the child, and its output so far is still returned.
        if (left <= 0 || poll(&readable, 1, left) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        result.output.append(buffer, size_t(got));
        // Only the first chunk sets the time, so it marks the first output the child produced.
        if (result.ms == 0) {
            result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        // A line ending anywhere in what has been read so far ends the reading.
        if (until == Until::FirstLine && result.output.find('\n') != std::string::npos) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // Blocks until the child has ended, reaps it, and collects its resource use, where ru_maxrss
    // is in KiB on Linux.
    wait4(child, &status, 0, &usage);
    result.peakKiB = usage.ru_maxrss;
    return result;
}

// The peak working set a Windows probe gives with its "painted" line, in KiB.
long windowsPeakKiB(const std::string& output) {
    // Stays zero when the output does not start with "painted", so zero also means the probe did
    // not paint.
    long peak = 0;
    std::sscanf(output.c_str(), "painted %ld", &peak);
    return peak;
}

// Taken by value and sorted. An even count gives the upper middle, so {1, 2, 3, 4} gives 3; an
// empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The column widths match the head printed by startUpTable, so the table's columns line up.
void row(const char* what, const std::string& measured, const char* target, bool met) {
    std::printf("| %-44s | %-22s | %-22s | %-4s |\n", what, measured.c_str(), target,
                met ? "met" : "MISSED");
}

// fixed(12.345, "ms") gives "12.3 ms"; with an empty unit and no decimals, 1 gives "1 " with a
// trailing space.
std::string fixed(double value, const char* unit, int decimals = 1) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

// The table's head and its start-up rows: the median first paints of the bare window and of
// the program, and their ratio.
void startUpTable(const char* measure, bool quick, double bare, double program) {
    // Without --quick this prints an empty line above the table.
    std::printf("%s\n", quick ? "Quick run: few repetitions, figures are rough." : "");
    std::printf("| %-44s | %-22s | %-22s | %-4s |\n", measure, "measured", "target", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(24, '-').c_str(),
                std::string(24, '-').c_str(), std::string(6, '-').c_str());
    row("start-up to first paint, bare Qt window", fixed(bare, "ms"), "(the floor)", true);
    // Met when the program's median is at most 1.2 times the bare window's, so a 100 ms floor
    // allows 120 ms.
    row("start-up to first paint, 轮轴书院", fixed(program, "ms"), "<= 1.2 x bare",
        program <= 1.2 * bare);
    row("start-up ratio", fixed(program / bare, "x", 2), "<= 1.2", program <= 1.2 * bare);
}

}  // namespace

// Start-up of the Windows program against the bare window built with the same Qt, both under
// Wine: first paint and peak working set.
int benchWindows(const std::string& folder, bool quick) {
    const int starts = quick ? 3 : 15;
    QTemporaryDir data;
    // Every request gets the same page at once, so the update check does not slow the start-up.
    LocalHttpServer page([](const QByteArray&) {
        return LocalHttpServer::Response{200, "<p>最新版本号3.7这里这里111</p>"};
    });
    // The data folder is passed through Wine's Z: drive, which maps the Unix root by default, so
    // the Windows program can reach the temporary folder.
    const std::vector<std::string> environment{"LUNZHOU_DATA_DIR=Z:" + data.path().toStdString(),
                                               "LUNZHOU_UPDATE_URL=" + page.url().toStdString()};
    const std::string wine = "/usr/lib/wine/wine64";
    std::vector<double> bareMs, programMs;
    long barePeak = 0, programPeak = 0;
    // The first start of each brings up Wine's desktop and services, which a Windows session
    // has running already: it is not counted.
    for (int i = -1; i < starts; ++i) {
        // Each round starts the bare window and then the program, so both meet the same state of
        // Wine.
        const auto bare = run(wine, {folder + "/bare_window.exe"}, {}, 60000, Until::FirstLine);
        const auto program =
            run(wine, {folder + "/startup_probe.exe"}, environment, 60000, Until::FirstLine);
        // The peak comes from the probe's own line, because ru_maxrss here would be Wine's.
        const long barePeakNow = bare ? windowsPeakKiB(bare->output) : 0;
        const long programPeakNow = program ? windowsPeakKiB(program->output) : 0;
        // Even the uncounted first round must paint, or the whole bench stops.
        if (barePeakNow == 0 || programPeakNow == 0) {
            std::fprintf(stderr, "bench: a Windows start-up probe did not paint\n");
            return 1;
        }
        if (i < 0) {
            continue;
        }
        bareMs.push_back(bare->ms);
        programMs.push_back(program->ms);
        // The worst peak over the counted rounds, not the median.
        barePeak = std::max(barePeak, barePeakNow);
        programPeak = std::max(programPeak, programPeakNow);
    }
    const double bare = median(bareMs);
    const double program = median(programMs);
    startUpTable("measure (Windows build, Wine)", quick, bare, program);
    // Peaks are in KiB, so 40960 KiB shows as 40.0 MiB.
    row("peak working set, bare Qt window", fixed(barePeak / 1024.0, "MiB"), "(the floor)", true);
    row("peak working set, 轮轴书院", fixed(programPeak / 1024.0, "MiB"), "<= 1.2 x bare",
        programPeak <= 1.2 * barePeak);
    row("peak working set ratio", fixed(double(programPeak) / double(barePeak), "x", 2), "<= 1.2",
        programPeak <= 1.2 * barePeak);
    return 0;
}

int main(int argc, char* argv[]) {
    // "--windows" must come first and needs a folder; "--quick" counts only as the third argument
    // there.
    if (argc > 2 && std::strcmp(argv[1], "--windows") == 0) {
        return benchWindows(argv[2], argc > 3 && std::strcmp(argv[3], "--quick") == 0);
    }
    // On this path "--quick" counts only as the first argument.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // The probes are looked for in the folder of this executable.
    const std::string folder =
        QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath().toStdString();
    const int starts = quick ? 3 : 15;
    const int changes = quick ? 40 : 1000;

    QTemporaryDir data;
    // Each file is written in GB18030 into the temporary data folder that every probe is given.
    auto put = [&data](const char* name, const QString& text) {
        QFile file(QDir(data.path()).filePath(QString::fromUtf8(name)));
        file.open(QIODevice::WriteOnly);
        file.write(QStringEncoder("GB18030").encode(text));
    };
    // Fills the data folder with the five progress files the probes start from.
    put("测试.txt", "1314");
    put("测试1.txt", "1314");
    put("测试2.txt", "3");
    put("测试3.txt", u"累计完成的题目ll0ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s);
    put("测试4.txt", "0");

    LocalHttpServer page([](const QByteArray&) {
        return LocalHttpServer::Response{200, "<p>最新版本号3.7这里这里111</p>"};
    });
    // The server whose connection count is checked at the end of the table, after check_probe has
    // made two checks against it.
    LocalHttpServer kept(
        [](const QByteArray&) {
            return LocalHttpServer::Response{200, "<p>最新版本号3.7这里这里111</p>"};
        },
        true);
    // A response marked hang is never answered, which the table reports as a server that never
    // answers.
    LocalHttpServer hanging([](const QByteArray&) {
        LocalHttpServer::Response response;
        response.hang = true;
        return response;
    });
    const std::string dataEnv = "LUNZHOU_DATA_DIR=" + data.path().toStdString();
    auto withPage = [&dataEnv](const QString& url) {
        return std::vector<std::string>{dataEnv, "LUNZHOU_UPDATE_URL=" + url.toStdString()};
    };

    std::vector<double> bareMs, programMs;
    long barePeak = 0, programPeak = 0;
    for (int i = 0; i < starts; ++i) {
        const auto bare = run(folder + "/bare_window", {}, {});
        const auto program = run(folder + "/startup_probe", {}, withPage(page.url()));
        if (!bare || !program || bare->output.find("painted") == std::string::npos ||
            program->output.find("painted") == std::string::npos) {
            std::fprintf(stderr, "bench: a start-up probe did not paint\n");
            return 1;
        }
        bareMs.push_back(bare->ms);
        programMs.push_back(program->ms);
        barePeak = std::max(barePeak, bare->peakKiB);
        programPeak = std::max(programPeak, program->peakKiB);
    }
    // Two extra start-ups whose update check meets a silent server and a refused port, compared
    // below with the normal median.
    const auto hangingRun = run(folder + "/startup_probe", {}, withPage(hanging.url()));
    const auto refusedRun =
        run(folder + "/startup_probe", {}, withPage(LocalHttpServer::refusedUrl()));
    // Allows ten minutes, because a full run makes 1000 screen changes and then 200 downloads.
    const auto screens =
        run(folder + "/screen_probe", {std::to_string(changes), page.url().toStdString()},
            {dataEnv}, 600000);
    // check_probe checks the silent server first, then makes its two timed checks against kept.
    const auto checks =
        run(folder + "/check_probe",
            {hanging.url().toStdString(), kept.url(u"/update.txt"_s).toStdString()}, {dataEnv});
    if (!hangingRun || !refusedRun || !screens || !checks) {
        std::fprintf(stderr, "bench: a probe failed to run\n");
        return 1;
    }
    // Fields that the probe's output does not supply stay zero.
    double lessonMedian = 0, lessonWorst = 0, bankMedian = 0, bankWorst = 0, httpMs = 0;
    long growthKiB = 0;
    // The format follows, line for line, what screen_probe prints.
    std::sscanf(screens->output.c_str(), "lesson %lf %lf\nbank %lf %lf\ngrowth %ld\nhttp %lf",
                &lessonMedian, &lessonWorst, &bankMedian, &bankWorst, &growthKiB, &httpMs);
    double checkMs = 0, gapMs = 0, firstMs = 0, secondMs = 0;
    std::sscanf(checks->output.c_str(), "check %lf\ngap %lf\nfirst %lf\nsecond %lf", &checkMs,
                &gapMs, &firstMs, &secondMs);

    const double bare = median(bareMs);
    const double program = median(programMs);
    startUpTable("measure", quick, bare, program);
    row("peak memory, bare Qt window", fixed(barePeak / 1024.0, "MiB"), "(the floor)", true);
    // Compared in KiB: 36 MiB is 36864 KiB.
    row("peak memory, 轮轴书院 at first paint", fixed(programPeak / 1024.0, "MiB"), "<= 36 MiB",
        programPeak <= 36 * 1024);
    row("menu -> lesson -> menu, median per change", fixed(lessonMedian, "ms"), "<= 16 ms",
        lessonMedian <= 16);
    row("menu -> lesson -> menu, worst", fixed(lessonWorst, "ms"), "(reported)", true);
    row("menu -> bank -> menu, median per change", fixed(bankMedian, "ms"), "<= 16 ms",
        bankMedian <= 16);
    row("menu -> bank -> menu, worst", fixed(bankWorst, "ms"), "(reported)", true);
    row("page download on 127.0.0.1, median", fixed(httpMs, "ms"), "(reported)", true);
    char changesText[64];
    std::snprintf(changesText, sizeof changesText, "memory growth over %d changes", changes);
    // Growth is in KiB, so the target of under 1 MiB means under 1024 KiB.
    row(changesText, fixed(growthKiB / 1024.0, "MiB"), "< 1 MiB", growthKiB < 1024);
    row("first paint, server that never answers", fixed(hangingRun->ms, "ms"), "(reported)", true);
    // Measured against the median normal start-up. A 5300 ms run against a 300 ms median costs
    // 5000 ms, which is still met.
    row("  its cost over a normal start-up", fixed(hangingRun->ms - program, "ms"), "<= 5000 ms",
        hangingRun->ms - program <= 5000);
    row("check of a page that never answers", fixed(checkMs, "ms"), "<= 5000 ms", checkMs <= 5000);
    row("  longest time without a paint meanwhile", fixed(gapMs, "ms"), "<= 100 ms", gapMs <= 100);
    row("first check of a page on 127.0.0.1", fixed(firstMs, "ms", 2), "(reported)", true);
    row("  the next check, on the same connection", fixed(secondMs, "ms", 2), "(reported)", true);
    // Both checks are expected to share a single connection to the server.
    row("  connections the server saw for both", fixed(kept.connections(), "", 0), "1",
        kept.connections() == 1);
    row("first paint, refused port", fixed(refusedRun->ms, "ms"), "(reported)", true);
    // A refused port may add at most 50 ms to the median start-up.
    row("  its cost over a normal start-up", fixed(refusedRun->ms - program, "ms"), "<= 50 ms",
        refusedRun->ms - program <= 50);
    return 0;
}
