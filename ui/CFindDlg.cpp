#include "ui/CFindDlg.h"

#include "ui_CFindDlg.h"

#include "ui/dialogs/DialogLook.h"

#include <QComboBox>
#include <QLineEdit>

namespace pellix::ui {

CFindDlg::CFindDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CFindDlg>())
{
    m_ui->setupUi(this);
    PlainButtons(*this);
    FixDialogSize(*this, size());
}

CFindDlg::~CFindDlg() = default;

QLineEdit* CFindDlg::findWhatEdit() const { return m_ui->findWhatEdit; }
QComboBox* CFindDlg::matchCaseCombo() const { return m_ui->matchCaseCombo; }

int CFindDlg::DoModal()
{
    m_ui->findWhatEdit->setText(m_strFindWhat);
    m_ui->matchCaseCombo->setCurrentIndex(
        m_nMatchCase >= 0 && m_nMatchCase < m_ui->matchCaseCombo->count() ? m_nMatchCase : -1);
    const int result = exec();
    if (result == QDialog::Accepted) {
        m_strFindWhat = m_ui->findWhatEdit->text();
        m_nMatchCase = m_ui->matchCaseCombo->currentIndex();
    }
    return result;
}

std::optional<FindChoice> QtFindDialogRunner::run(const FindChoice& preset)
{
    CFindDlg dlg(m_owner);
    dlg.m_strFindWhat = QString::fromStdString(preset.findWhat);
    dlg.m_nMatchCase = preset.matchCase;
    if (dlg.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return FindChoice{dlg.m_strFindWhat.toStdString(), dlg.m_nMatchCase};
}

} // namespace pellix::ui
