#include "app/CPApp.h"

#include "app/CAboutDlg.h"
#include "app/CPMainFrm.h"
#include "catalogue/Session.h"
#include "ui/CPDoc.h"

namespace pellix {

CPApp::CPApp(int& argc, char** argv) : m_app(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    QApplication::setApplicationVersion(QStringLiteral(PELLIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("pellix"));
}

CPApp::~CPApp() = default;

bool CPApp::InitInstance()
{
    // Document first, then the frame, whose construction loads the start-up
    // data and shows its messages before the window appears.
    m_doc = std::make_unique<CPDoc>();
    m_frame = std::make_unique<CPMainFrm>(processSession());
    m_frame->OnInitialUpdate(*m_doc);
    m_frame->show();
    return true;
}

int CPApp::Run()
{
    if (!InitInstance())
        return 1;
    return QApplication::exec();
}

void CPApp::OnAppAbout(QWidget* owner)
{
    CAboutDlg dlg(owner);
    dlg.exec();
}

} // namespace pellix
