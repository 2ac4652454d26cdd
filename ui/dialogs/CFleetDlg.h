// "Run on several databases": the aliases of tnsnames.ora with check boxes
// (a filter, "Select all", the last chosen set remembered), the login used
// for all of them and the number of runs at once.
#pragma once

#include "catalogue/ClientEnvironment.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace pellix {

class Reporter;

// What the dialog gives a fleet run.
struct FleetChoice {
    std::vector<std::string> aliases; // in the dialog's order
    ConnectionSettings conn;          // user, password, client version; the alias is set per run
    int jobs = 0;
};

namespace ui {

class CFleetDlg final : public QDialog {
    Q_OBJECT
public:
    // `aliases` as tnsnames.ora lists them; `conn` presets the login.
    CFleetDlg(const std::vector<std::string>& aliases, const ConnectionSettings& conn, QWidget* parent = nullptr,
              Reporter* reporter = nullptr);

    FleetChoice choice() const;

    QLineEdit* filterEdit() const { return m_filter; }
    QListWidget* aliasList() const { return m_list; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QComboBox* versionBox() const { return m_version; }
    QSpinBox* jobsBox() const { return m_jobs; }

    // Checks every alias the filter shows.
    void selectAll();

public slots:
    void accept() override;

private:
    void applyFilter(const QString& text);

    QLineEdit* m_filter;
    QListWidget* m_list;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QComboBox* m_version;
    QSpinBox* m_jobs;
    Reporter* m_reporter;
};

// Runs the dialog; the choice on OK, nullopt on Cancel.
std::optional<FleetChoice> ChooseFleetDialog(QWidget* owner, const std::vector<std::string>& aliases,
                                             const ConnectionSettings& conn);

} // namespace ui
} // namespace pellix
