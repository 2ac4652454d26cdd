// Pellix.ini as people edit it by hand: any bytes must load into the fixed
// tables without overrunning a field, and the folder table must file every
// task exactly once.
#include "FuzzSupport.h"

#include "base/Reporter.h"
#include "catalogue/TaskCatalogue.h"

#include <cstring>
#include <memory>

using namespace pellix;

namespace {

template <std::size_t N>
bool terminated(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string& path = fuzzsupport::inputFile().set(data, size);
    auto cat = std::make_unique<TaskCatalogue>();
    RecordingReporter reporter;
    LoadTaskCatalogue(*cat, reporter, path);
    BuildFolderTable(*cat);

    FUZZ_CHECK(cat->taskCount >= 0 && cat->taskCount <= TaskCatalogue::kMaxTasks);
    FUZZ_CHECK(cat->promptCount >= 0 && cat->promptCount <= TaskCatalogue::kMaxPrompts);
    for (int i = 0; i < cat->taskCount; ++i) {
        const TaskRecord& t = cat->tasks[i];
        FUZZ_CHECK(terminated(t.category) && terminated(t.label) && terminated(t.sqlFile7) && terminated(t.sqlFile8) &&
                   terminated(t.promptName) && terminated(t.description));
    }
    for (int i = 0; i < cat->promptCount; ++i) {
        const PromptRecord& p = cat->prompts[i];
        FUZZ_CHECK(terminated(p.name) && terminated(p.kind) && terminated(p.title) && terminated(p.label1) &&
                   terminated(p.label2));
    }
    FUZZ_CHECK(cat->folderCount == int(cat->folders.size()));
    int filed = 0;
    for (const TaskFolder& f : cat->folders) {
        FUZZ_CHECK(f.count == int(f.taskIndices.size()));
        for (int idx : f.taskIndices) {
            FUZZ_CHECK(idx >= 0 && idx < cat->taskCount);
            FUZZ_CHECK(std::strcmp(cat->tasks[idx].category, f.category) == 0);
        }
        filed += f.count;
    }
    FUZZ_CHECK(filed == cat->taskCount);
    for (const auto& m : reporter.messages)
        FUZZ_CHECK(!m.text.empty());
    return 0;
}
