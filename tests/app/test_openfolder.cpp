// File > Open catalogue folder: asks for a folder and starts Pellix afresh
// there, closing this window; the catalogue is still read once per process.
#include "support/MainFrameFixture.h"
#include "ui/logic/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace pellix;
using guitest::MainFrame;

class TestOpenFolder : public QObject {
    Q_OBJECT
private slots:
    void command()
    {
        MainFrame m;
        // A null action means the frame registers no command under this id.
        QAction* a = m.frame->action(ID_OPEN_CATALOGUE_FOLDER);
        QVERIFY(a);
        // The action must be in the menu of the menu bar's first entry.
        QVERIFY(m.frame->menuBar()->actions()[0]->menu()->actions().contains(a));
        QVERIFY(a->shortcut().isEmpty());
        QCOMPARE(a->statusTip(), QStringLiteral("Start Pellix afresh in another catalogue folder"));
        QCOMPARE(a->toolTip(), QStringLiteral("Open catalogue folder"));
        // No other action's text contains "&Open", so this command is the only one using it.
        for (QAction* other : m.frame->findChildren<QAction*>())
            QVERIFY(other == a || !other->text().contains(QStringLiteral("&Open")));
        // Enabled whatever the panes hold.
        m.selectQuietly(nullptr);
        QVERIFY(a->isEnabled());
        m.tree()->expandAll();
        m.selectQuietly(m.item(0, 0));
        QVERIFY(a->isEnabled());
    }

    void openFolder_data()
    {
        QTest::addColumn<QString>("chosen"); // "" cancelled, "work" the demo folder, "empty" no catalogue
        QTest::addColumn<bool>("starts");    // what the relauncher answers
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closed");
        // A cancelled chooser returns "": nothing is reported or started, and the window stays
        // open.
        QTest::newRow("cancelled") << "" << true << "" << false;
        QTest::newRow("catalogue folder") << "work" << true << "" << true;
        QTest::newRow("no catalogue") << "empty" << true << "Error: There is no task catalogue Pellix.ini in %1"
                                      << false;
        QTest::newRow("start fails") << "work" << false << "Error: Pellix cannot be started in %1" << false;
    }
    void openFolder()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, starts);
        QFETCH(QString, message);
        QFETCH(bool, closed);
        MainFrame m;
        QString folder;
        if (chosen == "work")
            folder = m.demo.dir.path();
        else if (chosen == "empty")
            folder = m.demo.dir.file("sql8");
        QStringList started;
        // The chooser is replaced so no dialog opens; it must be given the frame as its owner.
        m.frame->setFolderChooser([&](QWidget* owner) {
            Q_ASSERT(owner == m.frame.get());
            return folder;
        });
        // The relauncher records each folder it is asked to start in and answers with the row's
        // `starts`.
        m.frame->setRelauncher([&](const QString& f) {
            started << f;
            return starts;
        });
        // The window is shown first, so afterwards isVisible tells whether the command closed it.
        m.frame->show();
        m.frame->action(ID_OPEN_CATALOGUE_FOLDER)->trigger();

        QStringList lines;
        for (const std::string& l : m.reporter.lines())
            lines << QString::fromStdString(l);
        // For "start fails" the expected line is "Error: Pellix cannot be started in " followed by
        // the demo folder.
        QCOMPARE(lines, message.isEmpty() ? QStringList() : QStringList{message.arg(folder)});
        // Only a folder that holds a catalogue is passed to the relauncher, and this includes the
        // row whose start fails.
        QCOMPARE(started, chosen.isEmpty() || chosen == "empty" ? QStringList() : QStringList{folder});
        QCOMPARE(!m.frame->isVisible(), closed);
    }
};

QTEST_MAIN(TestOpenFolder)
#include "test_openfolder.moc"
