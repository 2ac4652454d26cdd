// The journal store: recording, listing, search, pruning, recall, and a
// journal that cannot be used (corrupt, read-only, locked) never failing a
// caller. Each test has its own journal file in a scratch folder.
#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "journal/Journal.h"
#include "journal/RunRecorder.h"
#include "run/TaskRun.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace pellix;
using testsupport::ScopedEnv;

namespace {

// One day in milliseconds, the unit of startedMs.
constexpr std::int64_t kDay = 86400000;
// A fixed "now", in Unix milliseconds, passed to prune so that the runs' ages are exact.
const std::int64_t kNow = 1'800'000'000'000;

// The id is left unset here; record() fills it in. Every run gets the category "Storage", which
// the recall and filter tests rely on.
JournalRun makeRun(std::string label, std::string alias, std::string result, std::int64_t started = kNow,
                   RunOutcome outcome = RunOutcome::Ok)
{
    JournalRun r;
    r.startedMs = started;
    r.durationMs = 42;
    r.category = "Storage";
    r.label = std::move(label);
    r.alias = std::move(alias);
    r.clientVersion = "8.x";
    r.user = "SYSTEM";
    r.outcome = outcome;
    r.result = std::move(result);
    return r;
}

// Masking with 07777 keeps the permission bits and drops the file type. A failed stat gives 0,
// which never equals the modes the tests expect.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::int64_t> ids(const std::vector<JournalRun>& runs)
{
    std::vector<std::int64_t> out;
    for (const JournalRun& r : runs)
        out.push_back(r.id);
    return out;
}

} // namespace

class TestJournalStore : public QObject {
    Q_OBJECT
private slots:
    void createdPrivate();
    void recordAndFetch();
    void listFilters_data();
    void listFilters();
    void paging();
    void prune_data();
    void prune();
    void longLogCopiedOffTheRun_data();
    void longLogCopiedOffTheRun();
    void retentionSettings();
    void unusable_data();
    void unusable();
    void lockedNeverBlocks();
    void turnedOff();
    void recall();
    void passwordNeverStored();
    void path_data();
    void path();
    void fullTextQuery_data();
    void fullTextQuery();
    void outcomeOfARun_data();
    void outcomeOfARun();
};

// Opening the journal creates any missing parent folders with mode 0700 and the file with 0600.
// After a record, the -wal and -shm files beside it must be 0600 too.
void TestJournalStore::createdPrivate()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a/b/journal.db");
    Journal j(path.toStdString());
    QVERIFY2(j.isOpen(), j.problem().c_str());
    // takeProblem() returns an empty string when nothing went wrong.
    QCOMPARE(j.takeProblem(), std::string());
    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(modeOf(tmp.filePath("a/b")), mode_t(0700));
    QCOMPARE(modeOf(tmp.filePath("a")), mode_t(0700));
    JournalRun r = makeRun("T", "DEMO", "x");
    QVERIFY(j.record(r));
    for (const char* suffix : {"", "-wal", "-shm"})
        QCOMPARE(modeOf(path + suffix), mode_t(0600));
}

void TestJournalStore::recordAndFetch()
{
    QTemporaryDir tmp;
    const std::string path = tmp.filePath("j.db").toStdString();
    // Bytes as the run read them: CR LF, a Windows-1252 byte, a NUL.
    const std::string bytes("Caf\xe9\r\nline 2\r\n\0end", 18);
    std::int64_t id = 0;
    {
        Journal j(path);
        JournalRun r = makeRun("Tablespaces", "DEMO", bytes, kNow, RunOutcome::Unreachable);
        r.prompts = {{"arg1", "SCOTT"}, {"arg2", "EMP"}};
        QVERIFY(j.record(r));
        // record() writes the new id back into the run passed to it.
        id = r.id;
        QVERIFY(id > 0);
    }
    // A new session reads what the last one wrote.
    Journal j(path);
    const std::optional<JournalRun> r = j.fetch(id);
    QVERIFY(r);
    // The stored result must come back byte for byte, CR, NUL and non-UTF-8 byte included.
    QCOMPARE(r->result, bytes);
    QCOMPARE(r->label, std::string("Tablespaces"));
    QCOMPARE(r->category, std::string("Storage"));
    QCOMPARE(r->alias, std::string("DEMO"));
    QCOMPARE(r->user, std::string("SYSTEM"));
    QCOMPARE(r->clientVersion, std::string("8.x"));
    QCOMPARE(r->startedMs, kNow);
    QCOMPARE(r->durationMs, std::int64_t(42));
    QCOMPARE(r->outcome, RunOutcome::Unreachable);
    QCOMPARE(r->prompts.size(), std::size_t(2));
    QCOMPARE(r->prompts[1].value, std::string("EMP"));
    // An id that was never given out yields no run rather than an error.
    QVERIFY(!j.fetch(id + 1));
}

// The four runs in listFilters() get ids 1 to 4 from oldest to newest. Empty filter fields match
// everything.
void TestJournalStore::listFilters_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected"); // ids, newest first

    QTest::newRow("everything, newest first") << ""
                                              << ""
                                              << "" << QList<qint64>{4, 3, 2, 1};
    // Task text matches the label as a substring in any case: "TABLE" finds both Tablespaces runs.
    QTest::newRow("task, any case, in the label") << "TABLE"
                                                  << ""
                                                  << "" << QList<qint64>{3, 1};
    // Task text also matches the category: "secur" finds only run 4, whose category was changed to
    // Security.
    QTest::newRow("task in the category") << "secur"
                                          << ""
                                          << "" << QList<qint64>{4};
    // The alias matches in any case: "prod" finds run 2's alias PROD.
    QTest::newRow("alias") << ""
                           << "prod"
                           << "" << QList<qint64>{2};
    // "%" is taken as a literal character and finds nothing, so it does not match every row.
    QTest::newRow("percent is no wildcard") << "%"
                                            << ""
                                            << "" << QList<qint64>{};
    QTest::newRow("word in the result") << ""
                                        << ""
                                        << "SYSAUX" << QList<qint64>{3, 1};
    // Words are combined with AND and matched in any case. Run 3 holds USERS and SYSAUX, run 1 has
    // no USERS, and run 4 has no SYSAUX.
    QTest::newRow("every word must occur") << ""
                                           << ""
                                           << "users sysaux" << QList<qint64>{3};
    // Full-text operators and an unbalanced quote neither fail nor match anything; they are
    // searched as plain words.
    QTest::newRow("query syntax is plain text") << ""
                                                << ""
                                                << "NEAR( \"OR" << QList<qint64>{};
    QTest::newRow("all three") << "table"
                               << "demo"
                               << "users" << QList<qint64>{3};
}

void TestJournalStore::listFilters()
{
    QFETCH(QString, task);
    QFETCH(QString, alias);
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    QTemporaryDir tmp;
    Journal j(tmp.filePath("j.db").toStdString());
    JournalRun runs[] = {makeRun("Tablespaces", "DEMO", "SYSTEM\r\nSYSAUX\r\n", kNow - 4000),
                         makeRun("Sessions", "PROD", "SID SERIAL#\r\n", kNow - 3000),
                         makeRun("Tablespaces", "DEMO", "SYSAUX\r\nUSERS\r\n", kNow - 2000),
                         makeRun("Privileges", "DEMO", "users\r\n", kNow - 1000)};
    runs[3].category = "Security";
    for (JournalRun& r : runs)
        QVERIFY(j.record(r));
    const JournalFilter f{task.toStdString(), alias.toStdString(), text.toStdString()};
    const std::vector<JournalRun> got = j.list(f, 100);
    QCOMPARE(ids(got), std::vector<std::int64_t>(expected.begin(), expected.end()));
    // count() applies the same filter as list(), so both give the same number of runs.
    QCOMPARE(j.count(f), int(expected.size()));
    if (!got.empty())
        QVERIFY(got.front().result.empty()); // lists leave the results in the file
}

// The 25 runs get ids 1 to 25, with the newest started last. list() takes a limit and then an
// offset.
void TestJournalStore::paging()
{
    QTemporaryDir tmp;
    Journal j(tmp.filePath("j.db").toStdString());
    for (int i = 0; i < 25; ++i) {
        JournalRun r = makeRun("T", "DEMO", std::to_string(i), kNow + i);
        QVERIFY(j.record(r));
    }
    QCOMPARE(ids(j.list({}, 10, 0)).front(), std::int64_t(25));
    // Offset 20 skips ids 25 to 6 and leaves the five oldest.
    QCOMPARE(ids(j.list({}, 10, 20)), (std::vector<std::int64_t>{5, 4, 3, 2, 1}));
    QVERIFY(j.list({}, 10, 30).empty());
}

// The runs in prune() are spread out so that each row removes a different set. A limit of 0, for
// days or for megabytes, means no limit on that measure.
void TestJournalStore::prune_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QList<qint64>>("kept");

    // Runs: 1 is 100 days old, 2 is 10 days old, 3 and 4 are new; 1 MB each.
    QTest::newRow("defaults: 90 days") << 90 << 500 << QList<qint64>{4, 3, 2};
    QTest::newRow("days") << 5 << 500 << QList<qint64>{4, 3};
    // A 2 MB limit keeps the two newest 1 MB results, runs 4 and 3.
    QTest::newRow("size keeps the newest") << 0 << 2 << QList<qint64>{4, 3};
    // 90 days removes run 1 and 1 MB leaves only run 4, so the stricter limit decides.
    QTest::newRow("both, the stricter wins") << 90 << 1 << QList<qint64>{4};
    QTest::newRow("no limits") << 0 << 0 << QList<qint64>{4, 3, 2, 1};
    // The file outgrows the results (pages, index): the results decide.
    QTest::newRow("results exactly at the size") << 0 << 4 << QList<qint64>{4, 3, 2, 1};
    QTest::newRow("results past the size") << 0 << 3 << QList<qint64>{4, 3, 2};
}

void TestJournalStore::prune()
{
    QFETCH(int, days);
    QFETCH(int, megabytes);
    QFETCH(QList<qint64>, kept);
    QTemporaryDir tmp;
    Journal j(tmp.filePath("j.db").toStdString());
    // 1,048,571 bytes plus the 5 of " word" make 1,048,576, exactly 1 MB for each result.
    const std::string mb(1024 * 1024 - 5, 'x'); // with " word": 1 MB
    for (std::int64_t started : {kNow - 100 * kDay, kNow - 10 * kDay, kNow - 2000, kNow - 1000}) {
        JournalRun r = makeRun("T", "DEMO", mb + " word", started);
        r.prompts = {{"arg1", "A"}};
        QVERIFY(j.record(r));
    }
    // prune() returns how many runs it removed. The time it measures ages from is passed in, not
    // read from the clock.
    QCOMPARE(j.prune({days, megabytes}, kNow), 4 - int(kept.size()));
    QCOMPARE(ids(j.list({}, 10)), std::vector<std::int64_t>(kept.begin(), kept.end()));
    // The search index and the prompt values went with the runs.
    QCOMPARE(j.count({"", "", "word"}), int(kept.size()));
    // Run 1's row must be gone unless this row keeps it.
    QVERIFY(!j.fetch(1) || kept.contains(1));
}

// A commit never copies the log into the file (that waits for the disk);
// a long log is copied when the caller has time, or when the journal closes,
// and nothing committed is lost either way.
void TestJournalStore::longLogCopiedOffTheRun_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::newRow("when the caller has time") << false;
    QTest::newRow("when the journal closes") << true;
}

// Runs are recorded until the journal reports that a checkpoint is due. The cap of 1000 stops the
// loop if that never happens, and the next check then fails.
void TestJournalStore::longLogCopiedOffTheRun()
{
    QFETCH(bool, byClose);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("j.db");
    const QString log = path + "-wal";
    int runs = 0;
    {
        Journal j(path.toStdString());
        // 4 kB results: two pages and more a run, so the log passes its bound soon.
        while (!j.checkpointDue() && runs < 1000) {
            JournalRun r = makeRun("T", "DEMO", std::string(4000, 'a' + runs % 26) + " word", kNow + runs);
            QVERIFY(j.record(r));
            ++runs;
        }
        QVERIFY(j.checkpointDue());
        // More than 200 pages of 4096 bytes are still in the log: no commit copied them into the
        // file.
        QVERIFY(QFileInfo(log).size() > 200 * 4096); // still all in the log
        if (!byClose) {
            // The copy empties the log to 0 bytes, and the journal no longer reports a checkpoint
            // as due.
            j.checkpointIfDue();
            QVERIFY(!j.checkpointDue());
            QCOMPARE(QFileInfo(log).size(), qint64(0));
            // "after" does not contain "word", so in this row the word search finds one run fewer
            // than the total.
            JournalRun more = makeRun("T", "DEMO", "after", kNow + runs);
            QVERIFY(j.record(more));
            ++runs;
        }
    }
    // Whichever way the copy happened, closing the journal leaves the log small. The reopened
    // journal below still has every committed run.
    QVERIFY(QFileInfo(log).size() < 64 * 1024);
    Journal again(path.toStdString());
    QCOMPARE(again.count({}), runs);
    QCOMPARE(again.count({"", "", "word"}), byClose ? runs : runs - 1);
}

// Both variables are cleared first so the defaults, 90 days and 500 MB, can be seen. ScopedEnv
// restores them when it leaves scope.
void TestJournalStore::retentionSettings()
{
    QTemporaryDir tmp;
    ScopedEnv days("PELLIX_JOURNAL_DAYS", std::nullopt);
    ScopedEnv mb("PELLIX_JOURNAL_MB", std::nullopt);
    Journal j(tmp.filePath("j.db").toStdString());
    QCOMPARE(j.retention().days, 90);
    QCOMPARE(j.retention().megabytes, 500);
    QVERIFY(j.setRetention({30, 10}));
    QCOMPARE(j.retention().days, 30);
    QCOMPARE(j.retention().megabytes, 10);
    {
        // A valid PELLIX_JOURNAL_DAYS overrides the stored 30. An unparseable PELLIX_JOURNAL_MB is
        // ignored, and the stored 10 stays in force.
        ScopedEnv d("PELLIX_JOURNAL_DAYS", "7");
        ScopedEnv bad("PELLIX_JOURNAL_MB", "lots");
        QCOMPARE(j.retention().days, 7);
        QCOMPARE(j.retention().megabytes, 10);
    }
}

// "listable" says whether the journal still opens for reading and lists its runs.
void TestJournalStore::unusable_data()
{
    QTest::addColumn<QByteArray>("content"); // of the file before the journal opens it
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("listable");
    QTest::addColumn<QString>("problemHas");

    // The length is given so that exactly these 41 bytes are written.
    QTest::newRow("corrupt") << QByteArray("this is not a database at all, it is text", 41) << false << false
                             << "file is not a database";
    // Empty content means a real journal holding one run. unusable() then makes it read-only.
    QTest::newRow("read-only") << QByteArray() << true << true << "is read-only";
    QTest::newRow("a folder") << QByteArray("DIR") << false << false << "is not a file";
}

void TestJournalStore::unusable()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnly);
    QFETCH(bool, listable);
    QFETCH(QString, problemHas);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("j.db");
    if (content == "DIR") {
        QDir().mkpath(path);
    } else if (content.isEmpty()) {
        // This journal is closed at the end of its block, before the chmod and before the second
        // open.
        Journal made(path.toStdString());
        JournalRun r = makeRun("T", "DEMO", "old");
        QVERIFY(made.record(r));
    } else {
        testsupport::writeFile(path, content);
    }
    if (readOnly)
        QVERIFY(::chmod(path.toLocal8Bit().constData(), 0400) == 0);
    const QByteArray before = testsupport::readFile(path);

    Journal j(path.toStdString());
    // A read-only file still opens; a corrupt file or a folder does not.
    QCOMPARE(j.isOpen(), listable);
    JournalRun r = makeRun("T", "DEMO", "new");
    QVERIFY(!j.record(r));
    // Even with limits of 1 day and 1 MB, 100 days later, prune() removes nothing from a journal
    // it cannot write.
    QCOMPARE(j.prune({1, 1}, kNow + 100 * kDay), 0);
    // Said once, then quiet.
    const std::string said = j.takeProblem();
    QVERIFY2(QString::fromStdString(said).contains(problemHas), said.c_str());
    QVERIFY(said.find(path.toStdString()) != std::string::npos);
    QVERIFY(!j.record(r));
    QCOMPARE(j.takeProblem(), std::string());
    // The read-only journal still lists its one old run. The others list nothing.
    QCOMPARE(j.list({}, 10).size(), std::size_t(listable ? 1 : 0));
    // Nothing the user had is lost.
    QCOMPARE(testsupport::readFile(path), before);
}

// A second SQLite connection holds an exclusive lock. record() must give up quickly and report
// "locked" rather than wait for the lock.
void TestJournalStore::lockedNeverBlocks()
{
    QTemporaryDir tmp;
    const std::string path = tmp.filePath("j.db").toStdString();
    Journal j(path);
    QVERIFY(j.isOpen());
    // Another Pellix in the middle of a long write.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer t;
    t.start();
    JournalRun r = makeRun("T", "DEMO", "x");
    QVERIFY(!j.record(r));
    // Five seconds bounds any waiting on the lock; the record must fail well before that.
    QVERIFY(t.elapsed() < 5000);
    QVERIFY2(j.takeProblem().find("locked") != std::string::npos, j.problem().c_str());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock gone, the next run is recorded.
    QVERIFY(j.record(r));
}

void TestJournalStore::turnedOff()
{
    QTemporaryDir tmp;
    testsupport::ScopedCwd cwd(tmp.path());
    // The working folder is the empty scratch folder, so any file the off journal created by a
    // relative path would show up there.
    Journal j(kJournalOff);
    QVERIFY(!j.isOpen());
    JournalRun r = makeRun("T", "DEMO", "x");
    QVERIFY(!j.record(r));
    // A journal that is turned off fails its records without reporting a problem.
    QCOMPARE(j.takeProblem(), std::string()); // nothing to say
    QVERIFY(QDir(tmp.path()).isEmpty());
}

// Each call to run() records one run, with its first prompt value chosen and a fixed second one.
// recall() is keyed by category, label, alias and prompt.
void TestJournalStore::recall()
{
    QTemporaryDir tmp;
    Journal j(tmp.filePath("j.db").toStdString());
    auto run = [&](std::string label, std::string alias, std::string value) {
        JournalRun r = makeRun(std::move(label), std::move(alias), "");
        r.prompts = {{"arg1", std::move(value)}, {"arg2", "SECOND"}};
        QVERIFY(j.record(r));
    };
    run("Privileges", "DEMO", "SCOTT");
    run("Privileges", "DEMO", "HR");
    // Using SCOTT again moves it to the front and does not list it twice.
    run("Privileges", "DEMO", "SCOTT"); // used again: first, once
    run("Privileges", "PROD", "PRODUSER");
    run("Objects", "DEMO", "OTHER");
    QCOMPARE(j.recall("Storage", "Privileges", "DEMO", "arg1"), (std::vector<std::string>{"SCOTT", "HR"}));
    QCOMPARE(j.recall("Storage", "Privileges", "DEMO", "arg2"), (std::vector<std::string>{"SECOND"}));
    QCOMPARE(j.recall("Storage", "Privileges", "PROD", "arg1"), (std::vector<std::string>{"PRODUSER"}));
    // The category is part of the key: "Other" finds nothing, because makeRun records every run
    // under "Storage".
    QVERIFY(j.recall("Other", "Privileges", "DEMO", "arg1").empty());
    // Thirty more values are recorded, U0 to U29. The newest 20 are recalled, U29 down to U10,
    // which fixes kRecallDepth at 20.
    for (int i = 0; i < 30; ++i)
        run("Privileges", "DEMO", "U" + std::to_string(i));
    const std::vector<std::string> values = j.recall("Storage", "Privileges", "DEMO", "arg1");
    QCOMPARE(int(values.size()), Journal::kRecallDepth);
    QCOMPARE(values.front(), std::string("U29"));
    QCOMPARE(values.back(), std::string("U10"));
}

// RunRecorder::finish builds a run from the catalogue task, the connection and the report, and
// records it. The stored result has the password replaced by as many stars as it has characters, 8
// here.
void TestJournalStore::passwordNeverStored()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("j.db");
    {
        Journal j(path.toStdString());
        // A client that echoes its connect line puts the password in the result.
        auto cat = std::make_unique<TaskCatalogue>();
        testsupport::setField(cat->tasks[0].category, "Storage");
        testsupport::setField(cat->tasks[0].label, "Tablespaces");
        cat->taskCount = 1;
        ConnectionSettings conn{"DEMO", 0, "SYSTEM", "Pa55word"};
        RunReport report;
        report.stage = RunReport::Stage::Ran;
        report.taskIndex = 0;
        report.resultText = "connect SYSTEM/Pa55word@DEMO\r\nX\r\n";
        // Every prompt answers with nothing; the task set up here is not expected to ask for any.
        struct NoPrompts final : PromptDialogs {
            std::optional<std::string> askOneParameter(std::string_view, std::string_view) override { return {}; }
            std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view, std::string_view,
                                                                                std::string_view) override
            {
                return {};
            }
            std::optional<std::string> askQuery(std::string_view) override { return {}; }
        } prompts;
        RunRecorder rec(prompts);
        const std::optional<JournalRun> run = rec.finish(&j, *cat, conn, report);
        QVERIFY(run && run->id > 0);
        QCOMPARE(j.fetch(run->id)->result, std::string("connect SYSTEM/********@DEMO\r\nX\r\n"));
    }
    // The file and its write-ahead log.
    const QByteArray bytes = testsupport::readFile(path) + testsupport::readFile(path + "-wal");
    // Without this check, an empty read would pass the "not contains" check trivially.
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains("Pa55word"));
    // The user name is kept; only the password is starred out.
    QVERIFY(bytes.contains("SYSTEM"));
}

// The order tried is: PELLIX_JOURNAL as given, then an absolute XDG_DATA_HOME plus
// "pellix/journal.db", then HOME plus ".local/share/pellix/journal.db". When none of these is set,
// the path is empty.
void TestJournalStore::path_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("PELLIX_JOURNAL first") << "/j/x.db"
                                          << "/xdg"
                                          << "/h"
                                          << "/j/x.db";
    QTest::newRow("XDG_DATA_HOME") << ""
                                   << "/xdg"
                                   << "/h"
                                   << "/xdg/pellix/journal.db";
    QTest::newRow("relative XDG_DATA_HOME is ignored") << ""
                                                       << "xdg"
                                                       << "/h"
                                                       << "/h/.local/share/pellix/journal.db";
    QTest::newRow("home") << ""
                          << ""
                          << "/h"
                          << "/h/.local/share/pellix/journal.db";
    QTest::newRow("nowhere") << ""
                             << ""
                             << ""
                             << "";
}

void TestJournalStore::path()
{
    QFETCH(QString, journal);
    QFETCH(QString, xdg);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    // An empty column leaves the variable unset, rather than set to an empty string.
    auto value = [](const QString& v) { return v.isEmpty() ? std::nullopt : std::optional(v.toStdString()); };
    ScopedEnv a("PELLIX_JOURNAL", value(journal));
    ScopedEnv b("XDG_DATA_HOME", value(xdg));
    ScopedEnv c("HOME", value(home));
    QCOMPARE(QString::fromStdString(JournalPath()), expected);
    // An empty path opens no journal but does report a problem, unlike kJournalOff, which stays
    // silent.
    if (expected.isEmpty()) {
        Journal j(JournalPath());
        QVERIFY(!j.isOpen());
        QVERIFY(!j.takeProblem().empty());
    }
}

// FullTextQuery splits the text on whitespace and quotes each word, doubling any quote inside it.
// Text with no words gives an empty query.
void TestJournalStore::fullTextQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::newRow("empty") << "  \t"
                           << "";
    QTest::newRow("words") << " users  sysaux "
                           << "\"users\" \"sysaux\"";
    QTest::newRow("quotes doubled") << "a\"b"
                                    << "\"a\"\"b\"";
    QTest::newRow("operators are words") << "NOT OR"
                                         << "\"NOT\" \"OR\"";
}

void TestJournalStore::fullTextQuery()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QCOMPARE(QString::fromStdString(FullTextQuery(text.toStdString())), query);
}

// A run that never reached SQL*Plus (no SQL file, no client) is an error,
// not an empty success.
void TestJournalStore::outcomeOfARun_data()
{
    QTest::addColumn<int>("stage");
    // Each detail sets one field of the report in outcomeOfARun(); "" leaves all of them clear.
    QTest::addColumn<QString>("detail"); // "start", "files", "program", "unreachable" or ""
    QTest::addColumn<QString>("outcome");
    using S = RunReport::Stage;
    QTest::newRow("ran") << int(S::Ran) << ""
                         << "ok";
    QTest::newRow("unreachable") << int(S::Ran) << "unreachable"
                                 << "unreachable";
    QTest::newRow("interpreter not started") << int(S::Ran) << "start"
                                             << "error";
    QTest::newRow("files left") << int(S::Ran) << "files"
                                << "error";
    QTest::newRow("client not started") << int(S::Ran) << "program"
                                        << "error";
    QTest::newRow("no SQL file") << int(S::NoSqlFile) << ""
                                 << "error";
    QTest::newRow("script not written") << int(S::ScriptNotWritten) << ""
                                        << "error";
    QTest::newRow("cancelled") << int(S::Cancelled) << ""
                               << "cancelled";
}

void TestJournalStore::outcomeOfARun()
{
    QFETCH(int, stage);
    QFETCH(QString, detail);
    QFETCH(QString, outcome);
    RunReport report;
    report.stage = RunReport::Stage(stage);
    // Any nonzero start error counts; 2 is just one such value.
    report.startError = detail == "start" ? 2 : 0;
    report.filesLeft = detail == "files";
    report.programError = detail == "program" ? "'sqlplus' is not recognized as an internal or external command," : "";
    // A result holding kUnreachableText gives "unreachable", while the other details of a run that
    // ran give "error".
    report.resultText = detail == "unreachable" ? kUnreachableText : "";
    QCOMPARE(QString::fromLatin1(OutcomeName(OutcomeOf(report))), outcome);
}

QTEST_GUILESS_MAIN(TestJournalStore)
#include "test_journal_store.moc"
