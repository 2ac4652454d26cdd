// Finding one's way in the real window on the demo: error lines of a run
// highlighted, counted in the status bar and stepped through with F8 and
// Shift+F8 from either pane; the filter box above the tree.
#include "support/MainFrameFixture.h"
#include "ui/CTreeFilter.h"
#include "ui/logic/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

using namespace pellix;
using guitest::MainFrame;

namespace {

// The demo's first task, "Database and instance", made to fail: an unknown
// table (SQL*Plus's "ERROR at line 1:" and an ORA- line) and an unknown
// command (an SP2- line), with ordinary output between and after.
const QByteArray kFailingSql = "select * from no_such_table;\n"
                               "bogus words here\n"
                               "select 'fine' as word from dual;\n";

const QStringList kErrorStarts = {"ERROR at line 1:", "ORA-00942", "SP2-0734"};

void runFailingTask(MainFrame& m)
{
    m.demo.dir.write(QStringLiteral("sql8/dbinfo.sql"), kFailingSql);
    m.tree()->expandAll();
    m.tree()->setCurrentItem(m.item(0, 0)); // runs the task
}

// What the tree shows: "Folder[+]: task, task | ..." for the folders not
// hidden, [+] for an open one, only the tasks not hidden.
QString shownTree(const ui::CPTreeVw* tree)
{
    QStringList folders;
    for (int f = 0; f < tree->topLevelItemCount(); ++f) {
        const QTreeWidgetItem* folder = tree->topLevelItem(f);
        if (folder->isHidden())
            continue;
        QStringList tasks;
        for (int k = 0; k < folder->childCount(); ++k)
            if (!folder->child(k)->isHidden())
                tasks << folder->child(k)->text(0);
        folders << folder->text(0) + (folder->isExpanded() ? "[+]" : "") + ": " + tasks.join(", ");
    }
    return folders.join(" | ");
}

QStringList expandedStates(const ui::CPTreeVw* tree)
{
    QStringList states;
    for (int f = 0; f < tree->topLevelItemCount(); ++f)
        states << (tree->topLevelItem(f)->isExpanded() ? "open" : "closed");
    return states;
}

int itemsNotHidden(const ui::CPTreeVw* tree)
{
    int n = 0;
    for (int f = 0; f < tree->topLevelItemCount(); ++f) {
        n += !tree->topLevelItem(f)->isHidden();
        for (int k = 0; k < tree->topLevelItem(f)->childCount(); ++k)
            n += !tree->topLevelItem(f)->child(k)->isHidden();
    }
    return n;
}

QString selectedLine(const ui::CPEditVw* pane) { return pane->selectedText(); }

} // namespace

class TestFindInResults : public QObject {
    Q_OBJECT
private slots:
    void errorLinesOfARun()
    {
        MainFrame m;
        runFailingTask(m);
        const QStringList lines = m.pane()->shownText().split(QLatin1Char('\n'));
        QStringList found;
        for (long line : m.pane()->errorLines())
            found << lines.value(int(line));
        QCOMPARE(found.size(), kErrorStarts.size());
        for (int i = 0; i < found.size(); ++i)
            QVERIFY2(found[i].startsWith(kErrorStarts[i]), qPrintable(found.join(" / ")));
        QCOMPARE(m.frame->messageText(), QStringLiteral("3 errors"));
        QVERIFY(m.frame->action(ID_NEXT_ERROR)->isEnabled());
        QVERIFY(m.frame->action(ID_PREV_ERROR)->isEnabled());

        // A folder clears the pane: no count, nothing to go to.
        m.tree()->setCurrentItem(m.item(1));
        QVERIFY(m.pane()->IsTextEmpty());
        QCOMPARE(m.frame->messageText(), QStringLiteral(" "));
        QVERIFY(!m.frame->action(ID_NEXT_ERROR)->isEnabled());
        QVERIFY(!m.frame->action(ID_PREV_ERROR)->isEnabled());
        QVERIFY(!m.frame->ExecuteCommand(ID_NEXT_ERROR));
    }

    // A run without errors says nothing; one error is said in the singular.
    void errorCount_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("status");
        QTest::newRow("none") << QByteArray("select 'fine' as word from dual;\n") << " ";
        QTest::newRow("one") << QByteArray("bogus words here\n") << "1 error";
        QTest::newRow("three") << kFailingSql << "3 errors";
    }
    void errorCount()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QString, status);
        MainFrame m;
        m.demo.dir.write(QStringLiteral("sql8/dbinfo.sql"), sql);
        m.tree()->expandAll();
        m.tree()->setCurrentItem(m.item(0, 0));
        QVERIFY(!m.pane()->IsTextEmpty());
        QCOMPARE(m.frame->messageText(), status);
        QCOMPARE(m.frame->action(ID_NEXT_ERROR)->isEnabled(), status != QLatin1String(" "));
    }

    // F8 and Shift+F8 from the tree or the result pane select whole error
    // lines, wrap at either end, and leave the focus in the result pane.
    void keysStepThroughErrors_data()
    {
        QTest::addColumn<bool>("fromTree");
        QTest::newRow("from the tree") << true;
        QTest::newRow("from the result pane") << false;
    }
    void keysStepThroughErrors()
    {
        QFETCH(bool, fromTree);
        MainFrame m;
        QVERIFY(m.showAndActivate());
        runFailingTask(m);
        const QStringList lines = m.pane()->shownText().split(QLatin1Char('\n'));
        auto press = [&](bool shift) {
            QWidget* target = fromTree ? static_cast<QWidget*>(m.tree()) : static_cast<QWidget*>(m.pane());
            target->setFocus();
            QTest::keyClick(target, Qt::Key_F8, shift ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(m.pane()->hasFocus());
        };
        auto selectedStart = [&] { return selectedLine(m.pane()).left(kErrorStarts[0].size()); };
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            press(false);
            seen << selectedLine(m.pane());
        }
        QCOMPARE(seen.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(seen[i].startsWith(kErrorStarts[i % 3]), qPrintable(seen.join(" / ")));
        // A whole line, its end left out, is selected.
        QVERIFY(lines.contains(seen[1]));
        QVERIFY(!seen[1].contains(QLatin1Char('\n')));
        // Back: from the first error, Shift+F8 wraps to the last.
        press(true);
        QVERIFY2(selectedLine(m.pane()).startsWith(kErrorStarts[2]), qPrintable(selectedStart()));
        press(true);
        QVERIFY(selectedLine(m.pane()).startsWith(kErrorStarts[1]));
        // The selected line can be copied as any selection.
        QVERIFY(m.frame->action(ID_RESULT_COPY)->isEnabled());
    }

    // Nothing selected yet: the caret's own line counts, so the first F8 in
    // a result that starts with an error selects that line.
    void firstKeyFromTheCaret()
    {
        MainFrame m;
        m.pane()->setResultText(QStringLiteral("ORA-01017: invalid username/password\nrest\nSP2-0751: Unable"));
        m.frame->UpdateCommands();
        QVERIFY(m.frame->ExecuteCommand(ID_NEXT_ERROR));
        QCOMPARE(selectedLine(m.pane()), QStringLiteral("ORA-01017: invalid username/password"));
        QCOMPARE(m.pane()->caretPosition(), 0L); // the caret at the line's start
        QVERIFY(m.frame->ExecuteCommand(ID_NEXT_ERROR));
        QCOMPARE(selectedLine(m.pane()), QStringLiteral("SP2-0751: Unable"));
        m.pane()->setSelection(40, 40); // the caret in "rest", nothing selected
        QVERIFY(m.frame->ExecuteCommand(ID_PREV_ERROR));
        QCOMPARE(selectedLine(m.pane()), QStringLiteral("ORA-01017: invalid username/password"));
    }

    // A far error line is brought on the screen.
    void errorScrolledIntoView()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        QByteArray text;
        for (int i = 0; i < 500; ++i)
            text += "line " + QByteArray::number(i) + "\r\n";
        text += "TNS-12541: TNS:no listener\r\n";
        m.pane()->setResultBytes(text.toStdString());
        m.frame->UpdateCommands();
        QCOMPARE(m.pane()->firstVisibleLine(), 0L);
        QTest::keyClick(m.tree(), Qt::Key_F8);
        QCOMPARE(selectedLine(m.pane()), QStringLiteral("TNS-12541: TNS:no listener"));
        QVERIFY(m.pane()->firstVisibleLine() > 400);
        QVERIFY(m.pane()->pointOf(m.pane()->caretPosition()).y() < m.pane()->viewport()->height());
    }

    void errorLinesHighlighted()
    {
        MainFrame m;
        m.frame->resize(900, 600);
        m.pane()->setResultText(QStringLiteral("Connected\nORA-00942: table or view does not exist\nok\nERROR x"));
        const QImage image = m.pane()->viewport()->grab().toImage();
        const int h = m.pane()->pointOf(m.pane()->resultText().lineStart(1)).y();
        QVERIFY(h > 0);
        const int x = image.width() - 5; // right of the text
        const QColor base = m.pane()->palette().color(QPalette::Base);
        const QColor line1 = image.pixelColor(x, h + h / 2);
        QVERIFY2(line1 != base, qPrintable(line1.name()));
        QCOMPARE(image.pixelColor(x, 3 * h + h / 2), line1);
        QCOMPARE(image.pixelColor(x, h / 2), base);
        QCOMPARE(image.pixelColor(x, 2 * h + h / 2), base);
        // A red tint.
        QVERIFY(line1.red() > line1.green() && line1.red() > line1.blue());
    }

    void editMenu()
    {
        MainFrame m;
        QMenu* edit = m.frame->menuBar()->actions().value(1)->menu();
        QStringList texts;
        for (QAction* a : edit->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QVERIFY(texts.contains(QStringLiteral("Next &error\tF8")));
        QVERIFY(texts.contains(QStringLiteral("Pre&vious error\tShift+F8")));
        QVERIFY(texts.contains(QStringLiteral("Fi&lter tasks\tCtrl+L")));
    }

    // Typing narrows the tree; folders with matches open; case is ignored;
    // nothing runs while the filter changes.
    void filterNarrows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shown");
        const QString storage = "Storage[+]: Tablespaces, Free space by tablespace, Files of a tablespace, "
                                "Tablespace usage against max size (10g+)";
        QTest::newRow("label") << "tablespace" << storage;
        QTest::newRow("upper case") << "TABLESPACE" << storage;
        QTest::newRow("outer blanks") << "  tablespace " << storage;
        QTest::newRow("category") << "secur"
                                  << "Security[+]: Users, Locked or expired accounts, Roles of a user, "
                                     "System privileges of a user, Accounts to look at (12c+)";
        QTest::newRow("across folders") << "of a user"
                                        << "Security[+]: Roles of a user, System privileges of a user | "
                                           "Objects[+]: Objects of a user, Tables of a user | "
                                           "Sessions[+]: Sessions of a user";
        QTest::newRow("nothing") << "no such task"
                                 << "";
    }
    void filterNarrows()
    {
        QFETCH(QString, filter);
        QFETCH(QString, shown);
        MainFrame m;
        m.pane()->setResultText(QStringLiteral("kept"));
        QTest::keyClicks(m.frame->treeFilter(), filter);
        QVERIFY(m.tree()->isFiltered());
        QCOMPARE(shownTree(m.tree()), shown);
        if (shown.isEmpty())
            QCOMPARE(itemsNotHidden(m.tree()), 0);
        // Filtering chose nothing and ran nothing.
        QVERIFY(m.tree()->selectedItems().isEmpty());
        QCOMPARE(m.pane()->shownText(), QStringLiteral("kept"));
    }

    // Cleared, the tree is as before: every item, the same folders open, the
    // same selection, and no run.
    void emptyFilterGivesTheTreeBack()
    {
        MainFrame m;
        m.tree()->topLevelItem(1)->setExpanded(true);
        m.tree()->setCurrentItem(m.item(1, 0)); // runs "Tablespaces"
        const QString result = m.pane()->shownText();
        QVERIFY(!result.isEmpty());
        const QStringList before = expandedStates(m.tree());
        const int all = itemsNotHidden(m.tree());

        QTest::keyClicks(m.frame->treeFilter(), QStringLiteral("users"));
        QVERIFY(itemsNotHidden(m.tree()) < all);
        // The selected task is filtered out: it keeps its selection, but the
        // commands on the selected task wait until it shows again.
        QVERIFY(m.item(1, 0)->isHidden());
        QVERIFY(m.item(1, 0)->isSelected());
        QVERIFY(!m.tree()->IsTaskSelected());
        QVERIFY(!m.frame->action(ID_REFRESH)->isEnabled());
        QVERIFY(!m.frame->ExecuteCommand(ID_REFRESH));
        // A double-click below the items neither runs it nor clears its result.
        m.frame->show();
        const QPoint below(5, m.tree()->viewport()->height() - 3);
        QVERIFY(!m.tree()->itemAt(below));
        QTest::mouseDClick(m.tree()->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(m.pane()->shownText(), result);
        m.frame->treeFilter()->clear();
        QVERIFY(m.frame->action(ID_REFRESH)->isEnabled());

        QVERIFY(!m.tree()->isFiltered());
        QCOMPARE(itemsNotHidden(m.tree()), all);
        QCOMPARE(expandedStates(m.tree()), before);
        QCOMPARE(m.tree()->selectedItems().value(0), m.item(1, 0));
        QCOMPARE(m.pane()->shownText(), result);

        // Blanks are no filter either.
        QTest::keyClicks(m.frame->treeFilter(), QStringLiteral("   "));
        QVERIFY(!m.tree()->isFiltered());
        QCOMPARE(expandedStates(m.tree()), before);
    }

    // A task chosen in the narrowed tree stays chosen, in view, once the
    // filter is gone.
    void choiceWhileFilteredKept()
    {
        MainFrame m;
        const QStringList before = expandedStates(m.tree());
        QTest::keyClicks(m.frame->treeFilter(), QStringLiteral("invalid"));
        QVERIFY(!m.item(3, 2)->isHidden());
        m.tree()->setCurrentItem(m.item(3, 2)); // runs "Invalid objects"
        QVERIFY(!m.pane()->IsTextEmpty());
        m.frame->treeFilter()->clear();
        QCOMPARE(m.tree()->selectedItems().value(0), m.item(3, 2));
        QVERIFY(m.item(3)->isExpanded());
        QStringList expected = before;
        expected[3] = QStringLiteral("open");
        QCOMPARE(expandedStates(m.tree()), expected);
    }

    // Ctrl+L reaches the box from either pane; Esc clears it and gives the
    // focus to the tree; Tab keeps switching between the panes.
    void filterKeys()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        ui::CTreeFilterBox* box = m.frame->treeFilter();
        QVERIFY(box->isVisible());
        QVERIFY(box->geometry().bottom() < m.tree()->mapTo(box->parentWidget(), QPoint(0, 0)).y());

        m.tree()->setFocus();
        QTest::keyClick(m.tree(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("Users"));
        QCOMPARE(box->text(), QStringLiteral("Users"));
        QVERIFY(m.tree()->isFiltered());
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QString());
        QVERIFY(!m.tree()->isFiltered());
        QVERIFY(m.tree()->hasFocus());

        // From the result pane, Ctrl+L selects what the box holds, so typing replaces it.
        box->setText(QStringLiteral("old"));
        m.pane()->setFocus();
        QTest::keyClick(m.pane(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QStringLiteral("old"));
        QTest::keyClicks(box, QStringLiteral("files"));
        QCOMPARE(box->text(), QStringLiteral("files"));

        // Tab from the box goes to the tree, then between the panes as ever.
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(m.tree()->hasFocus());
        QCOMPARE(box->text(), QStringLiteral("files")); // the filter stays
        QTest::keyClick(m.tree(), Qt::Key_Tab);
        QVERIFY(m.pane()->hasFocus());
        QTest::keyClick(m.pane(), Qt::Key_Tab);
        QVERIFY(m.tree()->hasFocus());

        // Enter goes on to the narrowed tree without running anything.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(m.tree()->hasFocus());
        QVERIFY(m.tree()->selectedItems().isEmpty());
    }

    // F8 from the filter box works as from the panes.
    void nextErrorFromTheFilterBox()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        runFailingTask(m);
        m.frame->treeFilter()->setFocus();
        QTest::keyClick(m.frame->treeFilter(), Qt::Key_F8);
        QVERIFY(selectedLine(m.pane()).startsWith(kErrorStarts[0]));
        QVERIFY(m.frame->treeFilter()->text().isEmpty());
    }
};

QTEST_MAIN(TestFindInResults)
#include "test_findinresults.moc"
