// The tree's "Run on several databases": the databases are chosen, the
// task's prompts asked once, and the runs go on in a window of their own,
// each recorded in the journal as it ends.
#include "catalogue/AliasFile.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "journal/FleetRecorder.h"
#include "run/FleetRun.h"
#include "run/TaskRun.h"
#include "ui/CFleetView.h"
#include "ui/CPTreeVw.h"
#include "ui/dialogs/CFleetDlg.h"

namespace pellix::ui {

std::optional<FleetChoice> TaskDialogs::chooseFleet(QWidget* owner, const std::vector<std::string>& aliases,
                                                    const ConnectionSettings& conn)
{
    return ChooseFleetDialog(owner, aliases, conn);
}

CFleetView* CPTreeVw::RunOnSeveralDatabases()
{
    const std::optional<int> task = selectedItemData();
    const TaskCatalogue& cat = m_session.catalogue;
    if (m_running || !task || *task < 0 || *task >= cat.taskCount)
        return nullptr;
    const ClientEnvironment& env = m_session.environment;
    const std::optional<FleetChoice> choice =
        m_dialogs->chooseFleet(window(), ReadAliasFile(AliasFilePath(env)), m_session.connection);
    if (!choice || choice->aliases.empty())
        return nullptr;
    // The prompts offer the earlier values of the first database chosen.
    prepareRecall(choice->aliases.front());
    RecordingPrompts prompts(promptDialogs());
    const std::optional<RunScriptValues> values = GatherFleetValues(cat, *task, choice->conn, env, prompts);
    if (!values)
        return nullptr;
    // As for a single run: a SQL file the batches cannot copy would give every
    // database an empty result that looks like success.
    if (const std::optional<std::string> problem =
            SqlFileProblem(values->sqlFile, TaskSqlFile(cat.tasks[*task], choice->conn.clientVersionIndex))) {
        reporter().showMessage(messageOwner(), kCaptionError, *problem);
        return nullptr;
    }
    auto* view = new CFleetView(window());
    // Each database's run goes to the journal as it ends. The window that
    // owns the journal cancels its fleets before the journal goes.
    if (m_journal) {
        auto recorder = std::make_shared<FleetRecorder>(m_journal, cat.tasks[*task], choice->conn, prompts.values);
        view->setFinishedHook([this, recorder](std::size_t, const FleetResult& result) {
            const std::optional<JournalRun> run = recorder->record(result);
            if (run && run->id > 0)
                emit runRecorded(run->id);
            afterRecording();
        });
    }
    FleetOptions options;
    options.jobs = choice->jobs;
    options.run = m_runOptions;
    options.clientBin = ClientBinFolder(env);
    view->start(std::make_unique<FleetRun>(*values, choice->aliases, options),
                QString::fromUtf8(cat.tasks[*task].label));
    emit fleetStarted(view);
    view->show();
    return view;
}

} // namespace pellix::ui
