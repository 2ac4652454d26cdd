// The main window's layout: a first start sizes the tree to its labels
// within reason; the window's geometry, the splitter and the bars come back
// at the next start, from a private file under XDG_CONFIG_HOME.
#include "support/MainFrameFixture.h"
#include "ui/logic/CommandIds.h"

#include <QAction>
#include <QFile>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>
#include <sys/stat.h>

using namespace pellix;
using guitest::MainFrame;

namespace {

QString settingsFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/pellix/window.ini"); }

unsigned mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

int firstStartTreeWidth(const MainFrame& m)
{
    return std::max(200, std::min(m.tree()->labelsWidth(), m.frame->width() * 2 / 5));
}

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT
private slots:
    // Nothing kept, or a file that holds nothing Qt accepts: today's window,
    // but for the tree's width.
    void firstStart_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("no settings") << QByteArray();
        QTest::newRow("damaged settings") << QByteArray("[window]\ngeometry=@ByteArray(junk)\nstate=12\n"
                                                        "splitter=@ByteArray(\\0\\0)\nstatusBar=maybe\n");
    }
    void firstStart()
    {
        QFETCH(QByteArray, kept);
        MainFrame m(false);
        if (!kept.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
            testsupport::writeFile(settingsFile(), kept);
        }
        m.start();
        m.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.frame.get()));
        QCOMPARE(m.frame->size(), QSize(900, 600));
        QVERIFY(m.frame->toolBar()->isVisible());
        QVERIFY(m.frame->statusBar()->isVisible());
        QVERIFY(m.frame->action(ID_VIEW_TOOLBAR)->isChecked());
        QVERIFY(m.frame->action(ID_VIEW_STATUS_BAR)->isChecked());

        // The demo's labels need more than the design's 200 pixels, and get it.
        const int width = m.frame->splitter()->sizes().value(0);
        QCOMPARE(width, firstStartTreeWidth(m));
        QVERIFY(width > 200);
        QVERIFY(width <= m.frame->width() * 2 / 5);
        // Within that, no label is cut.
        if (m.tree()->labelsWidth() <= width) {
            m.tree()->expandAll();
            for (QTreeWidgetItemIterator it(m.tree()); *it; ++it) {
                m.tree()->scrollToItem(*it);
                const QRect cell = m.tree()->visualItemRect(*it);
                QVERIFY2(m.tree()->cutLabelAt(cell.center()).isEmpty(), qPrintable((*it)->text(0)));
            }
        }
    }

    // One window changes its layout and closes; the next one starts with it.
    void layoutRemembered()
    {
        MainFrame m;
        m.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.frame.get()));
        m.frame->setGeometry(40, 50, 700, 480);
        m.frame->splitter()->setSizes({260, 440});
        m.frame->action(ID_VIEW_TOOLBAR)->trigger();
        m.frame->action(ID_VIEW_STATUS_BAR)->trigger();
        QVERIFY(m.frame->toolBar()->isHidden());
        const QList<int> sizes = m.frame->splitter()->sizes();
        QCOMPARE(sizes.value(0), 260);
        QVERIFY(m.frame->close());

        // Kept for the user alone.
        QCOMPARE(mode(settingsFile()), 0600u);
        QCOMPARE(mode(QFileInfo(settingsFile()).absolutePath()), 0700u);

        m.frame.reset();
        m.start();
        QVERIFY(m.frame->toolBar()->isHidden());
        QVERIFY(m.frame->statusBar()->isHidden());
        QVERIFY(!m.frame->action(ID_VIEW_TOOLBAR)->isChecked());
        QVERIFY(!m.frame->action(ID_VIEW_STATUS_BAR)->isChecked());
        m.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.frame.get()));
        QCOMPARE(m.frame->size(), QSize(700, 480));
        QCOMPARE(m.frame->splitter()->sizes(), sizes);
        QVERIFY(!m.frame->toolBar()->isVisible());
        QVERIFY(!m.frame->statusBar()->isVisible());

        // Shown again, and kept so at the next close.
        m.frame->action(ID_VIEW_TOOLBAR)->trigger();
        m.frame->action(ID_VIEW_STATUS_BAR)->trigger();
        QVERIFY(m.frame->close());
        m.frame.reset();
        m.start();
        QVERIFY(!m.frame->toolBar()->isHidden());
        QVERIFY(!m.frame->statusBar()->isHidden());
        QVERIFY(m.frame->action(ID_VIEW_TOOLBAR)->isChecked());
        QVERIFY(m.frame->action(ID_VIEW_STATUS_BAR)->isChecked());
    }

    // Open catalogue folder: the process that takes this window's place
    // starts with its layout, which is on disk before that process starts.
    void newProcessGetsTheLayout()
    {
        MainFrame m;
        m.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.frame.get()));
        m.frame->splitter()->setSizes({250, 650});
        m.frame->setFolderChooser([&](QWidget*) { return m.demo.dir.path(); });
        bool keptBeforeStart = false;
        m.frame->setRelauncher([&](const QString&) {
            keptBeforeStart = QFileInfo::exists(settingsFile());
            return true;
        });
        m.frame->action(ID_OPEN_CATALOGUE_FOLDER)->trigger();
        QVERIFY(keptBeforeStart);
        QVERIFY(!m.frame->isVisible());
        m.frame.reset();
        m.start();
        m.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.frame.get()));
        QCOMPARE(m.frame->splitter()->sizes().value(0), 250);
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
