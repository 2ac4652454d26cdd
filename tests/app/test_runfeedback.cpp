// The main window while a task runs: every command disabled, the status bar
// counting the seconds and saying how to cancel, the previous result greyed,
// the close box cancelling the run; and the runs that cannot happen (no SQL
// file, no client) saying why instead of showing an empty result.
#include "support/MainFrameFixture.h"
#include "support/ModalHelper.h"
#include "support/RunFiles.h"
#include "ui/CTreeFilter.h"
#include "ui/logic/CommandIds.h"
#include "ui/logic/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <functional>

using namespace pellix;
using guitest::MainFrame;

namespace {

const QString kWaiting = QStringLiteral("Waiting the response of the database DEMO ...");
QString waitingAfter(int seconds) { return kWaiting + QStringLiteral(" %1 s \u2014 Esc cancels").arg(seconds); }

// The demo window with a client that stays until it is ended: it notes its
// process id first, so a test knows when it runs.
struct SlowRun {
    MainFrame m;
    testsupport::ScopedEnv path{"PATH", testsupport::pathWith(m.demo.dir.file("slow"))};
    QString pidFile = m.demo.dir.file("client.pid");

    SlowRun()
    {
        testsupport::writeExecutable(m.demo.dir.file("slow/slowplus"),
                                     "#!/bin/sh\necho $$ > \"" + pidFile.toUtf8() + "\"\nexec sleep 30\n");
        m.own.environment.sqlPlusProgram = "slowplus";
    }
    bool clientRuns() const { return QFile::exists(pidFile) && readPid() > 0; }
    pid_t readPid() const { return pid_t(testsupport::readFile(pidFile).trimmed().toInt()); }
    bool clientGone() const
    {
        const pid_t pid = readPid();
        return pid > 0 && ::kill(pid, 0) != 0;
    }
};

// Acts once, from inside the run's wait, as soon as `ready` holds.
class DuringRun {
public:
    DuringRun(std::function<bool()> ready, std::function<void()> action)
        : m_ready(std::move(ready)), m_action(std::move(action))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_done || !m_ready())
                return;
            m_done = true;
            m_timer.stop();
            m_action();
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_done = false;
};

// The darkest grey level painted in the result pane.
int darkest(QWidget* viewport)
{
    const QImage image = viewport->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    int low = 255;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            low = std::min(low, int(row[x]));
    }
    return low;
}

QStringList enabledCommands(const CPMainFrm& frame)
{
    QStringList names;
    for (const CommandDef& c : commandTable())
        if (QAction* a = frame.action(c.id); a && a->isEnabled())
            names << QString::fromStdString(commandName(c.id));
    return names;
}

} // namespace

class TestRunFeedback : public QObject {
    Q_OBJECT
private slots:
    // However the run starts, the window shows it: no command enabled, the
    // seconds counted in the status bar, the old result greyed; after it,
    // all as before.
    void theWindowShowsARun_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("selection") << "selection";
        QTest::newRow("F5") << "F5";
        QTest::newRow("double-click") << "double-click";
    }
    void theWindowShowsARun()
    {
        QFETCH(QString, start);
        SlowRun s;
        MainFrame& m = s.m;
        QVERIFY(m.showAndActivate());
        m.pane()->setResultText(QStringLiteral("old result\nsecond line"));
        const int freshDarkest = darkest(m.pane()->viewport());
        QTreeWidgetItem* task = m.item(0, 0);
        if (start != QLatin1String("selection"))
            m.selectQuietly(task);
        m.frame->UpdateCommands();
        QVERIFY(enabledCommands(*m.frame).contains("ID_CHOOSE_DATABASE"));

        QStringList messages;
        connect(m.frame->statusBar(), &QStatusBar::messageChanged, m.frame.get(),
                [&messages](const QString& text) { messages << text; });
        QStringList enabledDuring;
        bool filterDuring = true;
        bool stale = false;
        QString textDuring;
        QColor colourDuring;
        int staleDarkest = -1;
        QStringList dialogCalls;
        DuringRun during([&] { return m.frame->messageText() == waitingAfter(1); },
                         [&] {
                             enabledDuring = enabledCommands(*m.frame);
                             filterDuring = m.frame->treeFilter()->isEnabled();
                             stale = m.pane()->isStale();
                             textDuring = m.pane()->toPlainText();
                             colourDuring = m.pane()->textColor();
                             staleDarkest = darkest(m.pane()->viewport());
                             // Keys of commands do nothing; Esc cancels.
                             QTest::keyClick(m.tree(), Qt::Key_F6);
                             QTest::keyClick(m.pane(), Qt::Key_F, Qt::ControlModifier);
                             dialogCalls = m.dialogs.calls;
                             QTest::keyClick(m.tree(), Qt::Key_Escape);
                         });
        if (start == QLatin1String("selection"))
            m.tree()->setCurrentItem(task);
        else if (start == QLatin1String("F5"))
            QTest::keyClick(m.tree(), Qt::Key_F5);
        else
            QTest::mouseDClick(m.tree()->viewport(), Qt::LeftButton, {}, m.tree()->visualItemRect(task).center());
        QVERIFY(during.done());
        QCOMPARE(m.tree()->lastRun().stage, RunReport::Stage::Cancelled);

        QCOMPARE(enabledDuring, QStringList());
        QVERIFY(!filterDuring);
        QVERIFY(stale);
        QCOMPARE(textDuring, QStringLiteral("old result\nsecond line"));
        QCOMPARE(colourDuring, m.pane()->palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(colourDuring != m.pane()->palette().color(QPalette::Active, QPalette::Text));
        QVERIFY2(staleDarkest > freshDarkest, qPrintable(QStringLiteral("%1 %2").arg(staleDarkest).arg(freshDarkest)));
        QCOMPARE(dialogCalls, QStringList());
        QCOMPARE(m.find.presets, QStringList());
        // The seconds, one after the other, then the idle text again.
        const qsizetype first = messages.indexOf(waitingAfter(0));
        QVERIFY2(first >= 0, qPrintable(messages.join('|')));
        QCOMPARE(messages.value(first + 1), waitingAfter(1));
        QCOMPARE(m.frame->messageText(), QStringLiteral(" "));

        // After the run: the new text, fresh, and the commands as the rules say.
        QCOMPARE(m.pane()->toPlainText(), QString::fromLatin1(kCancelledRunText));
        QVERIFY(!m.pane()->isStale());
        QCOMPARE(m.pane()->textColor(), m.pane()->palette().color(QPalette::Text));
        const QStringList after = enabledCommands(*m.frame);
        for (const char* id : {"ID_CHOOSE_DATABASE", "ID_REFRESH", "ID_TASK_SQL", "ID_RESULT_FIND", "ID_APP_EXIT",
                               "ID_APP_ABOUT", "ID_VIEW_TOOLBAR", "ID_RUN_FLEET"})
            QVERIFY2(after.contains(id), id);
        QVERIFY(!after.contains("ID_RESULT_COPY"));
        QVERIFY(m.frame->treeFilter()->isEnabled());
        QTRY_VERIFY(s.clientGone());
        QVERIFY(testsupport::noChildLeft());
    }

    // The close box during a run asks nothing: it cancels the run as Esc
    // does, and the window closes when the run is over.
    void closeBoxCancelsTheRunAndCloses()
    {
        SlowRun s;
        MainFrame& m = s.m;
        QVERIFY(m.showAndActivate());
        bool visibleAfterClose = false;
        bool filesDuringRun = false;
        DuringRun during([&] { return s.clientRuns(); },
                         [&] {
                             filesDuringRun = QFile::exists(m.demo.dir.file("__PELX.bat"));
                             m.frame->windowHandle()->close();
                             visibleAfterClose = m.frame->isVisible();
                         });
        dialogtest::ModalRejecter noDialog;
        m.tree()->setCurrentItem(m.item(0, 0));
        QVERIFY(during.done());
        QVERIFY(filesDuringRun);
        // The run had the window to itself until its end.
        QVERIFY(visibleAfterClose);
        QCOMPARE(m.tree()->lastRun().stage, RunReport::Stage::Cancelled);
        QTRY_VERIFY(!m.frame->isVisible());
        QCOMPARE(noDialog.seen(), 0);
        QVERIFY(m.reporter.messages.empty());
        QVERIFY(!QFile::exists(m.demo.dir.file("__PELX.bat")));
        QVERIFY(!QFile::exists(m.demo.dir.file("__PELX.sql")));
        QVERIFY(s.clientGone());
        QVERIFY(testsupport::noChildLeft());
    }

    // Without a run the close box closes at once, as always.
    void closeBoxWithoutARun()
    {
        MainFrame m;
        QVERIFY(m.showAndActivate());
        m.frame->windowHandle()->close();
        QVERIFY(!m.frame->isVisible());
    }

    // A task whose SQL file is missing: an "Error" box naming the file as
    // the catalogue writes it, and nothing run.
    void missingSqlFile_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("folder");
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("message");
        QTest::newRow("8.x") << 0 << 0 << 0 << "sql8/dbinfo.sql"
                             << "The task cannot be run: its SQL file sql8\\dbinfo.sql cannot be found";
        QTest::newRow("7.x") << 1 << 1 << 0 << "sql7/tbs.sql"
                             << "The task cannot be run: its SQL file sql7\\tbs.sql cannot be found";
    }
    void missingSqlFile()
    {
        QFETCH(int, version);
        QFETCH(int, folder);
        QFETCH(int, task);
        QFETCH(QString, removed);
        QFETCH(QString, message);
        MainFrame m;
        QVERIFY(QFile::remove(m.demo.dir.file(removed)));
        m.own.connection.clientVersionIndex = version;
        m.pane()->setResultText(QStringLiteral("old result"));
        m.tree()->setCurrentItem(m.item(folder, task));
        QCOMPARE(m.tree()->lastRun().stage, RunReport::Stage::NoSqlFile);
        QCOMPARE(m.reporter.messages.size(), std::size_t(1));
        QCOMPARE(m.reporter.messages[0].caption, std::string("Error"));
        QCOMPARE(QString::fromStdString(m.reporter.messages[0].text), message);
        QCOMPARE(m.pane()->toPlainText(), QString());
        QVERIFY(!m.pane()->isStale());
        QCOMPARE(m.frame->messageText(), QStringLiteral(" "));
        QCOMPARE(testsupport::presentRunFiles(m.demo.dir.path()), QStringList());
        QVERIFY(m.frame->action(ID_REFRESH)->isEnabled());
    }

    // A client the interpreter cannot start: its own words in an "Error"
    // box, and an empty pane.
    void clientThatCannotStart()
    {
        MainFrame m;
        m.own.environment.sqlPlusProgram = "noplus";
        m.pane()->setResultText(QStringLiteral("old result"));
        m.tree()->setCurrentItem(m.item(0, 0));
        QCOMPARE(m.tree()->lastRun().stage, RunReport::Stage::Ran);
        QCOMPARE(m.reporter.messages.size(), std::size_t(1));
        QCOMPARE(m.reporter.messages[0].caption, std::string("Error"));
        QCOMPARE(QString::fromStdString(m.reporter.messages[0].text),
                 QStringLiteral("'noplus' is not recognized as an internal or external command,\n"
                                "operable program or batch file."));
        QCOMPARE(m.pane()->toPlainText(), QString());
        QCOMPARE(m.frame->messageText(), QStringLiteral(" "));
        QVERIFY(!QFile::exists(m.demo.dir.file("__PELX.bat")));
    }
};

QTEST_MAIN(TestRunFeedback)
#include "test_runfeedback.moc"
