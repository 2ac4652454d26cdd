#include "app/CAboutDlg.h"

#include "ui_CAboutDlg.h"

#include "ui/dialogs/DialogLook.h"

#include <QIcon>

namespace pellix {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDlg>())
{
    m_ui->setupUi(this);
    // The version is the project's, set in CMake.
    m_ui->versionLabel->setText(QStringLiteral("Pellix version " PELLIX_VERSION));
    m_ui->iconLabel->setPixmap(QIcon(QStringLiteral(":/pellix/icons/pellix.svg")).pixmap(32, 32));
    ui::PlainButtons(*this);
    ui::FixDialogSize(*this, size());
}

CAboutDlg::~CAboutDlg() = default;

} // namespace pellix
