// The real main window on the demo: start-up, menus, toolbar, enable rules,
// keys, pane switching, help, and a run from a click to the result text.
#include "app/CAboutDlg.h"
#include "support/MainFrameFixture.h"
#include "ui/CTreeFilter.h"
#include "ui/logic/CommandIds.h"
#include "ui/logic/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

using namespace pellix;
using guitest::MainFrame;

namespace {

// Separators become "-" so a comparison also checks where the menu is divided.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

void selectRange(pellix::ui::CPEditVw* e, int start, int end) { e->setSelection(start, end); }

// The commands whose enabled state enableRules checks; their order is irrelevant because the
// collected names are sorted.
const int kRuled[] = {ID_REFRESH,           ID_TASK_SQL,    ID_TASK_DESCRIPTION, ID_RESULT_FIND, ID_RESULT_FIND_NEXT,
                      ID_RESULT_SELECT_ALL, ID_RESULT_COPY, ID_CHOOSE_DATABASE,  ID_HELP_CONTENT};

// Records, with each start-up message, whether a window was already on screen.
class StartupWitness final : public Reporter {
public:
    QStringList lines;
    // A start-up message is tagged [owned] when it names an owner window and [shown] when any
    // top-level widget is already visible; startupMessages expects neither tag.
    void showMessage(WindowHandle owner, std::string_view caption, std::string_view text) override
    {
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            anyVisible = anyVisible || w->isVisible();
        lines << QString::fromStdString(std::string(caption) + ": " + std::string(text)) +
                     (owner ? QStringLiteral(" [owned]") : QString()) +
                     (anyVisible ? QStringLiteral(" [shown]") : QString());
    }
};

} // namespace

class TestMainFrame : public QObject {
    Q_OBJECT
private slots:
    // A fresh frame has no selection, an empty result pane and a status message of a single space.
    void startup()
    {
        MainFrame m;
        QVERIFY(m.startup.messages.empty());
        QCOMPARE(m.frame->windowTitle(), QStringLiteral("The current database is DEMO (user SYSTEM) - Pellix"));
        QVERIFY(!m.frame->windowIcon().isNull());
        QCOMPARE(m.tree()->topLevelItem(0)->text(0), QStringLiteral("Database"));
        QVERIFY(m.tree()->selectedItems().isEmpty());
        QVERIFY(m.pane()->IsTextEmpty());
        QCOMPARE(m.frame->messageText(), QStringLiteral(" "));
        // Showing the frame gives it real sizes for the splitter check below: with a window 1000
        // wide the cap is 400, so labels 150 wide give 200 and labels 300 wide give 300.
        m.frame->show();
        // The tree as wide as its labels, never below the design's 200 pixels
        // nor above 40% of the window (test_window_layout has the details).
        QCOMPARE(m.frame->splitter()->sizes().value(0),
                 std::max(200, std::min(m.tree()->labelsWidth(), m.frame->width() * 2 / 5)));
        // The left pane is the tree under its filter box.
        QCOMPARE(m.tree()->parentWidget(), m.frame->splitter()->widget(0));
        QCOMPARE(m.frame->treeFilter()->parentWidget(), m.frame->splitter()->widget(0));
        // The result pane is the right-hand widget of the splitter.
        QCOMPARE(m.frame->splitter()->widget(1), static_cast<QWidget*>(m.pane()));
        // Closing never asks anything.
        QVERIFY(m.frame->close());
    }

    // In both rows the tree ends up without folders; the client row expects two messages in this
    // order.
    void startupMessages_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("folders");
        QTest::newRow("no client") << "client"
                                   << QStringList{"Error: The environnement variable ORACLE_HOME is not defined!",
                                                  "Error: The oracle client is not complete for using Pellix"}
                                   << 0;
        QTest::newRow("no catalogue") << "catalogue" << QStringList{"Error: The file Pellix.ini cannot be found"} << 0;
    }
    void startupMessages()
    {
        QFETCH(QString, broken);
        QFETCH(QStringList, messages);
        QFETCH(int, folders);
        MainFrame m(false);
        // ScopedEnv sets ORACLE_HOME only for the scope of this test.
        std::optional<testsupport::ScopedEnv> home;
        if (broken == QLatin1String("client"))
            home.emplace("ORACLE_HOME", std::string("/nonexistent/oracle/home"));
        else
            QVERIFY(QFile::remove(m.demo.dir.file("Pellix.ini")));
        // A frame of its own, built with the witness as its reporter, so every start-up message
        // reaches the witness.
        StartupWitness witness;
        guitest::OwnSession own;
        CPMainFrm frame(own.session(), &witness);
        frame.OnInitialUpdate(m.doc);
        // No [owned] or [shown] tag: each message is given without an owner and before any window
        // is visible.
        QCOMPARE(witness.lines, messages);
        QCOMPARE(frame.m_pTreeView->topLevelItemCount(), folders);
        // The title still names the database even when start-up failed.
        QCOMPARE(frame.windowTitle(), QStringLiteral("The current database is DEMO (user SYSTEM) - Pellix"));
    }

    // Texts are compared with their & mnemonics and tab-separated shortcuts; both " ..." and the
    // single ellipsis character occur and each must stay as it is.
    void menus()
    {
        MainFrame m;
        QStringList titles;
        for (QAction* a : m.frame->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));
        const QList<QAction*> tops = m.frame->menuBar()->actions();
        QCOMPARE(menuTexts(tops[0]->menu()),
                 (QStringList{"&Choose a database ...\tF6", QString::fromUtf8("&Open catalogue folder\u2026"),
                              "Run on &several databases ...\tCtrl+F5", "Save result &as ...\tCtrl+S",
                              QString::fromUtf8("Ex&port result\u2026\tCtrl+E"), "-", "&Exit\tAlt+F4"}));
        QCOMPARE(menuTexts(tops[1]->menu()),
                 (QStringList{"&Find ...\tCtrl+F", "Find &Next\tF3", "Next &error\tF8", "Pre&vious error\tShift+F8",
                              "-", "Select all\tCtrl+A", "&Copy\tCtrl+C", "Copy as &table\tCtrl+Shift+C", "-",
                              "Fi&lter tasks\tCtrl+L"}));
        QCOMPARE(menuTexts(tops[2]->menu()),
                 (QStringList{"&Refresh\tF5", "-", "SQL for the task\tF4", "Description for the task\tF1", "-",
                              "&History ...\tCtrl+H", "-", "&Toolbar", "&Status Bar"}));
        QCOMPARE(menuTexts(tops[3]->menu()), (QStringList{"&Content", "-", "&About Pellix ..."}));
        // Both context menus share the title "&Actions".
        QCOMPARE(m.frame->treeActionsMenu()->title(), QStringLiteral("&Actions"));
        QCOMPARE(m.frame->resultActionsMenu()->title(), QStringLiteral("&Actions"));
        // Toolbar and status bar start visible, so their toggles start checked.
        QVERIFY(m.frame->action(ID_VIEW_TOOLBAR)->isChecked());
        QVERIFY(m.frame->action(ID_VIEW_STATUS_BAR)->isChecked());
    }

    // Status tips and tooltips are compared exactly, including the leading and trailing spaces
    // some of them have.
    void commandStrings_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("refresh") << ID_REFRESH << "Refresh the result"
                                 << "Refresh the result";
        QTest::newRow("choose") << ID_CHOOSE_DATABASE << "Choose a database "
                                << " Choose a database";
        QTest::newRow("copy") << ID_RESULT_COPY << "Copy the selected text"
                              << "Copy the selected text";
        QTest::newRow("help") << ID_HELP_CONTENT << "User guide "
                              << " User guide";
        QTest::newRow("sql") << ID_TASK_SQL << "Show associated SQL"
                             << "Show associated SQL";
        QTest::newRow("select all") << ID_RESULT_SELECT_ALL << "Select all text"
                                    << "Select all text";
        QTest::newRow("find") << ID_RESULT_FIND << "Find a word"
                              << "Find a word";
        QTest::newRow("find next") << ID_RESULT_FIND_NEXT << "Find the next word"
                                   << "Find the next word";
        QTest::newRow("description") << ID_TASK_DESCRIPTION << "Show the description for the task"
                                     << "Show the description for the task";
        // For About, Exit and the two toggles the tooltip is shorter than the status tip.
        QTest::newRow("about") << ID_APP_ABOUT << "Display program information, version number and copyright"
                               << "About";
        QTest::newRow("exit") << ID_APP_EXIT << "Quit the application"
                              << "Exit";
        QTest::newRow("toolbar") << ID_VIEW_TOOLBAR << "Show or hide the toolbar"
                                 << "Toggle ToolBar";
        QTest::newRow("status bar") << ID_VIEW_STATUS_BAR << "Show or hide the status bar"
                                    << "Toggle StatusBar";
    }
    void commandStrings()
    {
        QFETCH(int, id);
        QFETCH(QString, prompt);
        QFETCH(QString, tooltip);
        MainFrame m;
        QCOMPARE(m.frame->action(id)->statusTip(), prompt);
        QCOMPARE(m.frame->action(id)->toolTip(), tooltip);
    }

    void toolbar()
    {
        MainFrame m;
        QToolBar* bar = m.frame->toolBar();
        QStringList ids;
        for (QAction* a : bar->actions()) {
            // Each action carries its command id in data(), turned into its name by commandName.
            ids << (a->isSeparator() ? QStringLiteral("-") : QString::fromStdString(commandName(a->data().toInt())));
            if (!a->isSeparator())
                QVERIFY(!a->icon().isNull());
        }
        QCOMPARE(ids, (QStringList{"ID_CHOOSE_DATABASE", "-", "ID_RESULT_FIND", "ID_RESULT_COPY", "-", "ID_REFRESH",
                                   "ID_TASK_SQL", "ID_TASK_DESCRIPTION"}));
        // The toolbar keeps 17 by 17 icons and may be docked anywhere, floated or moved.
        QCOMPARE(bar->iconSize(), QSize(17, 17));
        QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
        QVERIFY(bar->isFloatable());
        QVERIFY(bar->isMovable());
    }

    // tree: none, folder or task; text: empty, caret, part or all selected.
    void enableRules_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("enabled");
        // Choosing a database and the help content are enabled in every state.
        const QString always = "ID_CHOOSE_DATABASE ID_HELP_CONTENT";
        QTest::newRow("none, empty") << "none"
                                     << "empty" << always;
        QTest::newRow("folder, empty") << "folder"
                                       << "empty" << always;
        // A task enables refresh, description and SQL even when the pane is empty; the find
        // commands need text.
        QTest::newRow("task, empty") << "task"
                                     << "empty" << always + " ID_REFRESH ID_TASK_DESCRIPTION ID_TASK_SQL";
        // Text with only a caret enables find and select all without any tree selection; copy
        // needs a selection.
        QTest::newRow("none, caret") << "none"
                                     << "caret" << always + " ID_RESULT_FIND ID_RESULT_FIND_NEXT ID_RESULT_SELECT_ALL";
        QTest::newRow("folder, part") << "folder"
                                      << "part"
                                      << always + " ID_RESULT_COPY ID_RESULT_FIND ID_RESULT_FIND_NEXT "
                                                  "ID_RESULT_SELECT_ALL";
        QTest::newRow("task, part") << "task"
                                    << "part"
                                    << always + " ID_REFRESH ID_RESULT_COPY ID_RESULT_FIND ID_RESULT_FIND_NEXT "
                                                "ID_RESULT_SELECT_ALL ID_TASK_DESCRIPTION ID_TASK_SQL";
        // With all the text already selected, select all is disabled.
        QTest::newRow("task, all") << "task"
                                   << "all"
                                   << always + " ID_REFRESH ID_RESULT_COPY ID_RESULT_FIND ID_RESULT_FIND_NEXT "
                                               "ID_TASK_DESCRIPTION ID_TASK_SQL";
    }
    void enableRules()
    {
        QFETCH(QString, tree);
        QFETCH(QString, text);
        QFETCH(QString, enabled);
        MainFrame m;
        m.tree()->expandAll();
        if (text != QLatin1String("empty")) {
            m.pane()->setResultText(QStringLiteral("some result text\n"));
            if (text == QLatin1String("part"))
                selectRange(m.pane(), 2, 6);
            else if (text == QLatin1String("all"))
                m.pane()->SelectAll();
        }
        m.selectQuietly(tree == QLatin1String("none")     ? nullptr
                        : tree == QLatin1String("folder") ? m.item(0)
                                                          : m.item(0, 0));
        QStringList got;
        for (int id : kRuled) {
            QAction* a = m.frame->action(id);
            // A toolbar button must be enabled exactly when its action is.
            if (QWidget* button = m.frame->toolBar()->widgetForAction(a))
                QCOMPARE(button->isEnabled(), a->isEnabled());
            if (a->isEnabled())
                got << QString::fromStdString(commandName(id));
        }
        got.sort();
        QCOMPARE(got.join(' '), enabled);

        // The popups show the same verdicts, recomputed as they open.
        QMenu* popup = m.frame->treeActionsMenu();
        // The zero timer runs inside the popup's own event loop and closes it, so exec returns;
        // the check after it shows that opening the popup left the verdict unchanged.
        QTimer::singleShot(0, popup, [popup] { popup->close(); });
        popup->exec(QPoint(10, 10));
        QCOMPARE(m.frame->action(ID_REFRESH)->isEnabled(), enabled.contains("ID_REFRESH"));
    }

    void enableRulesFollowTheState()
    {
        MainFrame m;
        m.tree()->expandAll();
        QVERIFY(!m.frame->action(ID_REFRESH)->isEnabled());
        m.tree()->setCurrentItem(m.item(0, 0)); // runs the task
        QVERIFY(m.frame->action(ID_REFRESH)->isEnabled());
        QVERIFY(m.frame->action(ID_RESULT_FIND)->isEnabled());
        // The task's result enables find, but copy stays disabled until part of the text is
        // selected.
        QVERIFY(!m.frame->action(ID_RESULT_COPY)->isEnabled());
        selectRange(m.pane(), 0, 3);
        QVERIFY(m.frame->action(ID_RESULT_COPY)->isEnabled());
        m.tree()->setCurrentItem(m.item(1)); // a folder clears the pane
        QVERIFY(!m.frame->action(ID_REFRESH)->isEnabled());
        QVERIFY(!m.frame->action(ID_RESULT_FIND)->isEnabled());
        QVERIFY(!m.frame->action(ID_RESULT_COPY)->isEnabled());
    }

    void keysActOnTheNamedPane()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        m.tree()->expandAll();
        m.tree()->setCurrentItem(m.item(0, 0));
        m.tree()->setFocus();
        QVERIFY(m.tree()->hasFocus());

        // Ctrl+A pressed in the tree acts on the result pane.
        QTest::keyClick(m.tree(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(m.pane()->IsAllSelected());
        QVERIFY(m.pane()->HasSelection());
        QApplication::clipboard()->clear();
        m.tree()->setFocus();
        // Ctrl+C in the tree copies the pane's text and leaves the focus on the tree.
        QTest::keyClick(m.tree(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), m.pane()->toPlainText());
        QVERIFY(m.tree()->hasFocus());

        QTest::keyClick(m.tree(), Qt::Key_F1);
        QTest::keyClick(m.tree(), Qt::Key_F4);
        QTest::keyClick(m.tree(), Qt::Key_F6);
        // Each key reaches its dialog once, in the order pressed, carrying the selected task's
        // title.
        QCOMPARE(m.dialogs.calls,
                 (QStringList{"description|Database and instance", "sql|Database and instance|0", "choose"}));

        // F5 runs the selected task again.
        m.tree()->setCurrentItem(m.item(0, 0));
        // The pane is emptied first, so text after F5 can only come from a new run.
        m.pane()->setResultText(QString());
        QTest::keyClick(m.tree(), Qt::Key_F5);
        QVERIFY(m.pane()->toPlainText().contains("DEMO"));
    }

    // With nothing selected and an empty pane these keys must not open a dialog, preset a search
    // or run anything.
    void disabledKeysDoNothing()
    {
        MainFrame m;
        m.tree()->setFocus();
        for (Qt::Key key : {Qt::Key_F1, Qt::Key_F4, Qt::Key_F5, Qt::Key_F3})
            QTest::keyClick(m.tree(), key);
        QTest::keyClick(m.tree(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(m.dialogs.calls.isEmpty());
        QVERIFY(m.find.presets.isEmpty());
        QVERIFY(m.pane()->IsTextEmpty());
        // No result file shows that F5 started no run.
        QVERIFY(!QFile::exists(m.demo.dir.file("__PELX.txt")));
        // The result pane's own key handling never sees them either.
        m.pane()->setResultText(QStringLiteral("abc"));
        m.pane()->SelectAll();
        m.pane()->setFocus();
        QTest::keyClick(m.pane(), Qt::Key_C, Qt::ControlModifier); // enabled: copies
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
    }

    // The line edit in the status bar is a third focusable widget outside the two panes.
    void tabSwitchesPanes()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        auto* other = new QLineEdit(m.frame.get());
        m.frame->statusBar()->addWidget(other);
        other->show();

        int tabsSeenByTree = 0;
        // Counts Tab and Backtab presses that reach the tree; it returns false, so it never
        // consumes them.
        struct Spy : QObject {
            int* count;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress) {
                    const int k = static_cast<QKeyEvent*>(e)->key();
                    if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
                        ++*count;
                }
                return false;
            }
        } spy;
        spy.count = &tabsSeenByTree;
        m.tree()->installEventFilter(&spy);

        m.tree()->setFocus();
        QTest::keyClick(m.tree(), Qt::Key_Tab);
        QVERIFY(m.pane()->hasFocus());
        QTest::keyClick(m.pane(), Qt::Key_Tab);
        QVERIFY(m.tree()->hasFocus());
        QTest::keyClick(m.tree(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(m.pane()->hasFocus());
        QTest::keyClick(m.pane(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(m.tree()->hasFocus());
        other->setFocus();
        // From outside the panes, both Tab and Backtab lead to the tree.
        QTest::keyClick(other, Qt::Key_Tab);
        QVERIFY(m.tree()->hasFocus());
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(m.tree()->hasFocus());
        // Zero means every Tab was taken before the tree saw it, so the tree's own handling cannot
        // move the focus elsewhere.
        QCOMPARE(tabsSeenByTree, 0);
        m.tree()->removeEventFilter(&spy);
    }

    void findMovesTheFocus_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("viaFindNext");
        QTest::addColumn<int>("messages");
        // A failed search adds one message; a match or a cancel adds none.
        QTest::newRow("find, match") << QStringList{"DEMO|0"} << false << 0;
        QTest::newRow("find, not found") << QStringList{"no such text|0"} << false << 1;
        QTest::newRow("find, cancel") << QStringList{"!"} << false << 0;
        // F3 with no earlier search opens the find dialog, as Ctrl+F does.
        QTest::newRow("find next, opens the dialog") << QStringList{"DEMO|0"} << true << 0;
    }
    void findMovesTheFocus()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, viaFindNext);
        QFETCH(int, messages);
        MainFrame m;
        QVERIFY(m.showAndActivate());
        m.tree()->expandAll();
        m.tree()->setCurrentItem(m.item(0, 0));
        for (const QString& a : answers)
            m.find.answers.push_back(a);
        m.tree()->setFocus();
        if (viaFindNext)
            QTest::keyClick(m.tree(), Qt::Key_F3);
        else
            QTest::keyClick(m.tree(), Qt::Key_F, Qt::ControlModifier);
        // One preset means the find dialog opened exactly once.
        QCOMPARE(m.find.presets.size(), 1);
        QCOMPARE(int(m.reporter.messages.size()), messages);
        QVERIFY(m.pane()->hasFocus());
        if (answers.first() == QLatin1String("DEMO|0")) {
            QCOMPARE(m.pane()->selectedText(), QStringLiteral("DEMO"));
            m.tree()->setFocus();
            // After a match, F3 finds the next one without opening the dialog again, so the preset
            // count stays 1.
            QTest::keyClick(m.tree(), Qt::Key_F3); // next match, no dialog
            QCOMPARE(m.find.presets.size(), 1);
            QVERIFY(m.pane()->hasFocus());
        }
    }

    void helpContent_data()
    {
        QTest::addColumn<bool>("pagePresent");
        QTest::addColumn<bool>("openerSucceeds");
        QTest::addColumn<bool>("message");
        QTest::newRow("missing page") << false << true << true;
        QTest::newRow("no handler") << true << false << true;
        QTest::newRow("opened") << true << true << false;
    }
    void helpContent()
    {
        QFETCH(bool, pagePresent);
        QFETCH(bool, openerSucceeds);
        QFETCH(bool, message);
        MainFrame m;
        // The page is removed first, so each row alone decides whether it exists.
        QFile::remove(m.demo.dir.file("Pellix.html"));
        if (pagePresent)
            m.demo.dir.write("Pellix.html", "<html></html>");
        QList<QUrl> opened;
        // Replaces the real URL opener; it records the URL and reports the row's success or
        // failure.
        m.frame->setUrlOpener([&](const QUrl& url) {
            opened << url;
            return openerSucceeds;
        });
        m.frame->action(ID_HELP_CONTENT)->trigger();
        if (pagePresent)
            QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QDir(m.demo.dir.path()).absoluteFilePath("Pellix.html"))});
        else
            QVERIFY(opened.isEmpty());
        if (message) {
            // A missing page and a failed opener give the same message, owned by the frame.
            QCOMPARE(m.reporter.lines(),
                     std::vector<std::string>{"Error: There is no application to display Pellix.html"});
            QCOMPARE(m.reporter.messages[0].owner, static_cast<WindowHandle>(static_cast<QWidget*>(m.frame.get())));
        } else {
            QVERIFY(m.reporter.messages.empty());
        }
    }

    // The pane's popup opens from the pane's viewport even though the tree holds the focus.
    void resultPopupWhileTheTreeHasTheFocus()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        m.pane()->setResultText(QStringLiteral("text"));
        m.tree()->setFocus();
        QMenu* popup = m.frame->resultActionsMenu();
        QStringList shownTexts;
        bool copyEnabled = true;
        // The texts and copy's state are read while the popup is open, then the popup is closed so
        // its exec returns.
        QTimer::singleShot(0, popup, [&] {
            shownTexts = menuTexts(popup);
            copyEnabled = m.frame->action(ID_RESULT_COPY)->isEnabled();
            popup->close();
        });
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m.pane()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m.pane()->viewport(), &event);
        // The popup has its own texts, different from the main menu's.
        QCOMPARE(shownTexts,
                 (QStringList{"&Find\tCtrl+F", "Find next\tF3", "-", "&Copy\tCtrl+C", "&Select all\tCtrl+A", "-",
                              "Copy as &table\tCtrl+Shift+C", QString::fromUtf8("Ex&port result\u2026\tCtrl+E"),
                              QString::fromUtf8("T&rend\u2026")}));
        // Copy is disabled because the pane's text has no selection.
        QVERIFY(!copyEnabled);
        // The main menu keeps its own texts.
        QCOMPARE(m.frame->action(ID_RESULT_FIND)->text(), QStringLiteral("&Find ...\tCtrl+F"));
    }

    void viewToggles()
    {
        MainFrame m;
        // Shown first, so isVisible can report the bars' state.
        m.frame->show();
        QAction* toolbar = m.frame->action(ID_VIEW_TOOLBAR);
        QAction* status = m.frame->action(ID_VIEW_STATUS_BAR);
        // One trigger hides each bar and unchecks its toggle; a second trigger below shows it
        // again.
        toolbar->trigger();
        status->trigger();
        QVERIFY(!m.frame->toolBar()->isVisible());
        QVERIFY(!m.frame->statusBar()->isVisible());
        QVERIFY(!toolbar->isChecked());
        QVERIFY(!status->isChecked());
        // Commands still work through the keys.
        m.tree()->expandAll();
        m.tree()->setCurrentItem(m.item(0, 0));
        m.pane()->setResultText(QString());
        QTest::keyClick(m.tree(), Qt::Key_F5);
        QVERIFY(!m.pane()->IsTextEmpty());
        toolbar->trigger();
        status->trigger();
        QVERIFY(m.frame->toolBar()->isVisible());
        QVERIFY(m.frame->statusBar()->isVisible());
        QVERIFY(toolbar->isChecked());
        QVERIFY(status->isChecked());
    }

    // One run end to end: a click on a demo task shows its result.
    void clickRunsADemoTask()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        QTreeWidgetItem* security = nullptr;
        // Security is found by its label, whatever its position among the folders.
        for (int i = 0; i < m.tree()->topLevelItemCount(); ++i)
            if (m.tree()->topLevelItem(i)->text(0) == QLatin1String("Security"))
                security = m.tree()->topLevelItem(i);
        QVERIFY(security);
        security->setExpanded(true);
        QTreeWidgetItem* users = security->child(0);
        QCOMPARE(users->text(0), QStringLiteral("Users"));
        // The result is read right after the click, with no wait, so the run finishes while the
        // click is handled.
        QTest::mouseClick(m.tree()->viewport(), Qt::LeftButton, {}, m.tree()->visualItemRect(users).center());
        const QString result = m.pane()->toPlainText();
        QVERIFY2(result.contains("SCOTT") && result.contains("SYSTEM"), qPrintable(result));
        // The client's "Connected." line never reaches the pane.
        QVERIFY(!result.contains("Connected."));
        QCOMPARE(m.frame->messageText(), QStringLiteral(" "));
        QVERIFY(m.startup.messages.empty());
        QVERIFY(m.reporter.messages.empty());
        // The batch file and script of the run are deleted once it finishes.
        QVERIFY(!QFile::exists(m.demo.dir.file("__PELX.bat")));
        QVERIFY(!QFile::exists(m.demo.dir.file("__PELX.sql")));
    }

    void aboutBox()
    {
        // The about box is built alone, without a main frame.
        CAboutDlg about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Pellix"));
        QStringList texts;
        bool icon = false;
        for (QLabel* l : about.findChildren<QLabel*>()) {
            texts << l->text();
            // The icon is any label that holds a pixmap.
            icon = icon || !l->pixmap().isNull();
        }
        QVERIFY(texts.contains("Pellix version 3.0"));
        QVERIFY(icon);
        auto* buttons = about.findChild<QDialogButtonBox*>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
    }
};

// A full QApplication is needed here for widgets, menus and the clipboard.
QTEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"
