// "Run on several databases" offscreen: the dialog (filter, select all, the
// remembered choice in a private settings file) and the fleet window driving
// real runs with the fake client (states, the selected and all results, Esc,
// a terminating signal to a window of its own process).
#include "run/FleetTestSupport.h"
#include "support/HeadlessFolder.h"
#include "ui/CFleetView.h"
#include "ui/dialogs/CFleetDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>

using namespace pellix;
using fleettest::Fixture;
using testsupport::readFile;

using testsupport::processGone;

namespace {

QStringList checked(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

QStringList column(const QTreeWidget* list, int col)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(col);
    return out;
}

const std::vector<std::string> kAliases = {"PROD1", "PROD2", "TEST1", "DEV"};

// The test program started again as a window with a running fleet, for
// the signal test: the signal ends that process, not the test.
const char* const kWindowChild = "PELLIX_TEST_FLEET_WINDOW";

int fleetWindowChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The test's fake client, log and runtime folder come with the
    // environment and working folder the test gives.
    RunScriptValues values;
    values.userName = "SYSTEM";
    values.password = "secret";
    values.sqlFile = "task.sql";
    values.sqlPlusProgram = "sqlplus";
    FleetOptions options;
    options.jobs = 2;
    options.run.interpreter = testsupport::builtProgram("pellix-cmd").toStdString();
    auto* view = new ui::CFleetView;
    view->start(std::make_unique<FleetRun>(values, std::vector<std::string>{"HANG1", "HANG2", "HANG3"}, options),
                "Task");
    view->show();
    return app.exec();
}

} // namespace

class TestFleetWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Before any QSettings: the settings go to the test's own folder.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    void dialogFilterSelectAllAndRemembered()
    {
        ConnectionSettings conn;
        conn.userName = "SYSTEM";
        conn.password = "pw";
        conn.clientVersionIndex = 1;
        {
            ui::CFleetDlg dlg(kAliases, conn);
            QCOMPARE(dlg.aliasList()->count(), 4);
            QCOMPARE(checked(dlg.aliasList()), QStringList()); // nothing chosen before
            QCOMPARE(dlg.userEdit()->text(), QStringLiteral("SYSTEM"));
            QCOMPARE(dlg.passwordEdit()->echoMode(), QLineEdit::Password);
            QCOMPARE(dlg.versionBox()->currentText(), QStringLiteral("7.x"));
            QCOMPARE(dlg.jobsBox()->value(), kDefaultFleetJobs);
            QCOMPARE(dlg.jobsBox()->maximum(), kMaxFleetJobs);

            QTest::keyClicks(dlg.filterEdit(), "prod");
            QVERIFY(dlg.aliasList()->item(2)->isHidden());
            dlg.selectAll();
            QCOMPARE(checked(dlg.aliasList()), (QStringList{"PROD1", "PROD2"}));
            dlg.filterEdit()->clear();
            QVERIFY(!dlg.aliasList()->item(2)->isHidden());
            dlg.jobsBox()->setValue(8);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            const FleetChoice c = dlg.choice();
            QCOMPARE(c.aliases, (std::vector<std::string>{"PROD1", "PROD2"}));
            QCOMPARE(c.conn.password, std::string("pw"));
            QCOMPARE(c.conn.clientVersionIndex, 1);
            QCOMPARE(c.jobs, 8);
        }
        const QString file = m_config.filePath("pellix/fleet.ini");
        QVERIFY(QFileInfo::exists(file));
        // Only the user may read the file or enter its folder (the "user" bits are the process's own).
        QCOMPARE(QFileInfo(file).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(m_config.filePath("pellix")).permissions() & 0x0FFF,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QVERIFY(!readFile(file).contains("pw")); // the password is never kept

        // The next dialog comes back with the last choice.
        ui::CFleetDlg again(kAliases, conn);
        QCOMPARE(checked(again.aliasList()), (QStringList{"PROD1", "PROD2"}));
        QCOMPARE(again.jobsBox()->value(), 8);
    }

    void dialogRefusesNoDatabase()
    {
        RecordingReporter messages;
        ui::CFleetDlg dlg({"A"}, ConnectionSettings{}, nullptr, &messages);
        dlg.aliasList()->item(0)->setCheckState(Qt::Unchecked);
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(messages.messages.size(), std::size_t(1));
    }

    void viewShowsResultsAsTheyArrive()
    {
        Fixture f;
        auto* view = new ui::CFleetView;
        QSignalSpy finishedAliases(view, &ui::CFleetView::aliasFinished);
        QSignalSpy done(view, &ui::CFleetView::finished);
        view->start(std::make_unique<FleetRun>(f.values, std::vector<std::string>{"SLOW1", "DOWN1", "B"}, f.options),
                    "Task");
        view->show();
        QCOMPARE(column(view->aliasList(), 0), (QStringList{"SLOW1", "DOWN1", "B"}));
        QVERIFY(view->isRunning());
        // The event loop goes on while the runs do.
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 30000);
        QCOMPARE(column(view->aliasList(), 1), (QStringList{"done", "unreachable", "done"}));
        QVERIFY(column(view->aliasList(), 2)[0].endsWith(" s"));
        QCOMPARE(finishedAliases.count(), 3);
        QCOMPARE(finishedAliases.last().at(1).toString(), QStringLiteral("SLOW1")); // it ended last

        QCOMPARE(view->resultText()->toPlainText(), QStringLiteral("Result of SLOW1 (ARG)\n"));
        view->aliasList()->setCurrentItem(view->aliasList()->topLevelItem(1));
        QCOMPARE(view->resultText()->toPlainText(), QStringLiteral("The database cannot be reached"));
        QTest::mouseClick(view->showAllButton(), Qt::LeftButton);
        QCOMPARE(view->resultText()->toPlainText(), QStringLiteral("== SLOW1\nResult of SLOW1 (ARG)\n"
                                                                   "== DOWN1\nThe database cannot be reached\n"
                                                                   "== B\nResult of B (ARG)\n"));
        QCOMPARE(f.runFolders(), QStringList());

        // Two aliases side by side, the differing line marked on both.
        QVERIFY(!view->compareButton()->isEnabled());
        view->aliasList()->topLevelItem(0)->setSelected(true);
        view->aliasList()->topLevelItem(2)->setSelected(true);
        view->aliasList()->topLevelItem(1)->setSelected(false);
        QVERIFY(view->compareButton()->isEnabled());
        QWidget* compare = view->compareSelected();
        QVERIFY(compare);
        auto* left = compare->findChild<QPlainTextEdit*>("left");
        auto* right = compare->findChild<QPlainTextEdit*>("right");
        QCOMPARE(left->toPlainText(), QStringLiteral("Result of SLOW1 (ARG)"));
        QCOMPARE(right->toPlainText(), QStringLiteral("Result of B (ARG)"));
        QCOMPARE(left->extraSelections().size(), 1);
        QCOMPARE(right->extraSelections().size(), 1);
        view->close();
    }

    void escCancelsEveryRun()
    {
        Fixture f;
        f.options.jobs = 2;
        auto* view = new ui::CFleetView;
        view->start(std::make_unique<FleetRun>(f.values, std::vector<std::string>{"HANG1", "HANG2", "C"}, f.options),
                    "Task");
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(readFile(f.dir.file("log.hang")).count('\n'), 2, 30000);
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!view->isRunning());
        QCOMPARE(column(view->aliasList(), 1), QStringList(3, "cancelled"));
        for (const QByteArray& pid : readFile(f.dir.file("log.hang")).trimmed().split('\n'))
            QVERIFY(::kill(pid_t(pid.toLongLong()), 0) != 0);
        QVERIFY(testsupport::noChildLeft());
        QCOMPARE(f.runFolders(), QStringList());
        view->close();
    }

    // SIGTERM to a window with a fleet running: every run is cancelled, every
    // child ended and every private folder removed, then the window dies of
    // the signal.
    void terminatingSignalCancelsEveryRunFirst()
    {
        Fixture f;
        QProcess window;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kWindowChild, "1");
        window.setProcessEnvironment(env);
        window.setWorkingDirectory(f.dir.path());
        window.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(window.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(readFile(f.dir.file("log.hang")).count('\n'), 2, 30000);
        QCOMPARE(f.runFolders().size(), 2);
        ::kill(pid_t(window.processId()), SIGTERM);
        QVERIFY(window.waitForFinished(30000));
        QCOMPARE(window.exitStatus(), QProcess::CrashExit);
        QCOMPARE(window.exitCode(), int(SIGTERM));
        for (const QByteArray& pid : readFile(f.dir.file("log.hang")).trimmed().split('\n'))
            QTRY_VERIFY(processGone(pid.toLongLong()));
        QCOMPARE(f.runFolders(), QStringList());
        // The third alias never started.
        QCOMPARE(readFile(f.dir.file("log")).count("start "), 2);
    }

private:
    QTemporaryDir m_config;
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kWindowChild))
        return fleetWindowChild(argc, argv);
    QApplication app(argc, argv);
    TestFleetWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_fleetwindow.moc"
