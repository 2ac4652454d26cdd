// The widget-free rules of the window: command enabling and pane switching.
#include "app/CommandIds.h"
#include "ui/logic/CommandRules.h"
#include "ui/logic/FindLogic.h"

#include <QTest>

using namespace pellix;

namespace {

// A fake of the pane queries that returns the flags set on it and records each query it is asked,
// in order, in `asked`, so that a test can see which queries a rule needed as well as what it
// decided.
struct Panes final : PaneQueries {
    bool task = false, all = false, sel = false, empty = false;
    QStringList asked;
    bool IsTaskSelected() override { asked << "task"; return task; }
    bool IsAllSelected() override { asked << "all"; return all; }
    bool HasSelection() override { asked << "sel"; return sel; }
    bool IsTextEmpty() override { asked << "empty"; return empty; }
};

// The commands that have an update rule: updateRuleSet checks each one, and enableRules looks up
// the enabled state of each.
const int kRuled[] = {ID_REFRESH,  ID_CHOOSE_DATABASE,   ID_RESULT_COPY, ID_HELP_CONTENT,    ID_TASK_SQL,
                      ID_RESULT_SELECT_ALL, ID_RESULT_FIND, ID_RESULT_FIND_NEXT, ID_TASK_DESCRIPTION,
                      ID_OPEN_CATALOGUE_FOLDER};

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
        // Disabled ids are written as decimal numbers joined by single blanks, in ascending order;
        // all of them have five digits, so the text sort at the end of enableRules gives the same
        // order.
        QTest::addColumn<QString>("disabled"); // ids that end disabled
        QTest::newRow("nothing, empty text") << false << true << false << true
                                             << "32772 32778 32781 32784 32786 32787 32794";
        QTest::newRow("task, empty text") << true << true << false << true << "32778 32784 32786 32787";
        QTest::newRow("task, caret in text") << true << false << false << false << "32778";
        QTest::newRow("folder, part selected") << false << false << true << false << "32772 32781 32794";
        QTest::newRow("task, all selected") << true << true << true << false << "32784";
    }
    void enableRules()
    {
        QFETCH(bool, task);
        QFETCH(bool, all);
        QFETCH(bool, sel);
        QFETCH(bool, empty);
        QFETCH(QString, disabled);
        Panes p;
        // The comma operator sets all four flags in one statement.
        p.task = task, p.all = all, p.sel = sel, p.empty = empty;
        QStringList got;
        for (int id : kRuled)
            if (!IsCommandEnabled(id, p))
                got << QString::number(id);
        // Sorting makes the result independent of the order of kRuled.
        got.sort();
        QCOMPARE(got.join(' '), disabled);
    }

    void rulesAskOnlyWhatTheyNeed()
    {
        Panes p;
        // With every flag false, these two commands are still enabled and ask no pane anything, so
        // `asked` stays empty.
        QVERIFY(IsCommandEnabled(ID_CHOOSE_DATABASE, p));
        QVERIFY(IsCommandEnabled(ID_HELP_CONTENT, p));
        QVERIFY(p.asked.isEmpty());
        p.task = true;
        // Only the task query may be asked here; asking any other pane would add a second entry to
        // `asked`.
        IsCommandEnabled(ID_TASK_SQL, p);
        QCOMPARE(p.asked, QStringList{"task"});
    }

    void updateRuleSet()
    {
        for (int id : kRuled)
            QVERIFY(HasUpdateRule(id));
        // Commands with no update rule, left to their default enabled state.
        for (int id : {ID_SWITCH_PANE, ID_APP_EXIT, ID_APP_ABOUT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
            QVERIFY(!HasUpdateRule(id));
    }

    void switchPane()
    {
        QCOMPARE(SwitchPaneTarget(FocusPane::Tree), FocusPane::Result);
        QCOMPARE(SwitchPaneTarget(FocusPane::Result), FocusPane::Tree);
        // Focus outside both panes moves to the tree, as it does from the result pane.
        QCOMPARE(SwitchPaneTarget(FocusPane::Other), FocusPane::Tree);
    }

    void isAllSelected_data()
    {
        QTest::addColumn<long>("start");
        QTest::addColumn<long>("end");
        QTest::addColumn<long>("length");
        QTest::addColumn<bool>("all");
        // The rows count a selection as all when it leaves at most one position out: 1 to 10 of 10
        // spans 9 and passes, 1 to 9 spans 8 and fails, and empty text or a caret in a text of one
        // character both pass.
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
        QCOMPARE(QString::fromStdString(NotFoundMessage("abc")), QStringLiteral("The string \"abc\" cannot be found"));
    }
};

QTEST_APPLESS_MAIN(TestGuiLogic)
#include "test_gui_logic.moc"
