// The result pane under a large result: a 200,000-line, 20 MB SQL*Plus
// output shown, searched and selected in the real widget (offscreen),
// against reading and filtering the same output file.
//
//   pellix-bench-gui make FILE       writes the output file
//   pellix-bench-gui measure FILE N  prints the figures, N runs per side
#include "run/OutputFilter.h"
#include "ui/CPEditVw.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 200000;
constexpr const char* kNeedle = "NEEDLE-NEAR-THE-END";

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int make(const char* path)
{
    std::ofstream out(path, std::ios::binary);
    out << "Connected.\r\n";
    char line[128];
    for (int i = 0; i < kLines; ++i) {
        // About 100 bytes a line, in the layout of a SQL*Plus report.
        const char* tag = i == kLines - 10 ? kNeedle : "ordinary-row-text";
        std::snprintf(line, sizeof line, "%08d %-22s %-20s %12d.%02d %-28s\r\n", i, "SYSTEM", tag, i * 7 % 100000,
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

void figure(const char* label, const char* a, double ma, const char* b, double mb, int runs, const char* note)
{
    std::printf("%s: ratio %.2f (%s %.1f ms vs %s %.1f ms, median of %d runs)%s%s\n", label, mb > 0 ? ma / mb : 0, a,
                ma, b, mb, runs, *note ? " " : "", note);
}

int measure(const char* path, int runs)
{
    std::vector<double> tFilter, tShow, tFind, tDocFind, tSelect;
    std::string result;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        result = pellix::FilterOutputFile(path);
        tFilter.push_back(ms(t0, Clock::now()));
    }
    const long fileBytes = long(result.size());

    pellix::ui::CPEditVw pane;
    pane.OnInitialUpdate();
    pane.resize(900, 600);
    pane.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < runs; ++i) {
        pane.setResultText(QString());
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        pane.setResultBytes(result);
        pane.viewport()->repaint(); // the first screen of it, painted
        tShow.push_back(ms(t0, Clock::now()));
    }

    // Where the time of showing goes.
    {
        std::vector<double> tDecode, tSet, tPaint;
        for (int i = 0; i < runs; ++i) {
            pane.setResultText(QString());
            QCoreApplication::processEvents();
            const auto t0 = Clock::now();
            QString text = QString::fromUtf8(result.data(), qsizetype(result.size()));
            pellix::ui::NormalizeLineEnds(text);
            const auto t1 = Clock::now();
            pane.setResultText(text);
            const auto t2 = Clock::now();
            pane.viewport()->repaint();
            const auto t3 = Clock::now();
            tDecode.push_back(ms(t0, t1));
            tSet.push_back(ms(t1, t2));
            tPaint.push_back(ms(t2, t3));
        }
        std::printf("gui show phases: decode %.1f ms, set text %.1f ms, first paint %.1f ms (medians)\n",
                    median(tDecode), median(tSet), median(tPaint));
    }

    pane.finder().m_strFind = kNeedle;
    pane.finder().m_nMatchCase = 0; // the slower, case-insensitive search
    for (int i = 0; i < runs; ++i) {
        pane.setTextCursor(QTextCursor(pane.document()));
        const auto t0 = Clock::now();
        pane.FindNext();
        pane.viewport()->repaint();
        tFind.push_back(ms(t0, Clock::now()));
        if (pane.textCursor().selectedText() != QLatin1String(kNeedle)) {
            std::fprintf(stderr, "the search did not find the string\n");
            return 1;
        }
    }
    // The alternative the pane does not use: the document's own search.
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const QTextCursor c = pane.document()->find(QString::fromLatin1(kNeedle), 0);
        tDocFind.push_back(ms(t0, Clock::now()));
        if (c.isNull())
            return 1;
    }
    for (int i = 0; i < runs; ++i) {
        pane.setTextCursor(QTextCursor(pane.document()));
        const auto t0 = Clock::now();
        pane.SelectAll();
        pane.viewport()->repaint();
        tSelect.push_back(ms(t0, Clock::now()));
    }

    const double filter = median(tFilter);
    figure("gui show 20 MB result", "show", median(tShow), "read+filter", filter, runs,
           "(decode, set the text, first paint)");
    figure("gui find near the end", "find-next", median(tFind), "read+filter", filter, runs,
           "(case-insensitive search of a QString copy, select, scroll, paint)");
    figure("gui find alternative", "QTextDocument::find", median(tDocFind), "find-next", median(tFind), runs,
           "(why the pane searches a QString copy)");
    figure("gui select all", "select-all", median(tSelect), "read+filter", filter, runs, "");
    std::printf("gui peak memory: %.0f MB for a %.0f MB result (%.1f x the text)\n", peakKb() / 1024.0,
                fileBytes / 1048576.0, peakKb() * 1024.0 / double(fileBytes));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "make")
        return make(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "measure") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return measure(argv[2], std::max(1, std::atoi(argv[3])));
    }
    std::fprintf(stderr, "usage: pellix-bench-gui make FILE | measure FILE RUNS\n");
    return 2;
}
