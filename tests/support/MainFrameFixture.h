// The real main window started in a scratch copy of the demo working
// folder, with the demo's Oracle home (the SQL*Plus stand-in) and registry.
#pragma once

#include "app/CPMainFrm.h"
#include "support/GuiTestSupport.h"
#include "ui/CPDoc.h"
#include "ui/CPEditVw.h"
#include "ui/CPTreeVw.h"

#include <QDir>
#include <QDirIterator>

#include <memory>

namespace guitest {

inline std::string demoPath()
{
    const char* old = std::getenv("PATH");
    return std::string(PELLIX_BINARY_DIR "/demo/home/bin:") + (old ? old : "/usr/bin:/bin");
}

struct DemoDir {
    testsupport::ScratchDir dir;
    testsupport::ScopedEnv registry{"PELLIX_REGISTRY", std::string(PELLIX_BINARY_DIR "/demo/registry.reg")};
    testsupport::ScopedEnv path{"PATH", demoPath()};
    testsupport::ScopedEnv home{"ORACLE_HOME", std::nullopt};
    testsupport::ScopedEnv tns{"TNS_ADMIN", std::nullopt};
    testsupport::ScopedEnv password{"PELLIX_INITIAL_PASSWORD", std::nullopt};
    // Each window starts without a remembered layout, and keeps what it saves to itself.
    testsupport::ScopedEnv config{"XDG_CONFIG_HOME", dir.file(QStringLiteral(".config")).toStdString()};
    DemoDir() { testsupport::copyTree(QStringLiteral(PELLIX_SOURCE_DIR "/demo/work"), dir.path()); }
};

struct MainFrame {
    DemoDir demo;
    OwnSession own;
    pellix::RecordingReporter startup;
    pellix::CPDoc doc;
    FakeTaskDialogs dialogs;
    FakeFindDialog find;
    pellix::RecordingReporter reporter;
    std::unique_ptr<pellix::CPMainFrm> frame;

    explicit MainFrame(bool start = true)
    {
        if (start)
            this->start();
    }
    void start()
    {
        own.catalogue->clear();
        frame = std::make_unique<pellix::CPMainFrm>(own.session(), &startup);
        frame->OnInitialUpdate(doc);
        frame->setReporter(&reporter);
        tree()->setTaskDialogs(&dialogs);
        pane()->setFindDialogRunner(&find);
    }
    pellix::ui::CPTreeVw* tree() const { return frame->m_pTreeView; }
    pellix::ui::CPEditVw* pane() const { return frame->m_pResultView; }
    QTreeWidgetItem* item(int folder, int child = -1) const
    {
        QTreeWidgetItem* f = tree()->topLevelItem(folder);
        return child < 0 ? f : f->child(child);
    }
    // Selects without running (the state tests set the text themselves).
    void selectQuietly(QTreeWidgetItem* item)
    {
        {
            const QSignalBlocker quiet(tree());
            tree()->clearSelection();
            if (item)
                tree()->setCurrentItem(item);
        }
        frame->UpdateCommands();
    }
    bool showAndActivate()
    {
        frame->show();
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
};

} // namespace guitest
