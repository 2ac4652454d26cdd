#include "ui/dialogs/CChooseDatabaseDlg.h"

#include "dialogs/ui_CChooseDatabaseDlg.h"

#include "base/TextDecode.h"
#include "catalogue/AliasFile.h"
#include "catalogue/ClientEnvironment.h"
#include "ui/dialogs/CPromptDlgs.h"
#include "ui/dialogs/DialogLook.h"

#include <QComboBox>
#include <QLineEdit>

namespace pellix::ui {

CChooseDatabaseDlg::CChooseDatabaseDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CChooseDatabaseDlg>())
{
    m_ui->setupUi(this);
    m_cbVersion = m_ui->versionCombo;
    m_cbAlias = m_ui->aliasCombo;
    // The alias box completes nothing on its own: what the user types is
    // what OK takes.
    m_cbAlias->setCompleter(nullptr);
    m_ui->userEdit->setValidator(new UpperCaseValidator(m_ui->userEdit));
    FixDialogSize(*this, size());
}

CChooseDatabaseDlg::~CChooseDatabaseDlg() = default;

QLineEdit* CChooseDatabaseDlg::userEdit() const { return m_ui->userEdit; }
QLineEdit* CChooseDatabaseDlg::passwordEdit() const { return m_ui->passwordEdit; }
QPushButton* CChooseDatabaseDlg::okButton() const { return m_ui->okButton; }
QPushButton* CChooseDatabaseDlg::cancelButton() const { return m_ui->cancelButton; }

void CChooseDatabaseDlg::OnInitDialog()
{
    m_cbAlias->clear();
    m_cbAlias->setEditText(m_strAlias);
    m_cbVersion->setCurrentIndex(m_nVersion >= 0 && m_nVersion < m_cbVersion->count() ? m_nVersion : -1);
    m_ui->userEdit->setText(m_strUser);
    m_ui->passwordEdit->setText(m_strPassword);

    // The list keeps itself sorted as entries arrive, in file order.
    static const ClientEnvironment noClient;
    const ClientEnvironment& env = m_env ? *m_env : noClient;
    std::vector<std::string> list;
    for (const std::string& alias : ReadAliasFile(AliasFilePath(env)))
        InsertAliasSorted(list, DecodeForDisplay(alias));
    if (!list.empty()) {
        QStringList items;
        items.reserve(qsizetype(list.size()));
        for (const std::string& alias : list)
            items << QString::fromStdString(alias);
        m_cbAlias->addItems(items);
        // Filling an empty box selects its first entry; the edit field keeps
        // the current alias unless the search below finds it.
        m_cbAlias->setCurrentIndex(-1);
        m_cbAlias->setEditText(m_strAlias);
    }
    const int found = FindAliasPrefix(list, m_strAlias.toStdString());
    if (found >= 0)
        m_cbAlias->setCurrentIndex(found);

    m_cbVersion->setCurrentIndex(m_nVersion >= 0 && m_nVersion < m_cbVersion->count() ? m_nVersion : -1);
    m_cbAlias->setFocus();
}

int CChooseDatabaseDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CChooseDatabaseDlg::accept()
{
    m_strAlias = m_cbAlias->currentText();
    m_strPassword = m_ui->passwordEdit->text();
    m_strUser = m_ui->userEdit->text();
    m_nVersion = m_cbVersion->currentIndex();
    QDialog::accept();
}

} // namespace pellix::ui
