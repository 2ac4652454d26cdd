// One task run: from the selected tree item to the result text.
//
// The run composes __PELX.bat, starts the command interpreter stand-in on it,
// waits for the flag file protocol (or the child's end, or a cancel), reads
// __PELX.txt through the output filter and hands the text to the result pane.
// Everything it touches outside the core goes through RunHost.
#pragma once

#include "base/Reporter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pellix {

struct TaskCatalogue;
struct ConnectionSettings;
struct ClientEnvironment;
struct TaskArguments;
class PromptDialogs;

class RunHost {
public:
    virtual ~RunHost() = default;
    // Item data of the tree's selected item (-1 folder, >= 0 task), or nullopt when nothing is selected.
    virtual std::optional<int> selectedItemData() = 0;
    virtual PromptDialogs& promptDialogs() = 0;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;
    virtual void setResultText(const std::string& text) = 0;
    // Where the run's messages go, and the window that owns them (the tree view).
    virtual Reporter& reporter() = 0;
    virtual WindowHandle messageOwner() { return nullptr; }
    // Called about every 20 ms while the run waits for the child: the window
    // repaints here and looks for Esc. Returning true cancels the run.
    virtual bool waitTick() { return false; }
    // Called when the wait for the child begins (0) and each time a whole
    // second more has passed: the window shows how long the run has waited.
    virtual void showElapsed(long seconds) { (void)seconds; }
    // A note for the user that is not an error (the window's status bar
    // after the run, the headless mode's standard error).
    virtual void showNotice(const std::string& text) { setStatusText(text); }
};

struct RunOptions {
    // The command interpreter stand-in; empty means "pellix-cmd beside the running program".
    std::string interpreter;
    // What is kept of the output, in bytes; 0 means OutputCap()'s default.
    std::uint64_t maxOutputBytes = 0;
};

// The result text of a run that the user cancelled (Esc in the window,
// Ctrl+C in the headless mode). The output of a cancelled run is not shown:
// it is cut off at an arbitrary point.
inline constexpr const char* kCancelledRunText = "The task was cancelled";
inline constexpr const char* kUnreachableText = "The database cannot be reached";
// The result when even the part of the output within the cap cannot be held.
inline constexpr const char* kOutputTooLargeText = "The output of the task is too large to be shown";
// A second run in a directory where a run is going on (another Pellix
// instance) is refused with this message instead of sharing the run files.
inline constexpr const char* kMsgRunInProgress =
    "The task cannot be run: another run of Pellix is using the files of the current directory";

// The four files of a run, in the current directory.
inline constexpr const char* kRunScriptFile = "__PELX.bat";
inline constexpr const char* kSqlInputFile = "__PELX.sql";
inline constexpr const char* kFlagFile = "_pflag.txt";
inline constexpr const char* kOutputFile = "__PELX.txt";

// The wait: how often the flag file is tested, and how long the script has to create it.
inline constexpr int kPollIntervalMs = 20;
inline constexpr int kFlagDeadlineMs = 1000;

// How a run ended, for callers that need more than the result pane (the
// headless mode's exit code, tests).
struct RunReport {
    enum class Stage {
        NothingToRun,     // no selection, a folder: the pane was cleared
        PromptCancelled,  // the pane was cleared, no file touched
        ScriptNotWritten, // reported (script not writable, or another run in the directory); no child started, the pane
                          // was cleared
        NoSqlFile,        // reported: the task's SQL file cannot be read; nothing written, no child, the pane cleared
        Ran,              // the result text is the filtered output
        Cancelled,        // the user cancelled the wait; the result is kCancelledRunText
    };
    Stage stage = Stage::NothingToRun;
    int taskIndex = -1;       // the task that ran (or was asked for), -1 for none
    int startError = 0;       // errno of a failed start of the interpreter, else 0
    bool filesLeft = false;   // __PELX.bat or __PELX.sql could not be deleted (reported)
    std::string programError; // the interpreter could not start the client (its message, reported), else empty
    std::string resultText;   // what went to the result pane
    std::string sharedReason; // why the current directory was not used (empty: the run used it)
};

// The note given once per directory when a run goes through a private folder.
std::string PrivateFolderNotice(const std::string& reason);

RunReport RunSelectedTask(RunHost& host, const TaskCatalogue& cat, const ConnectionSettings& conn,
                          const ClientEnvironment& env, TaskArguments& args, const RunOptions& options = {});

// The interpreter a run starts: `options.interpreter`, else pellix-cmd in the
// directory of the running program.
std::string InterpreterPath(const RunOptions& options);

// The folder put first on the interpreter's PATH, so that the bare client
// name of the batch is the client detection found: the Oracle home's "bin",
// absolute (from the current directory). Empty without a home.
std::string ClientBinFolder(const ClientEnvironment& env);

// Why the SQL file a task runs with (`sqlFile`, as the catalogue writes it)
// cannot be copied by the batch, as a message naming the file; nullopt when
// it can. Relative paths count from the current directory, where the
// interpreter reads them. `shownAs`, when given, is the name the message
// uses (the catalogue's, where `sqlFile` was resolved already).
std::optional<std::string> SqlFileProblem(const std::string& sqlFile, std::string_view shownAs = {});

} // namespace pellix
