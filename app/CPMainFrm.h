// The main window: menu, toolbar, status bar and a splitter with the task
// tree and the result pane. Every command arrives here, whatever its source
// (menu, toolbar, key, either pane's right-button menu), is checked against
// the enable rules and is forwarded to the pane that does the work.
#pragma once

#include "base/Reporter.h"
#include "catalogue/Session.h"
#include "ui/logic/CommandRules.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QSplitter;
class QToolBar;
class QUrl;

namespace pellix {

class CPDoc;
class Journal;
class WindowMemory;
namespace ui {
class CHistoryDlg;
class CPEditVw;
class CPTreeVw;
class CTreeFilterBox;
class LockIndicators;
class ResultTableActions;
} // namespace ui

// The command an accelerator key gives (the command table's keys), or 0.
int AcceleratorCommand(const QKeyEvent& event);

class CPMainFrm : public QMainWindow, private PaneQueries {
    Q_OBJECT
public:
    // Loads the start-up data (client detection, then the catalogue) into
    // `session` and reports its messages through `startupReporter` (message
    // boxes without an owner when null) before any window is shown; then
    // builds the panes and the bars, which work on `session`.
    explicit CPMainFrm(const Session& session, Reporter* startupReporter = nullptr);
    ~CPMainFrm() override;

    // Initial update of the views: tree items, title, result pane set-up.
    void OnInitialUpdate(CPDoc& doc);

    ui::CPTreeVw* m_pTreeView = nullptr;
    ui::CPEditVw* m_pResultView = nullptr;

    QAction* action(int id) const { return m_actions.value(id); }
    QMenu* treeActionsMenu() const { return m_treeMenu; }
    QMenu* resultActionsMenu() const { return m_resultMenu; }
    QToolBar* toolBar() const { return m_wndToolBar; }
    QSplitter* splitter() const { return m_wndSplitter; }
    // The filter box above the tree.
    ui::CTreeFilterBox* treeFilter() const { return m_treeFilter; }
    ui::LockIndicators* lockIndicators() const { return m_lockIndicators; }

    // The update handler: every command that has a rule, and during a run
    // every command (the rules disable them all then).
    void UpdateCommands();
    // Routes a command as a key or a menu would: dropped when its rule disables it.
    bool ExecuteCommand(int id);
    // The status bar's message area (" " when idle).
    QString messageText() const;

    // Replacements (tests): message boxes of the frame and its panes, and
    // what opens the user guide.
    void setReporter(Reporter* reporter);
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_urlOpener = std::move(opener); }
    // What asks for the file Save result as writes ("" for a cancel).
    void setSaveFileChooser(std::function<QString(QWidget*)> chooser) { m_saveFileChooser = std::move(chooser); }

    // The run journal of this window (never null; it may be unusable).
    Journal& journal() { return *m_journal; }
    ui::CHistoryDlg* historyWindow() const { return m_history; }
    // Export result, Copy as table and Trend (tests replace its file chooser).
    ui::ResultTableActions& resultTables() { return *m_resultTables; }
    // ... and what Open catalogue folder asks (empty: cancelled) and starts.
    void setFolderChooser(std::function<QString(QWidget*)> chooser) { m_folderChooser = std::move(chooser); }
    void setRelauncher(std::function<bool(const QString&)> relauncher) { m_relauncher = std::move(relauncher); }

    void OnChooseDatabase();
    void OnRefresh();
    void OnTaskSql();
    void OnTaskDescription();
    void OnFind();
    void OnFindNext();
    void OnSelectAll();
    void OnCopy();
    void OnHelpContent();
    void OnSwitchPane();
    void OnSaveResultAs();
    void OnHistory();
    // Shows a run of the journal in the result pane, marked as a past result.
    void OpenPastRun(qint64 id);
    void OnOpenCatalogueFolder();
    void OnExportResult();
    void OnCopyAsTable();
    void OnTrend();
    void OnNextError();
    void OnPrevError();
    void OnFilterTree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsTaskSelected() override;
    bool IsAllSelected() override;
    bool HasSelection() override;
    bool IsTextEmpty() override;
    bool IsTaskRunning() override;
    bool HasTables() override;
    bool HasTrendCell() override;
    bool HasErrorLine() override;
    // After a run: "2 errors" in the status bar when the result has any.
    void showErrorCount();

    void OnCreateClient();
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void usePopupTexts(QMenu* menu, bool popup);
    // The layout the last window left, or the first start's tree width.
    void restoreLayout();

    Session m_session;
    QSplitter* m_wndSplitter = nullptr;
    ui::CTreeFilterBox* m_treeFilter = nullptr;
    QString m_errorCountText; // the count last shown, cleared with its result
    QToolBar* m_wndToolBar = nullptr;
    ui::LockIndicators* m_lockIndicators = nullptr;
    QHash<int, QAction*> m_actions;
    QMenu* m_treeMenu = nullptr;
    QMenu* m_resultMenu = nullptr;
    Reporter* m_reporter;
    std::function<bool(const QUrl&)> m_urlOpener;
    std::function<QString(QWidget*)> m_saveFileChooser;
    std::unique_ptr<Journal> m_journal;
    ui::CHistoryDlg* m_history = nullptr;
    ui::ResultTableActions* m_resultTables = nullptr;
    std::function<QString(QWidget*)> m_folderChooser;
    std::function<bool(const QString&)> m_relauncher;
    std::unique_ptr<WindowMemory> m_windowMemory;
};

} // namespace pellix
