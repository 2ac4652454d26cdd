// The widget-free rules of the window: command enabling and pane switching.
#include "ui/logic/CommandIds.h"
#include "ui/logic/CommandRules.h"
#include "ui/logic/CommandTable.h"
#include "ui/logic/FindLogic.h"
#include "ui/logic/RunStatus.h"

#include <QTest>

using namespace pellix;

namespace {

// A fake PaneQueries. Each query returns its field and, apart from the run state, appends its
// short name to asked in call order, so a test can check both the answer and which queries a rule
// made.
struct Panes final : PaneQueries {
    bool task = false, all = false, sel = false, empty = false, running = false;
    QStringList asked;
    // The run state is asked for every command: counted apart from the
    // pane queries a command needs.
    int runningAsked = 0;
    bool IsTaskRunning() override
    {
        ++runningAsked;
        return running;
    }
    bool IsTaskSelected() override
    {
        asked << "task";
        return task;
    }
    bool IsAllSelected() override
    {
        asked << "all";
        return all;
    }
    bool HasSelection() override
    {
        asked << "sel";
        return sel;
    }
    bool IsTextEmpty() override
    {
        asked << "empty";
        return empty;
    }
    // Read by the export, copy-as-table and trend rows in tableRules.
    bool tables = false, trend = false;
    bool HasTables() override
    {
        asked << "tables";
        return tables;
    }
    bool HasTrendCell() override
    {
        asked << "trend";
        return trend;
    }
};

// The commands that have an update rule of their own, as updateRuleSet checks; enableRules walks
// exactly these.
const int kRuled[] = {ID_REFRESH,          ID_CHOOSE_DATABASE,      ID_RESULT_COPY, ID_HELP_CONTENT,
                      ID_TASK_SQL,         ID_RESULT_SELECT_ALL,    ID_RESULT_FIND, ID_RESULT_FIND_NEXT,
                      ID_TASK_DESCRIPTION, ID_OPEN_CATALOGUE_FOLDER};

} // namespace

class TestGuiLogic : public QObject {
    Q_OBJECT
private slots:
    void enableRules_data()
    {
        QTest::addColumn<bool>("task");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("sel");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("disabled"); // ids that end disabled
        // Read together, the rows fit these rules: Refresh, Description and SQL follow task; Copy
        // needs sel; Find and Find next need non-empty text; Select all is off once all is
        // selected; Choose database, Help and the catalogue folder stay on.
        QTest::newRow("nothing, empty text") << false << true << false << true
                                             << "ID_REFRESH ID_RESULT_COPY ID_RESULT_FIND ID_RESULT_FIND_NEXT "
                                                "ID_RESULT_SELECT_ALL ID_TASK_DESCRIPTION ID_TASK_SQL";
        QTest::newRow("task, empty text") << true << true << false << true
                                          << "ID_RESULT_COPY ID_RESULT_FIND ID_RESULT_FIND_NEXT ID_RESULT_SELECT_ALL";
        QTest::newRow("task, caret in text") << true << false << false << false << "ID_RESULT_COPY";
        QTest::newRow("folder, part selected")
            << false << false << true << false << "ID_REFRESH ID_TASK_DESCRIPTION ID_TASK_SQL";
        QTest::newRow("task, all selected") << true << true << true << false << "ID_RESULT_SELECT_ALL";
    }
    void enableRules()
    {
        QFETCH(bool, task);
        QFETCH(bool, all);
        QFETCH(bool, sel);
        QFETCH(bool, empty);
        QFETCH(QString, disabled);
        Panes p;
        p.task = task, p.all = all, p.sel = sel, p.empty = empty;
        QStringList got;
        // The disabled names are sorted and joined with spaces, so each expected string is written
        // in alphabetical order whatever the order of kRuled.
        for (int id : kRuled)
            if (!IsCommandEnabled(id, p))
                got << QString::fromStdString(commandName(id));
        got.sort();
        QCOMPARE(got.join(' '), disabled);
    }

    // During a run every command of the table is disabled, whatever the panes
    // say, and the panes are not asked: the run state decides alone.
    void everyCommandIsDisabledDuringARun_data()
    {
        QTest::addColumn<bool>("task");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("sel");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing, empty text") << false << true << false << true;
        QTest::newRow("task, part selected") << true << false << true << false;
        QTest::newRow("task, all selected") << true << true << true << false;
    }
    void everyCommandIsDisabledDuringARun()
    {
        QFETCH(bool, task);
        QFETCH(bool, all);
        QFETCH(bool, sel);
        QFETCH(bool, empty);
        Panes p;
        p.task = task, p.all = all, p.sel = sel, p.empty = empty;
        p.running = true;
        QStringList enabled;
        int ids = 0;
        for (const CommandDef& c : commandTable()) {
            ++ids;
            if (IsCommandEnabled(c.id, p))
                enabled << QString::fromStdString(commandName(c.id));
        }
        // A floor of 17 entries keeps an empty or shortened table from letting the loop pass with
        // nothing checked.
        QVERIFY(ids >= 17);
        QCOMPARE(enabled, QStringList());
        // runningAsked equal to ids means each IsCommandEnabled call asked the run state exactly
        // once.
        QCOMPARE(p.runningAsked, ids);
        QVERIFY(p.asked.isEmpty());

        // The same panes after the run: the usual rules again, and the
        // commands without a rule of their own are enabled.
        p.running = false;
        // With the run over and the panes as set in the row, these commands, with or without a
        // rule of their own, are expected to be enabled.
        for (int id : {ID_APP_EXIT, ID_APP_ABOUT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_SWITCH_PANE, ID_RUN_FLEET,
                       ID_CHOOSE_DATABASE, ID_HELP_CONTENT})
            QVERIFY2(IsCommandEnabled(id, p), commandName(id).c_str());
        // Refresh again follows whether a task is selected.
        QCOMPARE(IsCommandEnabled(ID_REFRESH, p), task);
    }

    void runStatusText_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<long>("seconds");
        QTest::addColumn<QString>("text");
        const QString w = QStringLiteral("Waiting the response of the database DEMO ...");
        // The text is the waiting text, a space, the seconds, then "s" and the cancel hint.
        QTest::newRow("start") << w << 0L << w + QString::fromUtf8(" 0 s \u2014 Esc cancels");
        QTest::newRow("12 s") << w << 12L << w + QString::fromUtf8(" 12 s \u2014 Esc cancels");
        QTest::newRow("an hour") << w << 3600L << w + QString::fromUtf8(" 3600 s \u2014 Esc cancels");
        // Negative seconds are shown as 0.
        QTest::newRow("negative is 0") << w << -3L << w + QString::fromUtf8(" 0 s \u2014 Esc cancels");
        // A non-ASCII alias survives the round trip through std::string, since toStdString and
        // fromStdString both use UTF-8.
        QTest::newRow("non-ASCII alias") << QStringLiteral("Waiting the response of the database CAF\u00c9 ...") << 1L
                                         << QStringLiteral("Waiting the response of the database CAF\u00c9 ... 1 s "
                                                           "\u2014 Esc cancels");
    }
    void runStatusText()
    {
        QFETCH(QString, waiting);
        QFETCH(long, seconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(RunStatusText(waiting.toStdString(), seconds)), text);
    }

    // The commands on a result's tables: each asks one query.
    void tableRules_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("trend");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("asks");
        QTest::newRow("export: text") << ID_EXPORT_RESULT << false << false << false << true << "empty";
        QTest::newRow("export: no text") << ID_EXPORT_RESULT << true << false << false << false << "empty";
        QTest::newRow("copy as table: a table") << ID_COPY_AS_TABLE << false << true << false << true << "tables";
        QTest::newRow("copy as table: text only") << ID_COPY_AS_TABLE << false << false << false << false << "tables";
        QTest::newRow("trend: a number with a history") << ID_TREND << false << true << true << true << "trend";
        // "trend: elsewhere" has tables set and still asks only trend, so each rule consults just
        // its own query.
        QTest::newRow("trend: elsewhere") << ID_TREND << false << true << false << false << "trend";
    }
    void tableRules()
    {
        QFETCH(int, id);
        QFETCH(bool, empty);
        QFETCH(bool, tables);
        QFETCH(bool, trend);
        QFETCH(bool, enabled);
        QFETCH(QString, asks);
        Panes p;
        p.empty = empty, p.tables = tables, p.trend = trend;
        QCOMPARE(IsCommandEnabled(id, p), enabled);
        QCOMPARE(p.asked.join(' '), asks);
        // Each of these commands also has an update rule of its own.
        QVERIFY(HasUpdateRule(id));
    }

    void rulesAskOnlyWhatTheyNeed()
    {
        Panes p;
        // These two answer without asking any pane query.
        QVERIFY(IsCommandEnabled(ID_CHOOSE_DATABASE, p));
        QVERIFY(IsCommandEnabled(ID_HELP_CONTENT, p));
        QVERIFY(p.asked.isEmpty());
        p.task = true;
        // SQL asks only whether a task is selected; the run state is counted apart, so it does not
        // show in asked.
        IsCommandEnabled(ID_TASK_SQL, p);
        QCOMPARE(p.asked, QStringList{"task"});
    }

    void updateRuleSet()
    {
        for (int id : kRuled)
            QVERIFY(HasUpdateRule(id));
        // Commands with no rule of their own, among them the pane switch.
        for (int id : {ID_SWITCH_PANE, ID_APP_EXIT, ID_APP_ABOUT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
            QVERIFY(!HasUpdateRule(id));
    }

    // The command table is the one place of each key: what the frame
    // handles and what the menus show come from it.
    void keys_data()
    {
        // commandForKey returns 0 for a key with no command, and commandName(0) reads "0".
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("command");
        QTest::newRow("F1") << "F1"
                            << "ID_TASK_DESCRIPTION";
        QTest::newRow("F3") << "F3"
                            << "ID_RESULT_FIND_NEXT";
        QTest::newRow("F4") << "F4"
                            << "ID_TASK_SQL";
        QTest::newRow("F5") << "F5"
                            << "ID_REFRESH";
        QTest::newRow("F6") << "F6"
                            << "ID_CHOOSE_DATABASE";
        QTest::newRow("Ctrl+F5") << "Ctrl+F5"
                                 << "ID_RUN_FLEET";
        QTest::newRow("Ctrl+A") << "Ctrl+A"
                                << "ID_RESULT_SELECT_ALL";
        QTest::newRow("Ctrl+C") << "Ctrl+C"
                                << "ID_RESULT_COPY";
        QTest::newRow("Ctrl+F") << "Ctrl+F"
                                << "ID_RESULT_FIND";
        QTest::newRow("Ctrl+E") << "Ctrl+E"
                                << "ID_EXPORT_RESULT";
        QTest::newRow("Ctrl+Shift+C") << "Ctrl+Shift+C"
                                      << "ID_COPY_AS_TABLE";
        QTest::newRow("Tab") << "Tab"
                             << "ID_SWITCH_PANE";
        // Only the Backtab spellings map to the pane switch; the string "Shift+Tab" maps to
        // nothing.
        QTest::newRow("Backtab") << "Backtab"
                                 << "ID_SWITCH_PANE";
        QTest::newRow("Shift+Backtab") << "Shift+Backtab"
                                       << "ID_SWITCH_PANE";
        QTest::newRow("Shift+Tab") << "Shift+Tab"
                                   << "0";
        // Alt+F4 has no command, even though Exit's menu text shows it.
        QTest::newRow("Alt+F4 belongs to the window system") << "Alt+F4"
                                                             << "0";
        // Shift+F5 maps to nothing although F5 and Ctrl+F5 do, so the modifiers must match
        // exactly.
        QTest::newRow("Shift+F5") << "Shift+F5"
                                  << "0";
        QTest::newRow("A") << "A"
                           << "0";
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(QString, command);
        QCOMPARE(QString::fromStdString(commandName(commandForKey(key.toStdString()))), command);
    }

    void menuTextsShowTheFirstKey()
    {
        // Menu text is the label, a tab, then the first key; About's text has no tab part.
        QCOMPARE(commandText(*commandDef(ID_CHOOSE_DATABASE), false), std::string("&Choose a database ...\tF6"));
        QCOMPARE(commandText(*commandDef(ID_RESULT_FIND), true), std::string("&Find\tCtrl+F"));
        QCOMPARE(commandText(*commandDef(ID_APP_EXIT), false), std::string("&Exit\tAlt+F4"));
        // The pane switch has keys but an empty menu text.
        QCOMPARE(commandText(*commandDef(ID_SWITCH_PANE), false), std::string());
        QCOMPARE(commandText(*commandDef(ID_APP_ABOUT), true), std::string("&About Pellix ..."));
    }

    void switchPane()
    {
        QCOMPARE(SwitchPaneTarget(FocusPane::Tree), FocusPane::Result);
        QCOMPARE(SwitchPaneTarget(FocusPane::Result), FocusPane::Tree);
        // Focus outside both panes goes to the tree.
        QCOMPARE(SwitchPaneTarget(FocusPane::Other), FocusPane::Tree);
    }

    void isAllSelected_data()
    {
        QTest::addColumn<long>("start");
        QTest::addColumn<long>("end");
        QTest::addColumn<long>("length");
        QTest::addColumn<bool>("all");
        // Read together, the rows fit one rule: all counts as selected when at most one character
        // is left out. For example, 1 to 10 of 10 leaves 1 out and counts, while 1 to 9 leaves 2
        // out and does not; empty text and a caret in 1-character text also count.
        QTest::newRow("empty text") << 0L << 0L << 0L << true;
        QTest::newRow("caret in 10") << 0L << 0L << 10L << false;
        QTest::newRow("9 of 10, first left out") << 1L << 10L << 10L << true;
        QTest::newRow("9 of 10, last left out") << 0L << 9L << 10L << true;
        QTest::newRow("8 of 10") << 1L << 9L << 10L << false;
        QTest::newRow("caret in 1") << 0L << 0L << 1L << true;
    }
    void isAllSelected()
    {
        QFETCH(long, start);
        QFETCH(long, end);
        QFETCH(long, length);
        QFETCH(bool, all);
        QCOMPARE(IsAllSelected(TextRange{start, end}, length), all);
    }

    void notFoundMessage()
    {
        // The searched string appears in double quotes in the message.
        QCOMPARE(QString::fromStdString(NotFoundMessage("abc")), QStringLiteral("The string \"abc\" cannot be found"));
    }
};

// No QApplication is made, and these widget-free rules need none.
QTEST_APPLESS_MAIN(TestGuiLogic)
#include "test_gui_logic.moc"
