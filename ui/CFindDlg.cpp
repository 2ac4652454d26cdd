#include "ui/CFindDlg.h"

#include "ui_CFindDlg.h"

#include <QComboBox>
#include <QLineEdit>

namespace pellix::ui {

CFindDlg::CFindDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CFindDlg>())
{
    m_ui->setupUi(this);
}

CFindDlg::~CFindDlg() = default;

QLineEdit* CFindDlg::findWhatEdit() const { return m_ui->edit1005; }
QComboBox* CFindDlg::matchCaseCombo() const { return m_ui->combo1012; }

int CFindDlg::DoModal()
{
    m_ui->edit1005->setText(m_strFindWhat);
    m_ui->combo1012->setCurrentIndex(m_nMatchCase >= 0 && m_nMatchCase < m_ui->combo1012->count() ? m_nMatchCase : -1);
    const int result = exec();
    if (result == QDialog::Accepted) {
        m_strFindWhat = m_ui->edit1005->text();
        m_nMatchCase = m_ui->combo1012->currentIndex();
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
