// The earlier runs of one task on one database, as a trend reads them:
// exact names (the journal's filter matches parts), good runs only, the
// newest up to a limit, oldest first, and a reading that can be stopped.
#include "journal/TaskRuns.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace pellix;

namespace {

struct Stored {
    const char* category;
    const char* label;
    const char* alias;
    RunOutcome outcome;
};

// Run ids follow this order (1, 2, ...); each starts a minute after the one before.
const Stored kRuns[] = {
    {"Storage", "Tablespaces", "DEMO", RunOutcome::Ok},          // 1
    {"Storage", "Tablespaces", "PROD", RunOutcome::Ok},          // 2 another database
    {"Storage", "Tablespaces usage", "DEMO", RunOutcome::Ok},    // 3 a longer name
    {"Storage", "tablespaces", "DEMO", RunOutcome::Ok},          // 4 another case
    {"Storage", "Tablespaces", "DEMO", RunOutcome::Unreachable}, // 5 no result to read
    {"Other", "Tablespaces", "DEMO", RunOutcome::Ok},            // 6 another category
    {"Storage", "Tablespaces", "DEMO", RunOutcome::Ok},          // 7
    {"Storage", "Tablespaces", "DEMO2", RunOutcome::Ok},         // 8 an alias that holds DEMO
    {"Storage", "Tablespaces", "DEMO", RunOutcome::Ok},          // 9
};

} // namespace

class TestTaskRuns : public QObject {
    Q_OBJECT
private slots:
    void sameTask_data();
    void sameTask();
    void stopped();
};

void TestTaskRuns::sameTask_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("exact names, good runs, oldest first") << "Tablespaces"
                                                          << "DEMO" << 10 << QList<qint64>{1, 7, 9};
    QTest::newRow("the newest within the limit") << "Tablespaces"
                                                 << "DEMO" << 2 << QList<qint64>{7, 9};
    QTest::newRow("limit 0") << "Tablespaces"
                             << "DEMO" << 0 << QList<qint64>{};
    QTest::newRow("another database") << "Tablespaces"
                                      << "PROD" << 10 << QList<qint64>{2};
    QTest::newRow("a name only the filter matches") << "Tablespace"
                                                    << "DEMO" << 10 << QList<qint64>{};
    QTest::newRow("the longer name") << "Tablespaces usage"
                                     << "DEMO" << 10 << QList<qint64>{3};
}

void TestTaskRuns::sameTask()
{
    QFETCH(QString, label);
    QFETCH(QString, alias);
    QFETCH(int, limit);
    QFETCH(QList<qint64>, ids);
    QTemporaryDir dir;
    Journal journal(dir.filePath("journal.db").toStdString());
    std::int64_t started = 1'800'000'000'000;
    for (const Stored& s : kRuns) {
        JournalRun r;
        r.startedMs = started += 60'000;
        r.category = s.category;
        r.label = s.label;
        r.alias = s.alias;
        r.user = "SYSTEM";
        r.outcome = s.outcome;
        r.result = "result of " + std::to_string(started) + "\r\n";
        QVERIFY(journal.record(r));
    }
    JournalRun like;
    like.category = "Storage";
    like.label = label.toStdString();
    like.alias = alias.toStdString();
    std::vector<std::size_t> told;
    const std::vector<JournalRun> runs =
        SameTaskRuns(journal, like, std::size_t(limit), [&told](std::size_t done, std::size_t total) {
            told.push_back(total - done);
            return true;
        });
    QList<qint64> got;
    for (const JournalRun& r : runs) {
        got << r.id;
        // The results come with them.
        QCOMPARE(r.result, "result of " + std::to_string(r.startedMs) + "\r\n");
    }
    QCOMPARE(got, ids);
    // Progress counts down to the end, once per run and once at the end.
    QCOMPARE(told.size(), std::size_t(ids.size()) + 1);
    QCOMPARE(told.back(), std::size_t(0));
}

void TestTaskRuns::stopped()
{
    QTemporaryDir dir;
    Journal journal(dir.filePath("journal.db").toStdString());
    for (int i = 0; i < 5; ++i) {
        JournalRun r;
        r.startedMs = 1'800'000'000'000 + i;
        r.category = "C";
        r.label = "T";
        r.alias = "A";
        QVERIFY(journal.record(r));
    }
    JournalRun like = journal.list({}, 1).front();
    const std::vector<JournalRun> runs =
        SameTaskRuns(journal, like, 100, [](std::size_t done, std::size_t) { return done < 2; });
    // The newest two, oldest first.
    QCOMPARE(runs.size(), std::size_t(2));
    QCOMPARE(runs[0].id, std::int64_t(4));
    QCOMPARE(runs[1].id, std::int64_t(5));
}

QTEST_GUILESS_MAIN(TestTaskRuns)
#include "test_taskruns.moc"
