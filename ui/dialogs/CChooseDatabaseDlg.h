// "Choose a database": the alias (picked from the client's alias file or
// typed), the client version, the user and the password. Preset through the
// members, run with DoModal, read back through the members on OK.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class CChooseDatabaseDlg;
}

namespace pellix {
struct ClientEnvironment;
namespace ui {

class CChooseDatabaseDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CChooseDatabaseDlg(QWidget* parent = nullptr);
    ~CChooseDatabaseDlg() override;

    QComboBox* m_cbVersion = nullptr;
    QComboBox* m_cbAlias = nullptr;
    QString m_strAlias;
    QString m_strPassword;
    QString m_strUser;
    int m_nVersion = -1; // 0 "8.x", 1 "7.x", -1 none

    // Where the alias file is looked for; unless set, a client with no
    // home (TNS_ADMIN only). The object must outlive OnInitDialog.
    void setClientEnvironment(const ClientEnvironment* env) { m_env = env; }

    // Members into the controls, then the alias list read afresh from the
    // alias file, the current alias and the version selected.
    void OnInitDialog();
    // OnInitDialog, then the modal run. Returns QDialog::Accepted or Rejected.
    int DoModal();
    // OK: the controls into the members, nothing trimmed or tested.
    void accept() override;

    QLineEdit* userEdit() const;
    QLineEdit* passwordEdit() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

private:
    std::unique_ptr<Ui::CChooseDatabaseDlg> m_ui;
    const ClientEnvironment* m_env = nullptr;
};

} // namespace ui
} // namespace pellix
