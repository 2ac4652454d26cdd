#include "catalogue/TaskCatalogue.h"

#include "base/Reporter.h"
#include "base/TextReader.h"

#include <cstring>

namespace pellix {

namespace {

constexpr std::size_t kLineBuffer = 200; // 199 characters and the NUL
constexpr int kHeaderSearchLines = 1001;

void copyField(char* dst, std::size_t capacity, const char* begin, const char* end)
{
    // A field longer than its record has room for is cut at capacity - 1:
    // the record keeps what fits and the line is not refused.
    std::size_t n = std::size_t(end - begin);
    if (n > capacity - 1)
        n = capacity - 1;
    std::memcpy(dst, begin, n);
    dst[n] = '\0';
}

// Locates fields 1..count of a record line: field k lies between double
// quote 2k-1 and 2k. Returns false when the line has too few quotes; such a
// line is not a valid record and is skipped.
bool locateFields(const char* line, std::size_t len, int count, const char** begins, const char** ends)
{
    const char* p = line;
    const char* end = line + len;
    for (int k = 0; k < count; ++k) {
        const char* open = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
        if (!open)
            return false;
        const char* close = static_cast<const char*>(std::memchr(open + 1, '"', std::size_t(end - open - 1)));
        if (!close)
            return false;
        begins[k] = open + 1;
        ends[k] = close;
        p = close + 1;
    }
    return true;
}

bool hasQuote(const char* line, std::size_t len) { return std::memchr(line, '"', len) != nullptr; }

bool startsWith(const char* line, std::size_t len, const char* prefix)
{
    std::size_t n = std::strlen(prefix);
    return len >= n && std::memcmp(line, prefix, n) == 0;
}

void loadPrompt(TaskCatalogue& cat, const char* line, std::size_t len)
{
    const char* b[5];
    const char* e[5];
    if (!locateFields(line, len, 5, b, e))
        return;
    // The table holds 50 prompts; later records are ignored.
    if (cat.promptCount >= TaskCatalogue::kMaxPrompts)
        return;
    PromptRecord& r = cat.prompts[cat.promptCount];
    copyField(r.name, sizeof r.name, b[0], e[0]);
    copyField(r.kind, sizeof r.kind, b[1], e[1]);
    copyField(r.title, sizeof r.title, b[2], e[2]);
    copyField(r.label1, sizeof r.label1, b[3], e[3]);
    copyField(r.label2, sizeof r.label2, b[4], e[4]);
    ++cat.promptCount;
}

void loadTask(TaskCatalogue& cat, const char* line, std::size_t len)
{
    const char* b[6];
    const char* e[6];
    if (!locateFields(line, len, 6, b, e))
        return;
    // The table holds 200 tasks; later records are ignored.
    if (cat.taskCount >= TaskCatalogue::kMaxTasks)
        return;
    TaskRecord& r = cat.tasks[cat.taskCount];
    copyField(r.category, sizeof r.category, b[0], e[0]);
    copyField(r.label, sizeof r.label, b[1], e[1]);
    copyField(r.sqlFile7, sizeof r.sqlFile7, b[2], e[2]);
    copyField(r.sqlFile8, sizeof r.sqlFile8, b[3], e[3]);
    copyField(r.promptName, sizeof r.promptName, b[4], e[4]);
    copyField(r.description, sizeof r.description, b[5], e[5]);
    ++cat.taskCount;
}

} // namespace

void TaskCatalogue::clear()
{
    std::memset(tasks, 0, sizeof tasks);
    std::memset(prompts, 0, sizeof prompts);
    taskCount = 0;
    promptCount = 0;
    folders.clear();
    folders.reserve(kFolderCapacity);
    folderCount = 0;
}

TaskCatalogue& taskCatalogue()
{
    static TaskCatalogue instance;
    return instance;
}

void LoadTaskCatalogue(TaskCatalogue& cat, Reporter& reporter, const std::string& path)
{
    TextReader in;
    if (!in.open(path)) {
        reporter.showMessage(nullptr, kCaptionError, kMsgIniNotFound);
        return;
    }
    char line[kLineBuffer];
    std::size_t len = 0;

    // Section search: the header may stand on any of the lines 1 to 1001.
    for (int number = 1;; ++number) {
        len = in.readPiece(line, sizeof line);
        if (len == 0)
            break; // end of file: the prompt section meets it at once
        if (startsWith(line, len, "[DLGBOX]"))
            break;
        if (number == kHeaderSearchLines) {
            reporter.showMessage(nullptr, kCaptionError, kMsgNoDlgbox);
            return;
        }
    }

    // Prompt section.
    if (len != 0) {
        for (;;) {
            len = in.readPiece(line, sizeof line);
            if (len == 0)
                break;
            // Compared on "[TASK" so that "[TASKS]" opens the section too, as
            // catalogues written for the original program rely on.
            if (startsWith(line, len, "[TASK"))
                break;
            if (hasQuote(line, len))
                loadPrompt(cat, line, len);
        }
    }
    if (len == 0) {
        reporter.showMessage(nullptr, kCaptionError, kMsgNoTask);
        return;
    }

    // Task section, to the end of the file; no further header is recognised.
    while ((len = in.readPiece(line, sizeof line)) != 0) {
        if (hasQuote(line, len))
            loadTask(cat, line, len);
    }
}

void BuildFolderTable(TaskCatalogue& cat)
{
    for (int i = 0; i < cat.taskCount; ++i) {
        const char* category = cat.tasks[i].category;
        TaskFolder* match = nullptr;
        for (int f = 0; f < cat.folderCount; ++f) {
            if (std::strcmp(cat.folders[std::size_t(f)].category, category) == 0) {
                match = &cat.folders[std::size_t(f)];
                break;
            }
        }
        if (match) {
            match->taskIndices.push_back(i);
            ++match->count;
            continue;
        }
        TaskFolder folder;
        std::strncpy(folder.category, category, sizeof folder.category - 1);
        folder.category[sizeof folder.category - 1] = '\0';
        folder.taskIndices.reserve(TaskCatalogue::kFolderTaskCapacity);
        folder.taskIndices.push_back(i);
        folder.count = 1;
        cat.folders.push_back(std::move(folder));
        ++cat.folderCount;
    }
}

} // namespace pellix
