// The journal in the window: runs recorded, Save result as, the History
// window (filter, open a past run, Compare), and a journal that cannot be
// used said once in the status bar. The real main window on the demo.
#include "journal/Journal.h"
#include "support/MainFrameFixture.h"
#include "ui/CCompareDlg.h"
#include "ui/CFleetView.h"
#include "ui/CHistoryDlg.h"
#include "ui/logic/CommandIds.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace pellix;
using guitest::MainFrame;

namespace {

// Each test has a journal of its own.
struct JournalFile {
    // Members are built in declaration order, so the temporary folder exists before path is taken
    // from it, and path exists before the PELLIX_JOURNAL setting is made from it; reordering them
    // would read members not yet built.
    QTemporaryDir dir;
    QString path = dir.filePath("journal.db");
    testsupport::ScopedEnv env{"PELLIX_JOURNAL", path.toStdString()};
};

// Records one Storage run of the given task label on alias DEMO as SYSTEM with the given result
// bytes, and returns the id that record leaves in r; the tests pass that id to OpenPastRun and
// compare it with listed ids. The default startedMs is evaluated at each call, so each run gets
// the time of its own call.
std::int64_t addRun(const QString& path, const std::string& label, const std::string& result,
                    std::int64_t startedMs = NowUnixMs())
{
    // A Journal of its own per call, destroyed at return, so the window built after these calls
    // opens the same file afresh.
    Journal j(path.toStdString());
    JournalRun r;
    r.startedMs = startedMs;
    r.category = "Storage";
    r.label = label;
    r.alias = "DEMO";
    r.clientVersion = "8.x";
    r.user = "SYSTEM";
    r.result = result;
    j.record(r);
    return r.id;
}

} // namespace

// Each slot that uses the journal builds its JournalFile before its MainFrame, so the window opens
// that test's journal and is destroyed before the journal's folder.
class TestJournalWindow : public QObject {
    Q_OBJECT
private slots:
    void newKeys_data();
    void newKeys();
    void runIsRecordedAndReopened();
    void saveResultAs();
    void historyFilter();
    void compare();
    void unusableJournalSaidOnce();
    void promptsRecallEarlierValues();
    void retentionApplyIsStoredAndUsed();
    void fleetRunsRecordedAndCancelledWithTheWindow();
    void fleetPromptsRecallAndAreRecorded();
};

// Each row gives a key, its modifiers and the command AcceleratorCommand must map them to; 0
// stands for no command, as for a plain S.
void TestJournalWindow::newKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("command");
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << ID_FILE_SAVE_AS;
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier) << ID_VIEW_HISTORY;
    QTest::newRow("S alone") << int(Qt::Key_S) << int(Qt::NoModifier) << 0;
    // F8 is Next error in the main window; the Compare window keeps its own (compare()).
    QTest::newRow("F8 is Next error") << int(Qt::Key_F8) << int(Qt::NoModifier) << ID_NEXT_ERROR;
    // The original keys keep their commands.
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << ID_RESULT_FIND;
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << ID_REFRESH;
}

// Builds a bare key-press event from the row and checks the command lookup alone, with no window
// involved.
void TestJournalWindow::newKeys()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, command);
    const QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
    QCOMPARE(AcceleratorCommand(e), command);
}

void TestJournalWindow::runIsRecordedAndReopened()
{
    // Built first so the MainFrame below opens this test's journal; being first, it is destroyed
    // last, after the window.
    JournalFile jf;
    MainFrame m;
    m.tree()->expandAll();
    m.tree()->setCurrentItem(m.item(0, 0)); // runs the task
    const QString shown = m.pane()->shownText();
    QVERIFY(!shown.isEmpty());
    {
        Journal j(jf.path.toStdString());
        // No filter and at most 10 runs; exactly one shows that selecting the task recorded a
        // single run, with outcome Ok and the pane's exact bytes as its stored result.
        const std::vector<JournalRun> runs = j.list({}, 10);
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs[0].outcome, RunOutcome::Ok);
        QCOMPARE(j.fetch(runs[0].id)->result, m.pane()->resultBytes());
    }
    // A folder clears the pane; nothing is recorded for it.
    m.tree()->setCurrentItem(m.item(1));
    QVERIFY(m.pane()->IsTextEmpty());

    // History is opened by command id, as its menu entry or Ctrl+H would.
    QVERIFY(m.frame->ExecuteCommand(ID_VIEW_HISTORY));
    ui::CHistoryDlg* h = m.frame->historyWindow();
    QVERIFY(h && h->isVisible());
    QCOMPARE(h->model()->rowCount(), 1);
    // Open needs a selected row; with that one row selected Open comes on while Compare stays off.
    QVERIFY(!h->openButton()->isEnabled());
    h->view()->selectRow(0);
    QVERIFY(h->openButton()->isEnabled());
    QVERIFY(!h->compareButton()->isEnabled());
    // Opening the past run puts its stored result back in the pane, so the text matches what the
    // live run showed, and the status bar names it as a past result.
    h->openButton()->click();
    QCOMPARE(m.pane()->shownText(), shown);
    QVERIFY2(m.frame->messageText().startsWith("Past result of "), qPrintable(m.frame->messageText()));

    // A new run appears in the open History window.
    m.tree()->setCurrentItem(m.item(0, 1));
    // The row count grows to 2 without reopening History: the window already open picks up a run
    // recorded after it was shown.
    QCOMPARE(h->model()->rowCount(), 2);
}

void TestJournalWindow::saveResultAs()
{
    JournalFile jf;
    // Bytes that are not UTF-8 are written back as they were read.
    const std::string bytes = "Caf\xe9\r\nline\r\n";
    // The run goes straight into the journal before the window opens, so the pane starts empty and
    // Save result as starts disabled.
    const std::int64_t id = addRun(jf.path, "Old", bytes);
    MainFrame m;
    QString target;
    int asked = 0;
    // The file chooser is replaced: asked counts its calls, and an empty target acts as a cancel.
    m.frame->setSaveFileChooser([&](QWidget*) {
        ++asked;
        return target;
    });
    // Enabled only when the pane holds text.
    m.frame->UpdateCommands();
    // With the pane empty the action is off, ExecuteCommand refuses it and the chooser is never
    // asked.
    QVERIFY(!m.frame->action(ID_FILE_SAVE_AS)->isEnabled());
    QVERIFY(!m.frame->ExecuteCommand(ID_FILE_SAVE_AS));
    QCOMPARE(asked, 0);

    m.frame->OpenPastRun(id);
    QVERIFY(m.frame->action(ID_FILE_SAVE_AS)->isEnabled());
    target = jf.dir.filePath("saved.txt");
    // Ctrl+S on the tree reaches the frame's Save result as; the file must then hold the stored
    // bytes exactly, CR LF ends and the non-UTF-8 byte included.
    QTest::keyClick(m.tree(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QCOMPARE(testsupport::readFile(target), QByteArray::fromStdString(bytes));

    // Cancel writes nothing; an unwritable place is reported.
    target.clear();
    // With an empty target the command still runs yet reports nothing; the attempt into a missing
    // folder below brings the only message.
    QVERIFY(m.frame->ExecuteCommand(ID_FILE_SAVE_AS));
    target = jf.dir.filePath("no/such/folder/x.txt");
    QVERIFY(m.frame->ExecuteCommand(ID_FILE_SAVE_AS));
    QCOMPARE(m.reporter.messages.size(), std::size_t(1));
    QVERIFY(m.reporter.messages.front().text.find("The result cannot be saved in") != std::string::npos);
}

void TestJournalWindow::historyFilter()
{
    JournalFile jf;
    // kPage + 50 runs, so the list needs more than one page. Odd i are Tablespaces, even i
    // Sessions; i == 7 is the eighth run recorded and the only one holding needle, so in this
    // fresh journal it is expected with id 8.
    for (int i = 0; i < ui::HistoryModel::kPage + 50; ++i)
        addRun(jf.path, i % 2 ? "Tablespaces" : "Sessions", i == 7 ? "needle here\r\n" : "hay\r\n");
    MainFrame m;
    QTest::keyClick(m.tree(), Qt::Key_H, Qt::ControlModifier);
    ui::CHistoryDlg* h = m.frame->historyWindow();
    QVERIFY(h);
    // The first page only, the rest when the list scrolls.
    QCOMPARE(h->model()->rowCount(), ui::HistoryModel::kPage);
    QCOMPARE(h->model()->total(), ui::HistoryModel::kPage + 50);
    // Scrolling to the end asks for the rest; QTRY_COMPARE waits, as the rows may come after the
    // call returns.
    h->view()->scrollToBottom();
    QTRY_COMPARE(h->model()->rowCount(), ui::HistoryModel::kPage + 50);

    // Lowercase tables still matches Tablespaces. The odd i among 0 to N - 1 number N / 2 by
    // integer division: if kPage were 100, N = 150 would give 75.
    h->taskEdit()->setText("tables");
    h->applyFilter();
    QCOMPARE(h->model()->total(), (ui::HistoryModel::kPage + 50) / 2);
    // The task filter is cleared first so the count below rests on the text filter alone.
    h->taskEdit()->clear();
    h->textEdit()->setText("needle");
    h->applyFilter();
    QCOMPARE(h->model()->total(), 1);
    QCOMPARE(h->model()->run(0).id, std::int64_t(8));
}

void TestJournalWindow::compare()
{
    JournalFile jf;
    // The older run has six lines a to f; the newer changes b to B and f to F and adds g.
    addRun(jf.path, "T", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    addRun(jf.path, "T", "a\r\nB\r\nc\r\nd\r\ne\r\nF\r\ng\r\n");
    MainFrame m;
    m.frame->OnHistory();
    ui::CHistoryDlg* h = m.frame->historyWindow();
    h->view()->selectAll();
    QVERIFY(h->compareButton()->isEnabled());
    h->compareButton()->click();
    auto* c = h->findChild<ui::CCompareDlg*>();
    QVERIFY(c);
    // Older run on the left; lines face each other, gaps where one side has none.
    QCOMPARE(c->leftView()->toPlainText(), QStringLiteral("a\nb\nc\nd\ne\nf\n"));
    QCOMPARE(c->rightView()->toPlainText(), QStringLiteral("a\nB\nc\nd\ne\nF\ng"));
    // Aligned rows: 0 a/a, 1 b/B, 2 to 4 equal, 5 f/F, 6 a gap on the left facing g. The left text
    // thus ends with f and an empty seventh row, and the changes start at rows 1 and 5, with g
    // joining the change at 5 rather than starting one of its own.
    QCOMPARE(c->changeStarts(), (std::vector<int>{1, 5}));
    // The window opens on the first change.
    QCOMPARE(c->currentRow(), 1);
    c->show();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    // F8 in the left view moves to the next change start and Shift+F8 to the one before; at the
    // last start F8 does not wrap round to the first.
    QTest::keyClick(c->leftView(), Qt::Key_F8);
    QCOMPARE(c->currentRow(), 5);
    QTest::keyClick(c->leftView(), Qt::Key_F8); // the last change stays
    QCOMPARE(c->currentRow(), 5);
    QTest::keyClick(c->leftView(), Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(c->currentRow(), 1);
}

void TestJournalWindow::unusableJournalSaidOnce()
{
    JournalFile jf;
    // The file holds plain text in place of a database, yet the window must still start.
    testsupport::writeFile(jf.path, "not a database, only some text of no use");
    MainFrame m;
    // The trouble is told in the status bar when the window starts.
    QVERIFY2(m.frame->messageText().contains("run journal"), qPrintable(m.frame->messageText()));
    m.tree()->expandAll();
    // A run still works; afterwards the status bar holds only a blank and the reporter got
    // nothing, so the trouble is said once and not again with each run.
    m.tree()->setCurrentItem(m.item(0, 0));
    QVERIFY(!m.pane()->IsTextEmpty()); // the run went on
    QCOMPARE(m.frame->messageText(), QStringLiteral(" "));
    QVERIFY(m.reporter.messages.empty());
}

// The tree hands the prompts the earlier values of the task and alias.
void TestJournalWindow::promptsRecallEarlierValues()
{
    JournalFile jf;
    // A fake for both the task and prompt dialogs: chooseDatabase refuses, the show calls do
    // nothing, and askOneParameter logs what recall offers for arg1, then hands back the next
    // queued answer.
    struct Dialogs final : ui::TaskDialogs, PromptDialogs {
        PromptRecall recall;
        QStringList answers;
        QList<QStringList> offered;
        PromptDialogs& prompts() override { return *this; }
        void setPromptRecall(PromptRecall r) override { recall = std::move(r); }
        bool chooseDatabase(QWidget*, ConnectionSettings&, const ClientEnvironment&) override { return false; }
        void showDescription(QWidget*, const TaskRecord&, Reporter&) override {}
        void showSql(QWidget*, const TaskRecord&, int, Reporter&) override {}
        std::optional<std::string> askOneParameter(std::string_view, std::string_view) override
        {
            QStringList values;
            // recall is empty until the tree calls setPromptRecall, so it is tested before use.
            if (recall)
                for (const std::string& v : recall("arg1"))
                    values << QString::fromStdString(v);
            offered << values;
            // takeFirst needs a queued answer, so answers must hold one per prompt asked.
            return answers.takeFirst().toStdString();
        }
        std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view, std::string_view,
                                                                            std::string_view) override
        {
            return std::nullopt;
        }
        std::optional<std::string> askQuery(std::string_view) override { return std::nullopt; }
    } dialogs;
    // Three answers for three runs: the selection runs the task once and each F5 once more.
    dialogs.answers = QStringList{"SGA", "DB", "SGA"};
    MainFrame m;
    m.tree()->setTaskDialogs(&dialogs);
    m.tree()->expandAll();
    QCOMPARE(m.item(0, 2)->text(0), QStringLiteral("Search a parameter"));
    m.tree()->setCurrentItem(m.item(0, 2));
    QTest::keyClick(m.tree(), Qt::Key_F5);
    QTest::keyClick(m.tree(), Qt::Key_F5);
    // Earlier values come newest first: nothing before the first run, SGA before the second, then
    // DB before SGA for the third.
    QCOMPARE(dialogs.offered, (QList<QStringList>{{}, {"SGA"}, {"DB", "SGA"}}));
    Journal j(jf.path.toStdString());
    // A list limited to 1 gives the newest run, the third, whose only prompt is arg1 answered SGA.
    const std::optional<JournalRun> last = j.fetch(j.list({}, 1).front().id);
    QCOMPARE(last->prompts.size(), std::size_t(1));
    QCOMPARE(last->prompts[0].prompt, std::string("arg1"));
    QCOMPARE(last->prompts[0].value, std::string("SGA"));
}

// History's retention: Apply stores the settings and prunes with them; the
// next start prunes with the stored settings and History shows them again.
void TestJournalWindow::retentionApplyIsStoredAndUsed()
{
    JournalFile jf;
    // With no value given for either limit setting, History starts at 90 days and 500 MB below.
    testsupport::ScopedEnv days("PELLIX_JOURNAL_DAYS", std::nullopt);
    testsupport::ScopedEnv megabytes("PELLIX_JOURNAL_MB", std::nullopt);
    // One day in milliseconds, the unit of startedMs.
    constexpr std::int64_t kDay = 86400000;
    const std::int64_t now = NowUnixMs();
    // Runs 20, 2 and 0 days old: only the first lies past the 10-day limit set below.
    addRun(jf.path, "Old", "old\r\n", now - 20 * kDay);
    addRun(jf.path, "Recent", "recent\r\n", now - 2 * kDay);
    addRun(jf.path, "New", "new\r\n", now);
    // Opens the journal afresh on each call and gives up to 100 labels, newest first.
    auto labels = [&] {
        QStringList out;
        Journal j(jf.path.toStdString());
        for (const JournalRun& r : j.list({}, 100))
            out << QString::fromStdString(r.label);
        return out;
    };
    {
        MainFrame m;
        m.frame->OnHistory();
        ui::CHistoryDlg* h = m.frame->historyWindow();
        QVERIFY(h);
        QCOMPARE(h->daysBox()->value(), 90);
        QCOMPARE(h->megabytesBox()->value(), 500);
        QCOMPARE(h->model()->total(), 3);
        h->daysBox()->setValue(10);
        h->megabytesBox()->setValue(0); // no limit
        // Apply stores 10 days with no size limit and prunes at once, so the 20-day run goes and
        // the total falls from 3 to 2.
        QTest::mouseClick(h->applyButton(), Qt::LeftButton);
        QCOMPARE(h->model()->total(), 2);
        QCOMPARE(labels(), (QStringList{"New", "Recent"}));
        Journal j(jf.path.toStdString());
        QCOMPARE(j.retention().days, 10);
        QCOMPARE(j.retention().megabytes, 0);
    }
    // Later, a run past the ten days; the next start prunes it.
    addRun(jf.path, "Stale", "stale\r\n", now - 11 * kDay);
    // The run 11 days old stays until the next start, as nothing prunes in between.
    QCOMPARE(labels(), (QStringList{"New", "Recent", "Stale"}));
    // A new MainFrame on the same journal prunes with the stored 10 days and drops Stale.
    MainFrame again;
    QCOMPARE(labels(), (QStringList{"New", "Recent"}));
    again.frame->OnHistory();
    QCOMPARE(again.frame->historyWindow()->daysBox()->value(), 10);
    // Zero megabytes reads as no limit in the box.
    QCOMPARE(again.frame->historyWindow()->megabytesBox()->text(), QStringLiteral("no limit"));
}

// A fleet from the main window: each database recorded as it ends, and the
// runs still going when the window closes are recorded as cancelled before
// the journal closes.
void TestJournalWindow::fleetRunsRecordedAndCancelledWithTheWindow()
{
    JournalFile jf;
    // Gives alias, label and outcome per run, sorted, since the fleet's runs may end in any order.
    auto outcomes = [&] {
        QStringList out;
        Journal j(jf.path.toStdString());
        for (const JournalRun& r : j.list({}, 100))
            out << QString::fromStdString(r.alias + " " + r.label + " " + OutcomeName(r.outcome));
        out.sort();
        return out;
    };
    FleetChoice choice;
    // The same alias twice: two runs of the one task on the demo.
    choice.aliases = {"DEMO", "DEMO"};
    choice.conn.userName = "SYSTEM";
    choice.conn.password = "tulipan";
    {
        MainFrame m;
        m.tree()->expandAll();
        // The count of two ok entries below shows this selection records no run of its own.
        m.selectQuietly(m.item(0, 0));
        const std::string label = m.item(0, 0)->text(0).toStdString();
        // The fake dialogs hand this choice back in place of the fleet dialog.
        m.dialogs.fleet = choice;
        // QPointer becomes null if the view is deleted, so the checks below never touch a dead
        // view.
        QPointer<ui::CFleetView> view = m.tree()->RunOnSeveralDatabases();
        QVERIFY(view);
        // Up to 60 s for both runs to end.
        QTRY_VERIFY_WITH_TIMEOUT(!view->isRunning(), 60000);
        QCOMPARE(outcomes(), QStringList(2, QString::fromStdString("DEMO " + label + " ok")));
        m.frame->OnHistory();
        QCOMPARE(m.frame->historyWindow()->model()->total(), 2);

        // Another fleet, and the window closes at once.
        view = m.tree()->RunOnSeveralDatabases();
        // The second fleet is still running when the scope ends and the MainFrame is destroyed.
        QVERIFY(view && view->isRunning());
    }
    // Two ok entries from the first fleet plus two cancelled ones from the second, recorded as the
    // window closed.
    QStringList got = outcomes();
    QCOMPARE(got.size(), 4);
    QCOMPARE(got.filter(" cancelled").size(), 2);
}

// A fleet's prompt offers the earlier values of the task on the first
// database chosen, and its answer is recorded on every database's entry and
// recalled for each database after.
void TestJournalWindow::fleetPromptsRecallAndAreRecorded()
{
    JournalFile jf;
    // The same fake as above, with chooseFleet handing back fleet.
    struct Dialogs final : ui::TaskDialogs, PromptDialogs {
        PromptRecall recall;
        QStringList answers;
        QList<QStringList> offered;
        FleetChoice fleet;
        PromptDialogs& prompts() override { return *this; }
        void setPromptRecall(PromptRecall r) override { recall = std::move(r); }
        bool chooseDatabase(QWidget*, ConnectionSettings&, const ClientEnvironment&) override { return false; }
        void showDescription(QWidget*, const TaskRecord&, Reporter&) override {}
        void showSql(QWidget*, const TaskRecord&, int, Reporter&) override {}
        std::optional<FleetChoice> chooseFleet(QWidget*, const std::vector<std::string>&,
                                               const ConnectionSettings&) override
        {
            return fleet;
        }
        std::optional<std::string> askOneParameter(std::string_view, std::string_view) override
        {
            QStringList values;
            if (recall)
                for (const std::string& v : recall("arg1"))
                    values << QString::fromStdString(v);
            offered << values;
            return answers.takeFirst().toStdString();
        }
        std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view, std::string_view,
                                                                            std::string_view) override
        {
            return std::nullopt;
        }
        std::optional<std::string> askQuery(std::string_view) override { return std::nullopt; }
    } dialogs;
    // Two answers only: SGA for the single run and DB for the fleet, which asks once for all its
    // databases; a third ask would find answers empty.
    dialogs.answers = QStringList{"SGA", "DB"};
    // DEMO already has a run with SGA when the fleet starts; OTHER has none.
    dialogs.fleet.aliases = {"DEMO", "OTHER"};
    dialogs.fleet.conn.userName = "SYSTEM";
    dialogs.fleet.conn.password = "tulipan";
    MainFrame m;
    m.tree()->setTaskDialogs(&dialogs);
    m.tree()->expandAll();
    m.tree()->setCurrentItem(m.item(0, 2)); // one run on DEMO with SGA
    QPointer<ui::CFleetView> view = m.tree()->RunOnSeveralDatabases();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(!view->isRunning(), 60000);
    // The fleet's one ask offers SGA, the value recorded on DEMO, the first database chosen.
    QCOMPARE(dialogs.offered, (QList<QStringList>{{}, {"SGA"}}));
    Journal j(jf.path.toStdString());
    // Three runs: the single one and one for each fleet database.
    const std::vector<JournalRun> runs = j.list({}, 10);
    QCOMPARE(runs.size(), std::size_t(3));
    QStringList aliases;
    for (int i = 0; i < 2; ++i) { // the fleet's, newest first
        const std::optional<JournalRun> r = j.fetch(runs[std::size_t(i)].id);
        aliases << QString::fromStdString(r->alias);
        QCOMPARE(r->prompts.size(), std::size_t(1));
        QCOMPARE(r->prompts[0].value, std::string("DB"));
        // Recall for each database now starts with DB, OTHER included, though it had no earlier
        // value.
        QCOMPARE(j.recall(r->category, r->label, r->alias, "arg1").front(), std::string("DB"));
    }
    aliases.sort();
    QCOMPARE(aliases, (QStringList{"DEMO", "OTHER"}));
}

QTEST_MAIN(TestJournalWindow)
#include "test_journal_window.moc"
