// Every demo task through the whole pipeline: `pellix --run` in a scratch
// copy of the demo working directory, with the demo registry file naming the
// demo Oracle home, whose bin/sqlplus is the stand-in. Each task's output
// must hold no ORA- or SP2- line beyond those the task is meant to show.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// Each catalogue task is its label from the second quoted field and the prompt kind looked up
// through its fifth field, defaulting to "*NONE" when no kind line names that key.
struct Task {
    QString label;
    QString prompt;
};

// The quoted fields of a catalogue line.
QStringList fields(const QByteArray& line)
{
    QStringList out;
    // Splitting on the quote character leaves quoted text at odd indices: `"A" x "B"` gives "", A,
    // " x ", B, "", so A and B come out. The bound i + 1 < size drops an unclosed last quote: `"A"
    // "B` gives "", A, " ", B, and B is skipped.
    const QList<QByteArray> parts = line.split('"');
    for (int i = 1; i + 1 < parts.size(); i += 2)
        out << QString::fromLatin1(parts[i]);
    return out;
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<Task> m_tasks;

    // Runs the built program in the scratch directory and returns only its standard output.
    // Callers that pass no exitCode ignore the result code.
    QByteArray pellix(const QStringList& args, int* exitCode = nullptr, const QString& password = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PELLIX_REGISTRY", PELLIX_BINARY_DIR "/demo/registry.reg");
        // The run script calls sqlplus by its bare name, as on Windows: the
        // demo home's bin comes first on PATH.
        env.insert("PATH", PELLIX_BINARY_DIR "/demo/home/bin:" + env.value("PATH"));
        // Inherited Oracle and password settings are cleared so the host environment cannot change
        // which home, alias or password a run uses.
        env.remove("ORACLE_HOME");
        env.remove("TNS_ADMIN");
        env.remove("PELLIX_PASSWORD");
        // An empty password means none is set, so the variable is only present when a test gives
        // one.
        if (!password.isEmpty())
            env.insert("PELLIX_PASSWORD", password);
        env.remove("PELLIX_INITIAL_PASSWORD");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(builtProgram("pellix"), args);
        // Closing stdin gives the program end of input at once instead of leaving it waiting on
        // the pipe.
        p.closeWriteChannel();
        // A run gets two minutes. On timeout the test only warns and still reads whatever output
        // there is.
        if (!p.waitForFinished(120000))
            qWarning("pellix did not finish");
        if (exitCode)
            *exitCode = p.exitCode();
        return p.readAllStandardOutput();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Runs write files into their working directory, so they work on a copy rather than the
        // source tree.
        copyTree(PELLIX_SOURCE_DIR "/demo/work", m_dir.path());
        QFile ini(m_dir.filePath("Pellix.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        bool inTasks = false;
        QMap<QString, QString> kinds;
        while (!ini.atEnd()) {
            const QByteArray line = ini.readLine();
            // readLine keeps the newline, so 200 bytes allows 199 characters plus the line end.
            QVERIFY2(line.size() <= 200, "a catalogue line is longer than 199 characters");
            // Lines before the [TASK] header with five or more fields map a kind key to a prompt
            // kind. Lines from the header on with six or more fields are tasks, in file order.
            if (line.startsWith("[TASK]"))
                inTasks = true;
            const QStringList f = fields(line);
            if (!inTasks && f.size() >= 5)
                kinds[f[0]] = f[1];
            if (inTasks && f.size() >= 6)
                m_tasks.append({f[1], kinds.value(f[4], "*NONE")});
        }
        QVERIFY(m_tasks.size() >= 20);
    }

    void catalogueIsListed()
    {
        int code = -1;
        const QByteArray list = pellix({"--list"}, &code);
        QCOMPARE(code, 0);
        for (const Task& t : m_tasks)
            QVERIFY2(list.contains("\t" + t.label.toUtf8() + "\n"), qPrintable(t.label));
    }

    void everyTaskRuns_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("version");
        // Each task runs once per client version, with rows named like "3 label (8.x)". The row
        // index is passed to --run, so catalogue order must match the program's numbering.
        for (int i = 0; i < m_tasks.size(); ++i)
            for (const char* v : {"8.x", "7.x"})
                QTest::newRow(qPrintable(QString("%1 %2 (%3)").arg(i).arg(m_tasks[i].label, v))) << i << QString(v);
    }

    void everyTaskRuns()
    {
        QFETCH(int, index);
        QFETCH(QString, version);
        const Task& t = m_tasks[index];
        QStringList args{"--run", QString::number(index), "--client-version", version};
        if (t.prompt == "*DLG1PAR")
            args << "--arg1" << (t.label.contains("tablespace") ? "APP_DATA" : t.label.contains("parameter") ? "UNDO" : "SCOTT");
        else if (t.prompt == "*DLG2PAR")
            args << "--arg1" << "APP_OWNER" << "--arg2" << "INDEX";
        else if (t.prompt == "*DLGQRY")
            args << "--query" << "select username, account_status\nfrom dba_users where username like 'S%'";
        int code = -1;
        const QByteArray out = pellix(args, &code);
        QCOMPARE(code, 0);
        QVERIFY2(!out.trimmed().isEmpty(), "empty result");
        QVERIFY2(!out.contains("Connected."), out.constData());
        // The pattern is anchored per line, so an error code inside a line's text does not fail
        // the test.
        static const QRegularExpression bad("^(ORA-|SP2-|ERROR)", QRegularExpression::MultilineOption);
        QVERIFY2(!bad.match(QString::fromLatin1(out)).hasMatch(), out.constData());
    }

    // The alias whose file is missing reads as a database that cannot be reached.
    void missingDatabase()
    {
        int code = -1;
        const QByteArray out = pellix({"--run", "0", "--alias", "ARCHIVE"}, &code);
        QCOMPARE(code, 1);
        QVERIFY2(out.contains("The database cannot be reached"), out.constData());
        // An unreachable alias must not create its database file as a side effect.
        QVERIFY(!QFile::exists(PELLIX_BINARY_DIR "/demo/data/archive.db"));
    }

    void otherAliasAndUser()
    {
        int code = -1;
        QByteArray out = pellix({"--run", "0", "--alias", "DEMO.WORLD"}, &code);
        QCOMPARE(code, 0);
        QVERIFY(out.contains("DEMO"));
        // With a wrong password the exit code is not checked, only the logon error text.
        out = pellix({"--run", "0"}, &code, "wrong");
        QVERIFY2(out.startsWith("ERROR:") && out.contains("\nORA-01017: invalid username/password; logon denied"),
                 out.constData());
        out = pellix({"--run", "0", "--user", "SCOTT"}, &code, "TIGER");
        QCOMPARE(code, 0);
        QVERIFY2(out.contains("ARCHIVELOG"), out.constData());
    }

    // Run files never stay behind except the output file.
    void runLeavesOnlyTheOutput()
    {
        // After a plain run, the scratch directory keeps the output file but none of the generated
        // script or flag files.
        pellix({"--run", "0"});
        QVERIFY(!QFile::exists(m_dir.filePath("__PELX.bat")));
        QVERIFY(!QFile::exists(m_dir.filePath("__PELX.sql")));
        QVERIFY(!QFile::exists(m_dir.filePath("_pflag.txt")));
        QVERIFY(QFile::exists(m_dir.filePath("__PELX.txt")));
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
