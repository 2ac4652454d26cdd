// Termination guards of runs that overlap: a window may have a single run
// and fleet runs going at once, ending in any order. A signal is noted while
// any guard lives, seen by every run, and handed to the earlier handling
// once, by the last guard to end.
#include "run/RunSignals.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

using pellix::TerminationGuard;

namespace {

// The earlier handling: counts what reaches it instead of ending the test.
volatile std::sig_atomic_t g_delivered = 0;
extern "C" void countSignal(int) { g_delivered = g_delivered + 1; }

struct CountingHandler {
    struct sigaction old {};
    CountingHandler()
    {
        g_delivered = 0;
        struct sigaction sa {};
        sa.sa_handler = countSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGTERM, &sa, &old);
    }
    ~CountingHandler() { ::sigaction(SIGTERM, &old, nullptr); }
};

bool handlerIsCounting()
{
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    return now.sa_handler == countSignal;
}

} // namespace

class TestRunSignals : public QObject {
    Q_OBJECT
private slots:
    void overlappingGuards_data();
    void overlappingGuards();
};

void TestRunSignals::overlappingGuards_data()
{
    // A script of steps: "+" starts a guard, a digit ends that guard (by its
    // start order) with endIfCaught, "!" raises SIGTERM.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("delivered");
    QTest::newRow("one guard, no signal") << "+0" << 0;
    QTest::newRow("one guard, signal") << "+!0" << 1;
    QTest::newRow("nested, signal in the inner run") << "++!10" << 1;
    QTest::newRow("overlapping, first ends first") << "++!01" << 1;
    QTest::newRow("three fleets, ending in any order") << "+++!120" << 1;
    QTest::newRow("signal after the first ended") << "++0!1" << 1;
    QTest::newRow("no signal, overlapping") << "++01" << 0;
    QTest::newRow("a later guard after all ended starts afresh") << "+0++!21" << 1;
}

void TestRunSignals::overlappingGuards()
{
    QFETCH(QString, steps);
    QFETCH(int, delivered);
    CountingHandler counting;
    std::vector<std::unique_ptr<TerminationGuard>> guards;
    int living = 0;
    bool raised = false;
    for (const QChar c : steps) {
        if (c == QLatin1Char('+')) {
            guards.push_back(std::make_unique<TerminationGuard>());
            ++living;
            QVERIFY(!handlerIsCounting());
        } else if (c == QLatin1Char('!')) {
            ::raise(SIGTERM);
            raised = true;
            QCOMPARE(g_delivered, 0); // only noted while a guard lives
        } else {
            guards[std::size_t(c.digitValue())]->endIfCaught();
            --living;
            QCOMPARE(TerminationGuard::active(), living);
            if (living > 0) {
                // The runs still going see the signal; nothing is handed on yet.
                QCOMPARE(TerminationGuard::caught(), raised ? SIGTERM : 0);
                QCOMPARE(g_delivered, 0);
                QVERIFY(!handlerIsCounting());
            } else {
                QVERIFY(handlerIsCounting());
            }
        }
    }
    QCOMPARE(int(g_delivered), delivered);
    // Ending an ended guard again (its destructor) changes nothing.
    guards.clear();
    QCOMPARE(TerminationGuard::active(), 0);
    QVERIFY(handlerIsCounting());
    QCOMPARE(int(g_delivered), delivered);
}

QTEST_GUILESS_MAIN(TestRunSignals)
#include "test_runsignals.moc"
