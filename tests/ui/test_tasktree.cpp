// The task tree on its real widget, with real runs through pellix-cmd and a
// scripted SQL*Plus stand-in.
#include "base/Reporter.h"
#include "journal/Journal.h"
#include "run/FleetTestSupport.h"
#include "run/TaskRun.h"
#include "support/GuiTestSupport.h"
#include "support/RunFiles.h"
#include "ui/CFleetView.h"
#include "ui/CPDoc.h"
#include "ui/CPEditVw.h"
#include "ui/CPTreeVw.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellix;
using pellix::ui::CPEditVw;
using pellix::ui::CPTreeVw;

namespace {

// Each run prints its number, so a test sees how many runs there were.
const QByteArray kCountingClient = "n=$(cat count 2>/dev/null || echo 0); n=$((n+1)); echo $n > count; "
                                   "echo \"run $n\"\n";

// Builds one tree view on a fresh scratch folder, with its own session, document, status bar,
// result pane, fake dialogs and recording reporter. Members are constructed in declaration order,
// so `dir` exists before `clientPath` reads its path, and `own` exists before `tree` takes its
// session. The tree is not filled here: each test adds tasks to the catalogue first and then calls
// init().
struct TreeFixture {
    testsupport::ScratchDir dir;
    guitest::OwnSession own;
    // Sets PATH for the fixture's lifetime so that the scratch folder is searched. The environment
    // names the client only as "fakeplus", so the counting client written there is the one found.
    testsupport::ScopedEnv clientPath{"PATH", testsupport::pathWith(dir.path())};
    CPDoc doc;
    QStatusBar bar;
    CPEditVw pane;
    CPTreeVw tree{own.session()};
    guitest::FakeTaskDialogs dialogs;
    RecordingReporter reporter;

    // Writes the fake client and a one-statement task file, points the session at the client by
    // name, fills the connection, and hands the tree its result pane, status bar, dialogs and
    // reporter. By default the client is the counting one, so each test can read its run count
    // from the pane text.
    explicit TreeFixture(const QByteArray& client = kCountingClient)
    {
        guitest::writeFakeClient(dir.file("fakeplus"), client);
        dir.write("task.sql", "select 1 from dual;\n");
        own.environment.sqlPlusProgram = "fakeplus";
        ConnectionSettings& conn = own.connection;
        conn.databaseAlias = "DEMO";
        conn.userName = "SYSTEM";
        conn.password = "secret";
        conn.clientVersionIndex = 0;
        pane.OnInitialUpdate();
        tree.setResultView(&pane);
        tree.setMessageBar(&bar);
        tree.setTaskDialogs(&dialogs);
        tree.setReporter(&reporter);
    }
    // Fills the tree from the catalogue as it stands at this moment, so tasks added after this
    // call do not appear.
    void init() { tree.OnInitialUpdate(doc); }
    TaskCatalogue& cat() { return *own.catalogue; }
    // A negative child gives the top-level folder itself. Otherwise it gives that folder's child;
    // for example, item(0, 1) is the second task of the first folder.
    QTreeWidgetItem* item(int folder, int child = -1)
    {
        QTreeWidgetItem* f = tree.topLevelItem(folder);
        return child < 0 ? f : f->child(child);
    }
};

// What the window system delivers for a double-click: press, release,
// press, double-click, release.
void doubleClick(QWidget* w, QPoint pos)
{
    // mouseClick supplies the first press and release, so the tree sees an ordinary click on the
    // item before the double-click event arrives.
    QTest::mouseClick(w, Qt::LeftButton, {}, pos);
    QTest::mousePress(w, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, which reads them with QFETCH.
class TestTaskTree : public QObject {
    Q_OBJECT
private slots:
    // Task i is given categories[i]. The expected string lists each folder's text, then the
    // catalogue indexes of its tasks. In the row "A B A C B", folders appear in order of first
    // use: A holds tasks 0 and 2, B holds 1 and 4, and C holds 3. Categories are compared exactly,
    // so a change of case or a trailing blank makes a separate folder, and "" gives a folder with
    // empty text.
    void folders_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QString>("folders"); // "text:task,task;..."
        QTest::newRow("A B A C B") << QStringList{"A", "B", "A", "C", "B"} << "A:0,2;B:1,4;C:3";
        QTest::newRow("case counts") << QStringList{"Users", "users"} << "Users:0;users:1";
        QTest::newRow("trailing blank counts") << QStringList{"Users", "Users "} << "Users:0;Users :1";
        QTest::newRow("empty category") << QStringList{"", "X", ""} << ":0,2;X:1";
        QTest::newRow("no tasks") << QStringList{} << "";
    }
    void folders()
    {
        QFETCH(QStringList, categories);
        QFETCH(QString, folders);
        TreeFixture f;
        // Task i is labelled "Task i", so each child's text can be checked against the index it
        // carries.
        for (int i = 0; i < categories.size(); ++i)
            guitest::addTask(f.cat(), categories[i].toStdString(), "Task " + std::to_string(i));
        f.init();

        QStringList got;
        for (int r = 0; r < f.tree.topLevelItemCount(); ++r) {
            QTreeWidgetItem* folder = f.tree.topLevelItem(r);
            // A folder carries -1 in UserRole. A task carries its catalogue index, which is never
            // negative, so the two can be told apart.
            QCOMPARE(folder->data(0, Qt::UserRole).toInt(), -1);
            QVERIFY(!folder->icon(0).isNull());
            QVERIFY(!folder->isExpanded());
            QStringList tasks;
            for (int c = 0; c < folder->childCount(); ++c) {
                QTreeWidgetItem* task = folder->child(c);
                const int index = task->data(0, Qt::UserRole).toInt();
                QCOMPARE(task->text(0), QStringLiteral("Task %1").arg(index));
                QVERIFY(!task->icon(0).isNull());
                tasks << QString::number(index);
            }
            got << folder->text(0) + QLatin1Char(':') + tasks.join(QLatin1Char(','));
        }
        QCOMPARE(got.join(QLatin1Char(';')), folders);
        QVERIFY(f.tree.selectedItems().isEmpty());
        QVERIFY(!f.tree.IsTaskSelected());
        // The title is built from the fixture connection's alias and user, even though no task has
        // run yet.
        QCOMPARE(f.doc.GetTitle(), QStringLiteral("The current database is DEMO (user SYSTEM)"));
        QVERIFY(f.pane.IsTextEmpty());
    }

    // More categories than the design's 100 folders, and more tasks in one
    // category than its 100 per folder: nothing is dropped or misfiled.
    void beyondTheDesignLimits()
    {
        TreeFixture f;
        // These loops create 120 one-task categories, C0 to C119. They then add tasks 120 to 199
        // to C7, so that folder holds task 7 first and then 80 more.
        for (int i = 0; i < 120; ++i)
            guitest::addTask(f.cat(), "C" + std::to_string(i), "Task " + std::to_string(i));
        for (int i = 120; i < 200; ++i)
            guitest::addTask(f.cat(), "C7", "Task " + std::to_string(i));
        f.init();
        QCOMPARE(f.tree.topLevelItemCount(), 120);
        // Folder 7 holds 1 + 80 = 81 tasks, and its last child, child 80, is catalogue index 199.
        QCOMPARE(f.item(7)->childCount(), 81);
        QCOMPARE(f.item(7)->child(80)->data(0, Qt::UserRole).toInt(), 199);
        // The last folder holds only task 119, which shows that folders past 100 keep their order
        // of first appearance.
        QCOMPARE(f.item(119)->child(0)->data(0, Qt::UserRole).toInt(), 119);
    }

    void selectingRunsOrClears()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        guitest::addTask(f.cat(), "Storage", "Files");
        f.init();
        f.tree.expandAll();

        // Selecting a task runs it before setCurrentItem returns. No count file exists yet, so the
        // client prints "run 1".
        f.tree.setCurrentItem(f.item(0, 0));
        QCOMPARE(f.tree.lastRun().stage, RunReport::Stage::Ran);
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 1\n"));
        // After a run, the status bar is left showing a single blank.
        QCOMPARE(f.bar.currentMessage(), QStringLiteral(" "));
        // No wait cursor is left behind after the run.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.tree.IsTaskSelected());
        QVERIFY(f.reporter.messages.empty());

        // Keyboard: Down moves onto the next task and runs it.
        f.tree.setFocus();
        // Moving from task 0 to task 1 changes the selection, and that change runs task 1, making
        // it the second run.
        QTest::keyClick(&f.tree, Qt::Key_Down);
        QCOMPARE(f.tree.selectedItems().value(0), f.item(0, 1));
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 2\n"));

        // A folder clears the pane and runs nothing.
        f.tree.setCurrentItem(f.item(0));
        // The count file still holds 2, so selecting the folder started no client.
        QCOMPARE(f.tree.lastRun().stage, RunReport::Stage::NothingToRun);
        QVERIFY(f.pane.IsTextEmpty());
        QVERIFY(!f.tree.IsTaskSelected());
        QCOMPARE(testsupport::readFile(f.dir.file("count")), QByteArray("2\n"));
    }

    void doubleClickRunsTheSelectionAgain()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        f.tree.expandAll();
        f.tree.setCurrentItem(f.item(0, 0));
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 1\n"));

        // The point is taken from where the task is drawn on the viewport. The task is only
        // visible because of expandAll above.
        const QPoint onTask = f.tree.visualItemRect(f.item(0, 0)).center();
        // The click inside the double-click lands on the task that is already selected, so only
        // the double-click itself adds a run, and the count goes from 1 to 2.
        doubleClick(f.tree.viewport(), onTask);
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 2\n"));

        // Only the selection counts: a double-click below the items runs it too.
        const QPoint below(5, f.tree.viewport()->height() - 3);
        QVERIFY(!f.tree.itemAt(below));
        doubleClick(f.tree.viewport(), below);
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 3\n"));
        // Clicking on empty space left the selection on the task.
        QCOMPARE(f.tree.selectedItems().value(0), f.item(0, 0));
    }

    void doubleClickOnAFolderClearsAndToggles()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        // The pane is given text first, so that clearing it can be observed.
        f.pane.setResultText(QStringLiteral("old"));
        const QPoint onFolder = f.tree.visualItemRect(f.item(0)).center();
        // Without expandAll the folder starts collapsed. The first double-click empties the pane
        // and expands the folder; the second collapses it again.
        doubleClick(f.tree.viewport(), onFolder);
        QVERIFY(f.pane.IsTextEmpty());
        QVERIFY(f.item(0)->isExpanded());
        doubleClick(f.tree.viewport(), onFolder);
        QVERIFY(!f.item(0)->isExpanded());
    }

    // A right click on another task neither moves the selection nor runs anything. The context
    // menu shown is the one given through setActionsMenu.
    void rightClickKeepsTheSelection()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        guitest::addTask(f.cat(), "Storage", "Files");
        f.init();
        f.tree.expandAll();
        f.tree.setCurrentItem(f.item(0, 0));
        QMenu menu;
        QAction* refresh = menu.addAction(QStringLiteral("&Refresh\tF5"));
        f.tree.setActionsMenu(&menu);

        const QPoint other = f.tree.visualItemRect(f.item(0, 1)).center();
        QTest::mouseClick(f.tree.viewport(), Qt::RightButton, {}, other);
        QCOMPARE(f.tree.selectedItems().value(0), f.item(0, 0));

        bool shown = false;
        // The zero timer can only fire while sendEvent is still inside a nested event loop. So if
        // shown is true after sendEvent returns, the menu was open during the event. Closing it
        // lets sendEvent return.
        QTimer::singleShot(0, &menu, [&] {
            shown = menu.isVisible();
            menu.close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, other, f.tree.viewport()->mapToGlobal(other));
        QApplication::sendEvent(f.tree.viewport(), &event);
        QVERIFY(shown);
        QVERIFY(refresh);
        QCOMPARE(f.tree.selectedItems().value(0), f.item(0, 0));
        // The pane still reads "run 1", so neither the right click nor the menu started a run.
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 1\n"));
    }

    // During a run the window takes no input; Esc cancels the run.
    void escCancelsARunAndOtherInputIsDropped()
    {
        // The client sleeps, so the run lasts until it is cancelled. setCurrentItem below starts
        // the run and keeps processing events while it waits. The zero timer therefore fires
        // mid-run: it records the status text and cursor, sends a Down key and a click on the
        // other task, and then sends Esc.
        TreeFixture f("sleep 30\n");
        guitest::addTask(f.cat(), "Storage", "Slow");
        guitest::addTask(f.cat(), "Storage", "Other");
        f.init();
        f.tree.expandAll();
        f.tree.setFocus();
        QString statusDuringRun;
        bool cursorDuringRun = false;
        QTimer::singleShot(0, &f.tree, [&] {
            statusDuringRun = f.bar.currentMessage();
            cursorDuringRun = QApplication::overrideCursor() != nullptr;
            // If this key were taken, the selection would move to "Other", which would then be
            // run.
            QTest::keyClick(&f.tree, Qt::Key_Down); // dropped
            QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {},
                              f.tree.visualItemRect(f.item(0, 1)).center()); // dropped
            QTest::keyClick(&f.tree, Qt::Key_Escape);
        });
        f.tree.setCurrentItem(f.item(0, 0));
        QCOMPARE(f.tree.lastRun().stage, RunReport::Stage::Cancelled);
        // A cancelled run fills the pane with kCancelledRunText instead of client output.
        QCOMPARE(f.pane.toPlainText(), QString::fromLatin1(kCancelledRunText));
        // The waiting text says how long the run has waited and how to stop it.
        QCOMPARE(statusDuringRun,
                 QStringLiteral("Waiting the response of the database DEMO ... 0 s \u2014 Esc cancels"));
        QVERIFY(cursorDuringRun);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.bar.currentMessage(), QStringLiteral(" "));
        // The selection is still on "Slow", which shows that the key and the click sent during the
        // run changed nothing.
        QCOMPARE(f.tree.selectedItems().value(0), f.item(0, 0));
        QVERIFY(!f.tree.isRunning());

        // Input is taken again once the run is over.
        f.dialogs.chosen.reset();
        // Up from the first task moves onto its folder, which shows that keys are handled again
        // after the run.
        QTest::keyClick(&f.tree, Qt::Key_Up);
        QCOMPARE(f.tree.selectedItems().value(0), f.item(0));
    }

    // A terminating signal mid-run cancels the run as Esc does; then the
    // signal takes its course (here a recording handler stands in for the
    // default end of the process).
    void terminatingSignalCancelsTheRunFirst_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminatingSignalCancelsTheRunFirst()
    {
        QFETCH(int, sig);
        // The client writes its own pid to client.pid and then execs sleep. The recorded pid is
        // therefore the sleeping process, whose absence is checked at the end.
        TreeFixture f("echo $$ > client.pid\nexec sleep 30\n");
        guitest::addTask(f.cat(), "Storage", "Slow");
        f.init();
        f.tree.expandAll();
        // The variable is static so that the capture-less lambda can be used as a plain signal
        // handler. volatile sig_atomic_t is the type a handler may set. It is reset because a
        // static keeps its value across the two data rows.
        static volatile std::sig_atomic_t received = 0;
        received = 0;
        // The previous disposition is saved in `old` and restored after the run, so later rows and
        // tests see the signal as before.
        struct sigaction record = {};
        struct sigaction old = {};
        record.sa_handler = [](int s) { received = s; };
        sigemptyset(&record.sa_mask);
        ::sigaction(sig, &record, &old);
        bool filesDuringRun = false;
        // The timer waits until the client has started, notes whether the run's batch file exists
        // in the working directory at that moment, and then sends the signal to this process.
        QTimer::singleShot(0, &f.tree, [&] {
            QTRY_VERIFY(QFile::exists("client.pid"));
            filesDuringRun = QFile::exists("__PELX.bat");
            ::kill(::getpid(), sig);
        });
        f.tree.setCurrentItem(f.item(0, 0));
        // received is read as soon as the run returns, before the old handler is restored.
        const std::sig_atomic_t got = received;
        ::sigaction(sig, &old, nullptr);
        QVERIFY(filesDuringRun);
        QCOMPARE(f.tree.lastRun().stage, RunReport::Stage::Cancelled);
        QCOMPARE(int(got), sig);
        // Both run files are gone after the cancelled run.
        QVERIFY(!QFile::exists("__PELX.bat") && !QFile::exists("__PELX.sql"));
        const pid_t client = pid_t(QByteArray(testsupport::readFile("client.pid")).trimmed().toInt());
        // Signal 0 delivers nothing and only tests whether the pid can be signalled. A non-zero
        // result means the client process is gone.
        QVERIFY(client > 0 && ::kill(client, 0) != 0);
    }

    // In a folder other accounts can write, the run goes through a private
    // folder and the status bar says why, once.
    void sharedFolderNoticeOnce()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        f.tree.expandAll();
        QVERIFY(QDir().mkpath(f.dir.file("runtime")));
        // The runtime folder is owner-only and is set as XDG_RUNTIME_DIR, so the private run
        // folder is created under it.
        QFile::setPermissions(f.dir.file("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", f.dir.file("runtime").toStdString());
        // Making the scratch folder writable by every account is what sends the run through a
        // private folder. It is set back to 0700 at the end.
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0777) == 0);
        f.tree.setCurrentItem(f.item(0, 0));
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 1\n"));
        QCOMPARE(f.bar.currentMessage(), QString::fromStdString(PrivateFolderNotice("writable by every account")));
        // The run's text file was not created in the shared folder.
        QVERIFY(!QFile::exists("__PELX.txt"));
        // Clearing the selection first makes the next setCurrentItem a real change, so the task
        // runs a second time.
        f.tree.setCurrentItem(nullptr);
        f.tree.setCurrentItem(f.item(0, 0));
        // Each run has a fresh private folder: the client's count starts anew.
        QCOMPARE(f.pane.toPlainText(), QStringLiteral("run 1\n"));
        // On the second run the notice is not repeated, and the bar is back to a blank.
        QCOMPARE(f.bar.currentMessage(), QStringLiteral(" "));
        // Each private folder is removed once its run ends, leaving the runtime folder empty.
        QVERIFY(QDir(f.dir.file("runtime")).isEmpty());
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0700) == 0);
    }

    void chooseDatabase()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        f.tree.expandAll();
        f.tree.setCurrentItem(f.item(0, 0));
        QVERIFY(!f.pane.IsTextEmpty());

        // Cancel changes nothing.
        f.tree.ChooseDatabase();
        QCOMPARE(f.dialogs.calls, QStringList{"choose"});
        QVERIFY(f.tree.IsTaskSelected());
        QVERIFY(!f.pane.IsTextEmpty());

        ConnectionSettings chosen;
        chosen.databaseAlias = "PROD";
        chosen.userName = "SCOTT";
        chosen.password = "tiger";
        chosen.clientVersionIndex = 1;
        f.dialogs.chosen = chosen;
        f.tree.ChooseDatabase();
        // The title shows the new alias but still names SYSTEM, while the connection now holds the
        // chosen user SCOTT.
        QCOMPARE(f.doc.GetTitle(), QStringLiteral("The current database is PROD (user SYSTEM)"));
        QCOMPARE(f.own.connection.userName, std::string("SCOTT"));
        QVERIFY(f.tree.selectedItems().isEmpty());
        QCOMPARE(f.tree.lastRun().stage, RunReport::Stage::NothingToRun);
        QVERIFY(f.pane.IsTextEmpty());
        // Choosing a database clears the selection and empties the pane, but leaves folders
        // expanded.
        QVERIFY(f.item(0)->isExpanded());
    }

    void runOnSeveralDatabases()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        f.tree.expandAll();
        // The call returns the fleet window, or null when nothing is started.
        QVERIFY(!f.tree.RunOnSeveralDatabases()); // no task selected: no dialog either
        QCOMPARE(f.dialogs.calls, QStringList());
        f.tree.setCurrentItem(f.item(0, 0));
        QVERIFY(!f.tree.RunOnSeveralDatabases()); // cancelled
        QCOMPARE(f.dialogs.calls, QStringList{"fleet"});

        FleetChoice choice;
        choice.aliases = {"PROD", "TEST"};
        choice.conn.userName = "SYSTEM";
        choice.jobs = 2;
        f.dialogs.fleet = choice;
        // fleetStarted must fire exactly once for the window that was returned.
        QSignalSpy started(&f.tree, &CPTreeVw::fleetStarted);
        QPointer<ui::CFleetView> view = f.tree.RunOnSeveralDatabases();
        QVERIFY(view);
        QCOMPARE(started.count(), 1);
        // The fleet runs in the background. The QPointer turns null once the window is destroyed,
        // which is what the final check waits for after close.
        QTRY_VERIFY_WITH_TIMEOUT(!view->isRunning(), 30000);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(view->aliasList()->topLevelItem(i)->text(1), QStringLiteral("done"));
        // Each run had a private folder: none saw another's counter file, and
        // the counter of the working directory counts only the single run of the selection.
        QCOMPARE(view->resultText()->toPlainText(), QStringLiteral("run 1\n"));
        // The scratch folder's counter holds 1: only the run from selecting the task at the start.
        // The fleet's clients never touched it.
        QCOMPARE(testsupport::readFile(f.dir.file("count")), QByteArray("1\n"));
        view->close();
        QTRY_VERIFY(!view);
    }

    // Each database of a fleet is one journal entry with its own outcome;
    // a run cancelled with Esc, in a fleet or alone, is recorded cancelled.
    void fleetRunsAreRecorded_data()
    {
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<bool>("clientStarts");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("journal"); // "off" or a file of the test
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("ok and unreachable")
            << QStringList{"PROD", "DOWN1"} << true << false << "file" << QStringList{"DOWN1 unreachable", "PROD ok"};
        QTest::newRow("client cannot start")
            << QStringList{"A", "B"} << false << false << "file" << QStringList{"A error", "B error"};
        QTest::newRow("Esc cancels, waiting ones too")
            << QStringList{"HANG1", "HANG2", "HANG3"} << true << true << "file"
            << QStringList{"HANG1 cancelled", "HANG2 cancelled", "HANG3 cancelled"};
        QTest::newRow("journal off") << QStringList{"PROD", "DOWN1"} << true << false << "off" << QStringList{};
    }
    // Replaces the client with the fleet test client, which logs to FLEET_TEST_LOG, and uses an
    // owner-only runtime folder. The journal is either switched off with kJournalOff or kept in a
    // file under state/.
    void fleetRunsAreRecorded()
    {
        QFETCH(QStringList, aliases);
        QFETCH(bool, clientStarts);
        QFETCH(bool, cancel);
        QFETCH(QString, journal);
        QFETCH(QStringList, entries);
        TreeFixture f;
        testsupport::writeExecutable(f.dir.file("fakeplus"), fleettest::kFakeClient);
        testsupport::ScopedEnv log("FLEET_TEST_LOG", f.dir.file("log").toStdString());
        const QString runtime = f.dir.file("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.toStdString());
        const QString file = f.dir.file("state/journal.db");
        Journal j(journal == "off" ? std::string(kJournalOff) : file.toStdString());
        f.tree.setJournal(&j);
        // An interpreter path that does not exist means no alias's client can start, so every
        // alias ends as an error.
        if (!clientStarts) {
            RunOptions missing;
            missing.interpreter = f.dir.file("no-such-interpreter").toStdString();
            f.tree.setRunOptions(missing);
        }
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        f.tree.expandAll();
        {
            // While the blocker lives, the tree emits no signals.
            const QSignalBlocker quiet(&f.tree); // selecting runs nothing here
            f.tree.setCurrentItem(f.item(0, 0));
        }
        FleetChoice choice;
        for (const QString& a : aliases)
            choice.aliases.push_back(a.toStdString());
        choice.conn.userName = "SCOTT";
        choice.conn.password = "Sekr1tPw";
        choice.conn.clientVersionIndex = 1;
        choice.jobs = 2;
        f.dialogs.fleet = choice;
        QSignalSpy recorded(&f.tree, &CPTreeVw::runRecorded);
        QPointer<ui::CFleetView> view = f.tree.RunOnSeveralDatabases();
        QVERIFY(view);
        if (cancel) {
            // In the cancel row, two lines in log.hang mean that two hanging clients have started,
            // matching jobs = 2, while the third alias is still waiting. Esc then cancels all
            // three.
            QTRY_COMPARE_WITH_TIMEOUT(testsupport::readFile(f.dir.file("log.hang")).count('\n'), 2, 30000);
            QTest::keyClick(view, Qt::Key_Escape);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!view->isRunning(), 30000);
        // One runRecorded signal is expected per journal entry, so none are expected when the
        // journal is off.
        QCOMPARE(recorded.count(), int(entries.size()));
        QCOMPARE(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        view->close();
        if (journal == "off") {
            // With the journal off, no database file is created.
            QVERIFY(!QFile::exists(file));
            return;
        }
        QStringList got;
        // list gives at most 100 runs. fetch by id then gives each full record, including its
        // result text.
        for (const JournalRun& listed : j.list({}, 100)) {
            const JournalRun r = *j.fetch(listed.id);
            got << QString::fromStdString(r.alias + " " + OutcomeName(r.outcome));
            QCOMPARE(r.label, std::string("Tablespaces"));
            QCOMPARE(r.category, std::string("Storage"));
            QCOMPARE(r.user, std::string("SCOTT"));
            // clientVersionIndex 1 is recorded as "7.x".
            QCOMPARE(r.clientVersion, std::string("7.x"));
            // The connection password must not appear in any stored result. The check at the end
            // also looks at the database file and its -wal file.
            QVERIFY(r.result.find("Sekr1tPw") == std::string::npos);
            if (r.outcome == RunOutcome::Ok)
                QCOMPARE(r.result, "Result of " + r.alias + " ()\r\n"); // as the run read it
            if (r.outcome == RunOutcome::Cancelled)
                QCOMPARE(r.result, std::string(kCancelledRunText));
        }
        // The aliases run in parallel, so the journal order is not fixed and the list is sorted
        // before comparing.
        got.sort();
        QCOMPARE(got, entries);
        QVERIFY(!(testsupport::readFile(file) + testsupport::readFile(file + "-wal")).contains("Sekr1tPw"));
    }

    // A fleet from the window starts its clients as a single run does: the
    // client of the Oracle home before one of the same name on PATH; a
    // client the interpreter cannot start leaves its alias in state "error"
    // with the interpreter's words, recorded as an error.
    void fleetStartsTheClientAsASingleRun_data()
    {
        QTest::addColumn<QString>("home"); // the Oracle home in the test folder, "" none
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text"); // of the first alias, as the window shows it
        QTest::newRow("the home's client first") << "home"
                                                 << "fakeplus"
                                                 << "done"
                                                 << "from the home\n";
        QTest::newRow("no home: PATH as inherited") << ""
                                                    << "fakeplus"
                                                    << "done"
                                                    << "run 1\n";
        QTest::newRow("client nowhere") << "home"
                                        << "noplus"
                                        << "error"
                                        << "'noplus' is not recognized as an internal or external command,\n"
                                           "operable program or batch file.";
    }
    void fleetStartsTheClientAsASingleRun()
    {
        QFETCH(QString, home);
        QFETCH(QString, program);
        QFETCH(QString, state);
        QFETCH(QString, text);
        TreeFixture f; // its counting client is on PATH
        // A client of the same name under home/bin prints different text, so the output shows
        // which of the two clients was started.
        guitest::writeFakeClient(f.dir.file("home/bin/fakeplus"), "echo 'from the home'\n");
        // An empty home column leaves oracleHome unset, and the client is looked up on the
        // inherited PATH.
        if (!home.isEmpty())
            f.own.environment.oracleHome = f.dir.file(home).toStdString();
        f.own.environment.sqlPlusProgram = program.toStdString();
        const QString runtime = f.dir.file("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.toStdString());
        Journal j(f.dir.file("journal.db").toStdString());
        f.tree.setJournal(&j);
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        f.tree.expandAll();
        {
            const QSignalBlocker quiet(&f.tree); // selecting runs nothing here
            f.tree.setCurrentItem(f.item(0, 0));
        }
        FleetChoice choice;
        choice.aliases = {"PROD", "TEST"};
        choice.conn.userName = "SYSTEM";
        choice.jobs = 2;
        f.dialogs.fleet = choice;
        QPointer<ui::CFleetView> view = f.tree.RunOnSeveralDatabases();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isRunning(), 30000);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(view->aliasList()->topLevelItem(i)->text(1), state);
        QCOMPARE(view->resultText()->toPlainText(), text);
        // Failures are shown in the fleet window itself; nothing reaches the reporter.
        QVERIFY(f.reporter.messages.empty()); // the fleet window says it, no box over it
        QStringList outcomes;
        for (const JournalRun& listed : j.list({}, 100))
            outcomes << QString::fromStdString(OutcomeName(j.fetch(listed.id)->outcome));
        // Two journal entries are expected: "ok" for the row whose state is "done", "error"
        // otherwise.
        QCOMPARE(outcomes, QStringList(2, state == "done" ? "ok" : "error"));
        QCOMPARE(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        view->close();
        QTRY_VERIFY(!view);
    }

    // A SQL file the batches cannot copy: one "Error" box naming the file as
    // the catalogue writes it, and no database runs.
    void fleetWithoutItsSqlFileRunsNothing()
    {
        TreeFixture f;
        Journal j(f.dir.file("journal.db").toStdString());
        f.tree.setJournal(&j);
        // The task names a SQL file that does not exist, written with a backslash as the catalogue
        // stores it.
        guitest::addTask(f.cat(), "Storage", "Tablespaces", "sql8\\gone.sql");
        f.init();
        f.tree.expandAll();
        {
            const QSignalBlocker quiet(&f.tree);
            f.tree.setCurrentItem(f.item(0, 0));
        }
        FleetChoice choice;
        choice.aliases = {"PROD", "TEST"};
        choice.conn.userName = "SYSTEM";
        f.dialogs.fleet = choice;
        // RunOnSeveralDatabases returns null, the reporter gets one error line, the journal stays
        // empty, and no run files are left in the scratch folder.
        QVERIFY(!f.tree.RunOnSeveralDatabases());
        QCOMPARE(f.reporter.lines(), std::vector<std::string>{
                                         "Error: The task cannot be run: its SQL file sql8\\gone.sql cannot be found"});
        QCOMPARE(j.count({}), 0);
        QCOMPARE(testsupport::presentRunFiles(f.dir.path()), QStringList());
    }

    void cancelledRunIsRecorded()
    {
        TreeFixture f("sleep 30\n");
        Journal j(f.dir.file("journal.db").toStdString());
        f.tree.setJournal(&j);
        guitest::addTask(f.cat(), "Storage", "Slow");
        f.init();
        f.tree.expandAll();
        QSignalSpy recorded(&f.tree, &CPTreeVw::runRecorded);
        // The zero timer fires while the run is waiting, and Esc cancels it.
        QTimer::singleShot(0, &f.tree, [&] { QTest::keyClick(&f.tree, Qt::Key_Escape); });
        f.tree.setCurrentItem(f.item(0, 0));
        QCOMPARE(f.tree.lastRun().stage, RunReport::Stage::Cancelled);
        QCOMPARE(recorded.count(), 1);
        // The first argument of runRecorded is the journal id of the recorded run.
        const std::optional<JournalRun> run = j.fetch(recorded.first().first().toLongLong());
        QVERIFY(run);
        QCOMPARE(run->outcome, RunOutcome::Cancelled);
        QCOMPARE(run->label, std::string("Slow"));
        QCOMPARE(run->alias, std::string("DEMO"));
        QCOMPARE(run->result, std::string(kCancelledRunText));
    }

    void viewersActOnTheSelectedTask()
    {
        TreeFixture f;
        guitest::addTask(f.cat(), "Storage", "Tablespaces");
        f.init();
        // With nothing selected, and then with only a folder selected, neither viewer opens a
        // dialog.
        f.tree.ShowTaskDescription();
        f.tree.ShowTaskSql();
        QVERIFY(f.dialogs.calls.isEmpty());
        f.tree.setCurrentItem(f.item(0));
        f.tree.ShowTaskSql();
        QVERIFY(f.dialogs.calls.isEmpty());
        f.tree.expandAll();
        f.tree.setCurrentItem(f.item(0, 0));
        // The SQL viewer is passed the client version index from the connection as it stands at
        // the call, so here 1.
        f.own.connection.clientVersionIndex = 1;
        f.tree.ShowTaskDescription();
        f.tree.ShowTaskSql();
        QCOMPARE(f.dialogs.calls, (QStringList{"description|Tablespaces", "sql|Tablespaces|1"}));
    }
};

// QTEST_MAIN creates the application and runs every test slot. Because the Q_OBJECT class is
// defined in this .cpp file, its moc output must be included at the end.
QTEST_MAIN(TestTaskTree)
#include "test_tasktree.moc"
