// The application: owns the QApplication and, at start-up, makes the
// document and the main window, runs their initial update and shows the window.
#pragma once

#include <QApplication>

#include <memory>

namespace pellix {

class CPDoc;
class CPMainFrm;

class CPApp {
public:
    CPApp(int& argc, char** argv);
    ~CPApp();

    bool InitInstance();
    int Run();

    static void OnAppAbout(QWidget* owner);

    CPMainFrm* mainFrame() const { return m_frame.get(); }

private:
    QApplication m_app;
    std::unique_ptr<CPDoc> m_doc;
    std::unique_ptr<CPMainFrm> m_frame;
};

} // namespace pellix
