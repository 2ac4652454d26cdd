// Injection: every value that Pellix writes into the run script — the two
// arguments, the query, the alias, the user, the password and the SQL file
// path — carries the characters and sequences that the Windows interpreter
// or a POSIX shell treat specially. The client must receive each value
// intact (its arguments, and the connect line of __PELX.sql), no other
// command may run, and no file may appear beyond the four run files.
#include "FaultSupport.h"
#include "run/RunTestSupport.h"

#include "run/TaskArguments.h"
#include "run/TaskRun.h"
#include "tools/cmd/Batch.h"

#include <QtTest>

using namespace pellix;
using namespace runtest;
using namespace faulttest;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

namespace {

// Specials of cmd.exe (& | < > ^ " % %VAR% !VAR! and their pairs), of a POSIX
// shell ($() ` ; ' * ? ~ #) and line structure (line feed, CR, tab).
const char* const kPayloads[] = {
    "&", "&&", "|",  "||",     "<",     ">",   ">>",     "2>", "<nul",     "^",      "^&",  "\"",     "\"&\"", "\"|\"&",
    "%", "%%", "%1", "%PATH%", "%~dp0", "!x!", "!PATH!", "'",  "`",        "$(",     ")",   "$(pwn)", "`pwn`", ";",
    "*", "?",  "~",  "#",      "\n",    "\r",  "\r\n",   "\t", "&\r\npwn", "\n@pwn", "^\n", "%\n%",
};

// What a value becomes on a batch line: no escape keeps a line break.
QByteArray onOneLine(QByteArray v)
{
    v.replace('\r', ' ').replace('\n', ' ');
    return v;
}

// The client's arguments for the two values as typed: split at blanks, a
// quoted run kept whole (an unclosed quote runs on to the end), which is the
// interpreter's documented rule. Escaping must add or lose nothing.
QByteArrayList splitArguments(const QByteArray& a1, const QByteArray& a2)
{
    QByteArrayList out;
    for (const std::string& a : pellix::cmd::SplitProgramArguments((onOneLine(a1) + " " + onOneLine(a2)).toStdString()))
        out << QByteArray::fromStdString(a);
    return out;
}

// The client: its arguments one per line, a copy of its SQL input.
const QByteArray kClient = "#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > argv.txt\n"
                           "cp __PELX.sql sql-copy.txt\n"
                           "printf 'Connected.\\nDATA\\n'\n";

// A command that must never run: it leaves a mark outside the run folder.
QByteArray canary(const QString& mark) { return "#!/bin/sh\necho \"$0 $*\" >> '" + mark.toUtf8() + "'\n"; }

QStringList dirEntries()
{
    QStringList out = QDir(".").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    out.sort();
    return out;
}

} // namespace

class TestInjection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void valueReachesClientIntact_data();
    void valueReachesClientIntact();
    void throughTheProgram_data();
    void throughTheProgram();

private:
    QTemporaryDir m_canaryDir;
    QString m_mark;
};

void TestInjection::initTestCase()
{
    QVERIFY(m_canaryDir.isValid());
    m_mark = m_canaryDir.filePath("PWNED");
    for (const char* name : {"pwn", "PWN", "Apwn", "touch", "nul", "x"})
        writeExecutable(m_canaryDir.filePath(QString("bin/") + name), canary(m_mark));
}

void TestInjection::valueReachesClientIntact_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("value");
    for (const char* field : {"arg1", "arg2", "query", "alias", "user", "password", "path"}) {
        for (const char* p : kPayloads) {
            const QByteArray payload(p);
            const QByteArray value = "A" + payload + "pwn";
            // A path cannot hold a line break (the catalogue is read by lines),
            // a double quote or a backslash (a folder separator on Windows).
            if (QByteArray(field) == "path" &&
                (payload.contains('\n') || payload.contains('\r') || payload.contains('"') || payload.contains('\\')))
                continue;
            QByteArray name = payload.toPercentEncoding();
            QTest::addRow("%s %s", field, name.constData()) << QString(field) << value;
        }
    }
}

void TestInjection::valueReachesClientIntact()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, value);
    ScratchDir dir;
    QFile::remove(m_mark);
    ScopedEnv path("PATH",
                   (m_canaryDir.filePath("bin") + ":" + qgetenv("PATH") + ":" + QDir::currentPath()).toStdString());

    auto cat = newCatalogue();
    ConnectionSettings conn;
    conn.databaseAlias = "DEMO";
    conn.userName = "SYSTEM";
    conn.password = "tulipan";
    ClientEnvironment env;
    env.sqlPlusProgram = "fakeplus";
    TaskArguments args;
    FakeHost host;
    RunOptions options;
    options.interpreter = testsupport::builtProgram("pellix-cmd").toStdString();
    writeExecutable("fakeplus", kClient);

    std::string sqlFile = "task.sql";
    QByteArray sqlBody = "select 1 from dual;\r\n";
    if (field == "path") {
        sqlFile = value.toStdString() + ".sql";
        sqlBody = "select 'special path' from dual;\r\n";
    }
    testsupport::writeFile(QString::fromStdString(sqlFile), sqlBody);
    testsupport::writeFile("task.sql", field == "path" ? QByteArray("wrong file\r\n") : sqlBody);

    QByteArrayList expectedArgs = {"-S", "/nolog", "@__PELX.sql"};
    if (field == "arg1" || field == "arg2") {
        addPrompt(*cat, "P", "*DLG2PAR");
        host.selection = addTask(*cat, "P", sqlFile);
        const std::string other = "X";
        host.dialogs.answers = {field == "arg1" ? value.toStdString() : other,
                                field == "arg2" ? value.toStdString() : other};
        expectedArgs << (field == "arg1" ? splitArguments(value, "X") : splitArguments("X", value));
    } else if (field == "query") {
        addPrompt(*cat, "Q", "*DLGQRY");
        host.selection = addTask(*cat, "Q", sqlFile);
        host.dialogs.answers = {value.toStdString()};
        // The encoded query is one argument in single quotes.
        expectedArgs << QByteArray::fromStdString(EncodeQuery(value.toStdString()));
    } else {
        host.selection = addTask(*cat, "*NONE", sqlFile);
    }
    if (field == "alias")
        conn.databaseAlias = value.toStdString();
    if (field == "user")
        conn.userName = value.toStdString();
    if (field == "password")
        conn.password = value.toStdString();

    const QStringList before = dirEntries();
    const RunReport r = RunSelectedTask(host, *cat, conn, env, args, options);
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(host.result, std::string("DATA\r\n"));
    QVERIFY(host.messages.messages.empty());

    QCOMPARE(readFile("argv.txt"), expectedArgs.join('\n') + "\n");
    const QByteArray connect = "connect " + onOneLine(QByteArray::fromStdString(conn.userName)) + "/" +
                               onOneLine(QByteArray::fromStdString(conn.password)) + "@" +
                               onOneLine(QByteArray::fromStdString(conn.databaseAlias)) + "; \r\n";
    QCOMPARE(readFile("sql-copy.txt"), loginLines(connect, conn.userName, conn.password) +
                                           "set echo off feedback off \r\n" + sqlBody + "QUIT; \r\n");

    // No other command ran, and nothing but the output and the client's own
    // records was added to the folder.
    QVERIFY2(!QFileInfo::exists(m_mark), readFile(m_mark).constData());
    QStringList expected = before;
    expected << "__PELX.txt"
             << "argv.txt"
             << "sql-copy.txt";
    expected.sort();
    QCOMPARE(dirEntries(), expected);
}

void TestInjection::throughTheProgram_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("argv");
    QTest::addColumn<QByteArray>("connect");
    const QByteArray plain = "connect SYSTEM/tulipan@DEMO; \r\n";
    QTest::newRow("argument with a line break and chaining")
        << QStringList{"--run", "1", "--arg1", "A\npwn&pwn|pwn"}
        << QByteArray("-S\n/nolog\n@__PELX.sql\nA\nPWN&PWN|PWN\n") << plain;
    QTest::newRow("argument with variables and shell syntax")
        << QStringList{"--run", "1", "--arg1", "%PATH%!PATH!$(pwn)`pwn`;pwn"}
        << QByteArray("-S\n/nolog\n@__PELX.sql\n%PATH%!PATH!$(PWN)`PWN`;PWN\n") << plain;
    QTest::newRow("alias") << QStringList{"--run", "0", "--alias", "D&pwn\r\npwn > x"}
                           << QByteArray("-S\n/nolog\n@__PELX.sql\n")
                           << QByteArray("connect SYSTEM/tulipan@D&pwn  pwn > x; \r\n");
    QTest::newRow("user") << QStringList{"--run", "0", "--user", "U\"&pwn^"} << QByteArray("-S\n/nolog\n@__PELX.sql\n")
                          << loginLines("connect U\"&PWN^/tulipan@DEMO; \r\n", "U\"&PWN^", "tulipan");
}

void TestInjection::throughTheProgram()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, argv);
    QFETCH(QByteArray, connect);
    ScratchDir dir;
    QFile::remove(m_mark);
    Installation inst(dir.path(), kClient.mid(10));
    QProcessEnvironment env = inst.environment("tulipan");
    env.insert("PATH", inst.root + "/home/bin:" + m_canaryDir.filePath("bin") + ":" + qgetenv("PATH"));
    QDir work(inst.workDir);
    const QStringList before = work.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const ProgramRun r = runProgram(testsupport::builtProgram("pellix"), options, inst.workDir, env);
    QVERIFY(r.finished);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("DATA\n"));
    QCOMPARE(readFile(inst.workDir + "/argv.txt"), argv);
    QCOMPARE(readFile(inst.workDir + "/sql-copy.txt"),
             connect + "set echo off feedback off \r\nselect 1 from dual;\r\nQUIT; \r\n");
    QVERIFY2(!QFileInfo::exists(m_mark), readFile(m_mark).constData());
    QStringList expected = before;
    expected << "__PELX.txt"
             << "argv.txt"
             << "sql-copy.txt";
    expected.sort();
    QStringList after = work.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.sort();
    QCOMPARE(after, expected);
}

QTEST_GUILESS_MAIN(TestInjection)
#include "test_injection.moc"
