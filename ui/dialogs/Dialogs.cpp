/*
 * Wraps the Qt prompt, database-choice and task-viewer dialogs behind plain functions and a
 * PromptDialogs implementation. Each entry point turns stored byte strings into QStrings through
 * display, presets the dialog's fields and runs it modally. Only when the user accepts are the
 * fields turned back into std::string with toStdString. QtPromptDialogs also fills each dialog's
 * earlier-value lists from m_recall under the keys "arg1", "arg2" and "query", and passes its
 * reporter on. The two viewers first read their content from the catalogue, report any message,
 * and then decide whether to open.
 */
#include "ui/dialogs/Dialogs.h"

#include "base/TextDecode.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "catalogue/TaskViewers.h"
#include "ui/dialogs/CChooseDatabaseDlg.h"
#include "ui/dialogs/CPromptDlgs.h"
#include "ui/dialogs/CViewerDlgs.h"

namespace pellix::ui {

namespace {

// Raw bytes go through DecodeForDisplay, and QString::fromStdString reads the result as UTF-8.
QString display(std::string_view bytes) { return QString::fromStdString(DecodeForDisplay(bytes)); }

} // namespace

// With no recall function set, the list is empty and the dialog offers no earlier values.
// Otherwise each stored value is decoded like any other shown text.
QStringList QtPromptDialogs::recalled(const char* prompt) const
{
    QStringList values;
    if (m_recall)
        for (const std::string& v : m_recall(prompt))
            values << display(v);
    return values;
}

std::optional<std::string> QtPromptDialogs::askOneParameter(std::string_view title, std::string_view label)
{
    COneParamDlg dlg(m_owner);
    // The "arg1" key is also used for the first field of askTwoParameters, so both prompts' first
    // edits offer the same history.
    dlg.m_recall = recalled("arg1");
    dlg.setReporter(m_reporter);
    dlg.m_title = display(title);
    dlg.m_label = display(label);
    // Cancel gives nullopt, so a caller can tell it apart from an accepted empty value.
    if (dlg.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return dlg.m_value.toStdString();
}

std::optional<std::pair<std::string, std::string>>
QtPromptDialogs::askTwoParameters(std::string_view title, std::string_view label1, std::string_view label2)
{
    CTwoParamDlg dlg(m_owner);
    dlg.m_recall1 = recalled("arg1");
    dlg.m_recall2 = recalled("arg2");
    dlg.setReporter(m_reporter);
    dlg.m_title = display(title);
    dlg.m_label1 = display(label1);
    dlg.m_label2 = display(label2);
    if (dlg.DoModal() != QDialog::Accepted)
        return std::nullopt;
    // Both values are returned together, or nothing at all when the dialog was cancelled.
    return std::make_pair(dlg.m_value1.toStdString(), dlg.m_value2.toStdString());
}

std::optional<std::string> QtPromptDialogs::askQuery(std::string_view title)
{
    CQueryDlg dlg(m_owner);
    dlg.m_recall = recalled("query");
    dlg.setReporter(m_reporter);
    dlg.m_title = display(title);
    if (dlg.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return dlg.m_query.toStdString();
}

bool ChooseDatabaseDialog(QWidget* owner, ConnectionSettings& conn, const ClientEnvironment& env)
{
    CChooseDatabaseDlg dlg(owner);
    dlg.setClientEnvironment(&env);
    dlg.m_strAlias = display(conn.databaseAlias);
    // The version index is passed to the dialog and read back unconverted.
    dlg.m_nVersion = conn.clientVersionIndex;
    dlg.m_strUser = display(conn.userName);
    dlg.m_strPassword = display(conn.password);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    // All four values are replaced together, changed or not.
    conn.databaseAlias = dlg.m_strAlias.toStdString();
    conn.clientVersionIndex = dlg.m_nVersion;
    conn.userName = dlg.m_strUser.toStdString();
    conn.password = dlg.m_strPassword.toStdString();
    return true;
}

void ShowTaskDescriptionDialog(QWidget* owner, const TaskRecord& task, Reporter& reporter)
{
    // The content may carry a message, a text to show, or both. Reporting the message first means
    // a warning appears before the viewer opens.
    const ViewerContent content = ReadTaskDescription(task);
    if (!content.message.empty())
        reporter.showMessage(static_cast<WindowHandle>(owner), content.caption, content.message);
    if (!content.show)
        return;
    CDescriptionDlg dlg(owner);
    dlg.m_strText = display(content.text);
    // The viewer's outcome is not used.
    dlg.DoModal();
}

void ShowTaskSqlDialog(QWidget* owner, const TaskRecord& task, int clientVersionIndex, Reporter& reporter)
{
    // Same flow as the description viewer, except that the SQL read also depends on the client
    // version index passed in.
    const ViewerContent content = ReadTaskSql(task, clientVersionIndex);
    if (!content.message.empty())
        reporter.showMessage(static_cast<WindowHandle>(owner), content.caption, content.message);
    if (!content.show)
        return;
    CSqlDlg dlg(owner);
    dlg.m_strText = display(content.text);
    dlg.DoModal();
}

} // namespace pellix::ui
