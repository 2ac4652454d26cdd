// The task tree: one folder per category with its tasks beneath. A change
// of selection runs the selected task; the operations that act on the
// selected task live here.
#pragma once

#include "catalogue/Session.h"
#include "journal/RunRecorder.h"
#include "run/TaskArguments.h"
#include "run/TaskRun.h"

#include <QTreeWidget>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QStatusBar;

namespace pellix {
struct ClientEnvironment;
struct FleetChoice;
struct ConnectionSettings;
struct TaskRecord;
} // namespace pellix

namespace pellix {
class CPDoc;
class Journal;
class RunRecorder;
} // namespace pellix

namespace pellix::ui {

class CPEditVw;
class CFleetView;
class RunInputBlocker;

// The dialogs the tree opens, behind one interface so that tests replace them.
class TaskDialogs {
public:
    virtual ~TaskDialogs() = default;
    virtual PromptDialogs& prompts() = 0;
    virtual bool chooseDatabase(QWidget* owner, ConnectionSettings& conn, const ClientEnvironment& env) = 0;
    virtual void showDescription(QWidget* owner, const TaskRecord& task, Reporter& reporter) = 0;
    virtual void showSql(QWidget* owner, const TaskRecord& task, int clientVersionIndex, Reporter& reporter) = 0;
    // Where the prompts of the next run find their earlier values.
    virtual void setPromptRecall(PromptRecall) {}
    // "Run on several databases": the aliases and login chosen, nullopt on Cancel.
    virtual std::optional<FleetChoice> chooseFleet(QWidget* owner, const std::vector<std::string>& aliases,
                                                   const ConnectionSettings& conn);
};

// "The current database is ALIAS (user SYSTEM)"; the user part is fixed.
QString DocumentTitleFor(const std::string& databaseAlias);

class CPTreeVw : public QTreeWidget, private RunHost {
    Q_OBJECT
public:
    // The tree shows `session`'s catalogue and runs against its client and
    // connection; the objects must outlive the tree.
    explicit CPTreeVw(const Session& session, QWidget* parent = nullptr);
    ~CPTreeVw() override;

    // Images, folder table, items and the document title.
    void OnInitialUpdate(CPDoc& doc);

    void RunSelectedTask();
    void ChooseDatabase();
    void ShowTaskDescription();
    void ShowTaskSql();
    // The selected task on several databases at once, in a window of its
    // own; that window, or null when nothing was started.
    CFleetView* RunOnSeveralDatabases();
    bool IsTaskSelected() const;
    bool isRunning() const { return m_running; }

    // The width that shows every label whole, folders open or not, with room
    // for a vertical scroll bar.
    int labelsWidth() const;
    // The full label of the item at `pos` (viewport coordinates) when the
    // pane cuts it short, else empty: what its tooltip shows.
    QString cutLabelAt(const QPoint& pos) const;
    // Narrows the tree to the tasks that match `text` (TreeFilter.h) and
    // opens their folders; an empty text gives back the tree as it was
    // before filtering began.
    // A selected task the filter hides counts as no selection (Qt's
    // selectedItems() leaves hidden items out) until the filter shows it again.
    void setFilterText(const QString& text);
    bool isFiltered() const { return m_filtering; }

    // The frame's panes and bars this view writes to.
    void setResultView(CPEditVw* view) { m_resultView = view; }
    void setMessageBar(QStatusBar* bar) { m_messageBar = bar; }
    void setActionsMenu(QMenu* menu) { m_actionsMenu = menu; }

    // Replacements (tests): dialogs, message boxes, the interpreter.
    void setTaskDialogs(TaskDialogs* dialogs);
    void setReporter(Reporter* reporter);
    void setRunOptions(const RunOptions& options) { m_runOptions = options; }
    // Where finished runs are recorded (none: not recorded).
    void setJournal(Journal* journal) { m_journal = journal; }
    const RunReport& lastRun() const { return m_lastRun; }

    TaskArguments m_args;

signals:
    void runStateChanged(bool running);
    void runRecorded(qint64 id);
    // A fleet window started: where the run journal connects to its
    // aliasFinished signal, one entry per alias.
    void fleetStarted(pellix::ui::CFleetView* view);
    // The filter changed what the tree shows, and so maybe what is selected.
    void filterApplied();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class GuardedReporter;

    std::optional<int> selectedItemData() override;
    PromptDialogs& promptDialogs() override;
    void setStatusText(const std::string& text) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    void setResultText(const std::string& text) override;
    Reporter& reporter() override;
    WindowHandle messageOwner() override;
    bool waitTick() override;
    void showElapsed(long seconds) override;

    const TaskRecord* selectedTask() const;
    int labelWidth(const QModelIndex& index) const;
    // The prompts of the next run offer the earlier values of the selected task on `alias`.
    void prepareRecall(const std::string& alias);
    void applyFilter(const std::string& filter);
    bool selectionHiddenByFilter() const;
    void recordRun(RunRecorder& recorder);
    void afterRecording();

    Session m_session;
    CPDoc* m_doc = nullptr;
    CPEditVw* m_resultView = nullptr;
    QStatusBar* m_messageBar = nullptr;
    QMenu* m_actionsMenu = nullptr;
    std::unique_ptr<TaskDialogs> m_ownDialogs;
    TaskDialogs* m_dialogs;
    Reporter* m_reporter;
    std::unique_ptr<GuardedReporter> m_guardedReporter;
    std::unique_ptr<RunInputBlocker> m_blocker;
    RunOptions m_runOptions;
    Journal* m_journal = nullptr;
    RunRecorder* m_recorder = nullptr;
    RunReport m_lastRun;
    bool m_running = false;
    bool m_waitCursor = false;
    bool m_filtering = false;
    std::vector<bool> m_openBeforeFilter;
    QTreeWidgetItem* m_selectedBeforeFilter = nullptr;
};

} // namespace pellix::ui
