// The task catalogue: tasks and argument prompts read once from Pellix.ini
// into fixed tables, plus the folder table the task tree builds from them.
#pragma once

#include <string>
#include <vector>

namespace pellix {

class Reporter;

struct TaskRecord {
    char category[100];
    char label[100];
    char sqlFile7[100];
    char sqlFile8[100];
    char promptName[20];
    char description[200];
};

struct PromptRecord {
    char name[20];
    char kind[10];
    char title[100];
    char label1[100];
    char label2[100];
};

// One folder of the task tree. The design sizes the table for 100 folders of
// 100 tasks; ours grows past that so that no task is ever dropped or misfiled.
struct TaskFolder {
    char category[100];
    int count = 0;
    std::vector<int> taskIndices;
};

struct TaskCatalogue {
    static constexpr int kMaxTasks = 200;
    static constexpr int kMaxPrompts = 50;
    static constexpr int kFolderCapacity = 100;     // initial size of the folder table
    static constexpr int kFolderTaskCapacity = 100; // initial size of a folder's index list

    TaskRecord tasks[kMaxTasks];
    int taskCount;
    PromptRecord prompts[kMaxPrompts];
    int promptCount;
    std::vector<TaskFolder> folders;
    int folderCount;

    TaskCatalogue() { clear(); }
    void clear();
};

// The one process-wide catalogue.
TaskCatalogue& taskCatalogue();

// Message texts of the loader, as the user sees them.
inline constexpr const char* kMsgIniNotFound = "The file Pellix.ini cannot be found";
inline constexpr const char* kMsgNoDlgbox = "[DLGBOX] section cannot be found in Pellix.ini";
inline constexpr const char* kMsgNoTask = "[TASK] section cannot be found in Pellix.ini";

// Reads the catalogue file at `path` into `cat` (which should be empty).
// Problems are reported through `reporter` with no owner window.
void LoadTaskCatalogue(TaskCatalogue& cat, Reporter& reporter, const std::string& path = "Pellix.ini");

// Groups the tasks into folders by exact category, in first-occurrence
// order with ascending task indices. Appends to the existing table.
void BuildFolderTable(TaskCatalogue& cat);

} // namespace pellix
