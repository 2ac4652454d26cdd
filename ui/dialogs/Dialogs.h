// The modal dialogs of Pellix, behind small entry points so that the panes
// only wire them and tests can drive them (or replace them) without clicking.
#pragma once

#include "base/Reporter.h"
#include "journal/RunRecorder.h"
#include "run/TaskArguments.h"

#include <QStringList>

class QWidget;

namespace pellix {

struct ConnectionSettings;
struct ClientEnvironment;
struct TaskRecord;

namespace ui {

// The three prompt dialogs (one parameter, two parameters, query) as Qt
// dialogs. Their messages ("The parameter is empty", ...) go to `reporter`,
// or to real message boxes when it is null.
class QtPromptDialogs final : public PromptDialogs {
public:
    explicit QtPromptDialogs(QWidget* owner = nullptr, Reporter* reporter = nullptr)
        : m_owner(owner), m_reporter(reporter)
    {
    }
    std::optional<std::string> askOneParameter(std::string_view title, std::string_view label) override;
    std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view title, std::string_view label1,
                                                                        std::string_view label2) override;
    std::optional<std::string> askQuery(std::string_view title) override;
    // Where the next prompts find their earlier values (empty: none offered).
    void setRecall(PromptRecall recall) { m_recall = std::move(recall); }

private:
    QStringList recalled(const char* prompt) const;
    PromptRecall m_recall;
    QWidget* m_owner;
    Reporter* m_reporter;
};

// "Choose a database": presets the dialog from `conn`, runs it and, on OK,
// copies the four values back into `conn` and returns true. Cancel returns
// false and changes nothing.
bool ChooseDatabaseDialog(QWidget* owner, ConnectionSettings& conn, const ClientEnvironment& env);

// The description and SQL viewers of a task; failures and the size warning
// go to `reporter` with `owner` as the owning window, the warning before the
// viewer opens.
void ShowTaskDescriptionDialog(QWidget* owner, const TaskRecord& task, Reporter& reporter);
void ShowTaskSqlDialog(QWidget* owner, const TaskRecord& task, int clientVersionIndex, Reporter& reporter);

} // namespace ui
} // namespace pellix
