// The result pane under a large result: a SQL*Plus output of about 100
// bytes a line opened (read, filtered, indexed, first screen painted),
// searched and selected in the real widget (offscreen), against `wc -l` on
// the same file; and the pass that finds its error lines.
//
//   pellix-bench-gui make FILE LINES         writes the output file
//   pellix-bench-gui measure FILE LABEL N    prints the figures, N runs per side
#include "run/OutputFilter.h"
#include "ui/CPEditVw.h"
#include "ui/logic/ErrorLines.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kNeedle = "NEEDLE-NEAR-THE-END";

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int make(const char* path, long lines)
{
    std::ofstream out(path, std::ios::binary);
    out << "Connected.\r\n";
    char line[128];
    for (long i = 0; i < lines; ++i) {
        // About 100 bytes a line, in the layout of a SQL*Plus report.
        const char* tag = i == lines - 10 ? kNeedle : "ordinary-row-text";
        std::snprintf(line, sizeof line, "%08ld %-22s %-20s %12ld.%02ld %-28s\r\n", i, "SYSTEM", tag, i * 7 % 100000,
                      i % 100, "TABLESPACE_DATA_0001");
        out << line;
    }
    return out ? 0 : 1;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// `wc -l FILE`, started directly (no shell), its output thrown away.
bool wcLines(const char* path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char wc[] = "wc", l[] = "-l";
    char* argv[] = {wc, l, const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int measure(const char* path, const char* label, int runs)
{
    pellix::ui::CPEditVw pane;
    pane.OnInitialUpdate();
    pane.resize(900, 600);
    pane.show();
    QCoreApplication::processEvents();

    std::vector<double> tOpen, tWc;
    long textBytes = 0;
    for (int i = 0; i < runs + 1; ++i) {
        pane.setResultBytes(std::string());
        QCoreApplication::processEvents();
        auto t0 = Clock::now();
        std::string result = pellix::FilterOutputFile(path);
        textBytes = long(result.size());
        pane.setResultBytes(std::move(result));
        pane.viewport()->repaint(); // the first screen of it, painted
        const double open = ms(t0, Clock::now());
        t0 = Clock::now();
        if (!wcLines(path)) {
            std::fprintf(stderr, "wc -l failed\n");
            return 1;
        }
        const double wc = ms(t0, Clock::now());
        if (i > 0) { // the first pair warms the caches
            tOpen.push_back(open);
            tWc.push_back(wc);
        }
    }
    const double open = median(tOpen), wc = median(tWc);
    std::printf("gui open %s result: ratio %.2f (open %.1f ms vs wc -l %.1f ms, median of %d runs) (read, filter, "
                "index, first paint)\n",
                label, wc > 0 ? open / wc : 0, open, wc, runs);

    // The error lines (ORA-, SP2-, ...) are found once per result, inside
    // the open above; this is that pass alone, as a share of the open.
    std::vector<double> tErrors;
    std::size_t errors = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        errors = pellix::FindErrorLines(pane.resultText()).size();
        tErrors.push_back(ms(t0, Clock::now()));
    }
    std::printf("gui error lines of %s: ratio %.3f of the open (%.1f ms, %zu found, median of %d runs)\n", label,
                open > 0 ? median(tErrors) / open : 0, median(tErrors), errors, runs);

    // A timer that asks for a repaint at every turn of the event loop shows
    // that the window keeps painting while a long search runs.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++turns;
        pane.viewport()->update();
    });
    pane.finder().m_strFind = kNeedle;
    pane.finder().m_nMatchCase = 0; // the slower, case-insensitive search
    std::vector<double> tFind;
    for (int i = 0; i < runs; ++i) {
        pane.setSelection(0, 0);
        QCoreApplication::processEvents();
        ticker.start(0);
        const auto t0 = Clock::now();
        pane.FindNext();
        pane.viewport()->repaint();
        tFind.push_back(ms(t0, Clock::now()));
        ticker.stop();
        if (pane.selectedText() != QLatin1String(kNeedle)) {
            std::fprintf(stderr, "the search did not find the string\n");
            return 1;
        }
    }
    std::printf("gui find near the end of %s: %.0f ms (case-insensitive, median of %d runs; %.1f event-loop turns "
                "with a repaint per search)\n",
                label, median(tFind), runs, double(turns) / runs);

    std::vector<double> tSelect;
    for (int i = 0; i < runs; ++i) {
        pane.setSelection(0, 0);
        const auto t0 = Clock::now();
        pane.SelectAll();
        pane.CopySelection();
        pane.viewport()->repaint();
        tSelect.push_back(ms(t0, Clock::now()));
    }
    std::printf("gui select all and copy %s: %.1f ms (median of %d runs; decoded when pasted)\n", label,
                median(tSelect), runs);
    QApplication::clipboard()->clear();

    std::printf("gui peak memory: %.0f MB for a %.0f MB result (%.2f x the text)\n", peakKb() / 1024.0,
                textBytes / 1048576.0, peakKb() * 1024.0 / double(textBytes));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "make")
        return make(argv[2], std::atol(argv[3]));
    if (argc >= 5 && std::string(argv[1]) == "measure") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return measure(argv[2], argv[3], std::max(1, std::atoi(argv[4])));
    }
    std::fprintf(stderr, "usage: pellix-bench-gui make FILE LINES | measure FILE LABEL RUNS\n");
    return 2;
}
