/*
 * Checks DetectClientEnvironment, which fills a ClientEnvironment and ConnectionSettings from the
 * ORACLE_HOME variable, a registry export file and the client programs found in the home's bin
 * folder, and reports problems as lines on a reporter. Each test builds a scratch folder, sets or
 * unsets variables with ScopedEnv for the test's scope, runs detection and compares the chosen
 * home, program, network folder, alias, password and reported lines with the expected ones. One
 * test loads a UTF-16 export straight into RegistryFile to check that encoding is read.
 */
#include "base/Reporter.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/Registry.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace pellix;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

namespace {

// Builds an export with the header and the HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE key, then appends
// the given value lines; an empty argument gives the key with no values.
QByteArray regFile(const QByteArray& values)
{
    return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\r\n" + values;
}

// Converts the reporter's std::string lines so they can be compared with the QStringList message
// columns.
QStringList lines(const RecordingReporter& r)
{
    QStringList out;
    for (const auto& l : r.lines())
        out << QString::fromStdString(l);
    return out;
}

// Only the name matters to detection here; the content is just a shell header.
void makeProgram(const ScratchDir& dir, const QString& home, const QString& name)
{
    dir.write(home + "/bin/" + name, "#!/bin/sh\n");
}

// Both messages must match the reported text character for character, since the tests compare
// whole lines.
const QString kHomeMsg = "Error: The environnement variable ORACLE_HOME is not defined!";
const QString kIncompleteMsg = "Error: The oracle client is not complete for using Pellix";

} // namespace

class TestEnvironment : public QObject {
    Q_OBJECT
private slots:
    void probe_data();
    void probe();
    void homeSource_data();
    void homeSource();
    void registryValues_data();
    void registryValues();
    void utf16Export();
    void initialPassword();
};

// Rows fix the program choice: plus33 wins over plus80 and sqlplus, plus80 wins over sqlplus, and
// the network folder is net80 only with plus80. With no match, plus80 and net80 are still set,
// detection fails, and the incomplete message is reported; sqlplus.exe does not count as sqlplus.
void TestEnvironment::probe_data()
{
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("plus33 and plus80: plus33 wins") << QStringList{"plus33", "plus80"} << true << "plus33"
                                                    << "network" << QStringList{};
    QTest::newRow("only plus80") << QStringList{"plus80"} << true << "plus80"
                                 << "net80" << QStringList{};
    QTest::newRow("only sqlplus") << QStringList{"sqlplus"} << true << "sqlplus"
                                  << "network" << QStringList{};
    QTest::newRow("all three") << QStringList{"sqlplus", "plus80", "plus33"} << true << "plus33"
                               << "network" << QStringList{};
    QTest::newRow("none") << QStringList{} << false << "plus80"
                          << "net80" << QStringList{kIncompleteMsg};
    QTest::newRow("with .exe only") << QStringList{"sqlplus.exe"} << false << "plus80"
                                    << "net80" << QStringList{kIncompleteMsg};
}

void TestEnvironment::probe()
{
    QFETCH(QStringList, programs);
    QFETCH(bool, found);
    QFETCH(QString, program);
    QFETCH(QString, network);
    QFETCH(QStringList, messages);

    ScratchDir dir;
    QDir().mkpath(dir.file("home"));
    for (const QString& p : programs)
        makeProgram(dir, "home", p);
    ScopedEnv home("ORACLE_HOME", dir.file("home").toStdString());
    ClientEnvironment env;
    ConnectionSettings conn;
    RecordingReporter rep;
    // none.reg is never written, so the registry adds nothing and the home comes only from
    // ORACLE_HOME.
    QCOMPARE(DetectClientEnvironment(env, conn, rep, dir.file("none.reg").toStdString()), found);
    QCOMPARE(QString::fromStdString(env.sqlPlusProgram), program);
    QCOMPARE(QString::fromStdString(env.networkDirectory), network);
    QCOMPARE(lines(rep), messages);
    QCOMPARE(conn.clientVersionIndex, 0); // plus33 does not change the version
    // With no registry and no other input, the user name is SYSTEM.
    QCOMPARE(conn.userName, std::string("SYSTEM"));
}

// The variable wins over the registry even when its folder does not exist; that case reports both
// messages. In the backslash row, the file holds sub\\home, which is read as sub\home and finds
// the client made at sub/home.
void TestEnvironment::homeSource_data()
{
    QTest::addColumn<QString>("envHome");      // "" = unset, relative to the scratch folder
    QTest::addColumn<QString>("registryHome"); // "" = absent
    QTest::addColumn<QString>("expectedHome");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("found");

    QTest::newRow("environment beats registry") << "envhome"
                                                << "reghome"
                                                << "envhome" << QStringList{} << true;
    QTest::newRow("missing environment home still wins") << "nowhere"
                                                         << "reghome"
                                                         << "nowhere" << QStringList{kHomeMsg, kIncompleteMsg} << false;
    QTest::newRow("registry home") << ""
                                   << "reghome"
                                   << "reghome" << QStringList{} << true;
    QTest::newRow("registry home with backslashes") << ""
                                                    << "sub\\\\home"
                                                    << "sub\\home" << QStringList{} << true;
    QTest::newRow("existing home without client") << ""
                                                  << "emptyhome"
                                                  << "emptyhome" << QStringList{kIncompleteMsg} << false;
}

void TestEnvironment::homeSource()
{
    QFETCH(QString, envHome);
    QFETCH(QString, registryHome);
    QFETCH(QString, expectedHome);
    QFETCH(QStringList, messages);
    QFETCH(bool, found);

    ScratchDir dir;
    makeProgram(dir, "envhome", "sqlplus");
    makeProgram(dir, "reghome", "sqlplus");
    makeProgram(dir, "sub/home", "sqlplus");
    QDir().mkpath(dir.file("emptyhome"));
    // Relative homes keep the test independent of the scratch folder's path.
    ScopedEnv home("ORACLE_HOME", envHome.isEmpty() ? std::nullopt : std::optional<std::string>(envHome.toStdString()));
    dir.write("r.reg",
              regFile(registryHome.isEmpty() ? QByteArray() : "\"ORACLE_HOME\"=\"" + registryHome.toUtf8() + "\"\r\n"));
    ClientEnvironment env;
    ConnectionSettings conn;
    RecordingReporter rep;
    QCOMPARE(DetectClientEnvironment(env, conn, rep, "r.reg"), found);
    QCOMPARE(QString::fromStdString(env.oracleHome), expectedHome);
    QCOMPARE(lines(rep), messages);
}

void TestEnvironment::registryValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("alias");

    QTest::newRow("sid read") << regFile("\"ORACLE_SID\"=\"DEMO\"\r\n") << "DEMO";
    QTest::newRow("no file") << QByteArray("<none>") << "ORCL";
    QTest::newRow("no key") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\OTHER]\n\"ORACLE_SID\"=\"X\"\n")
                            << "ORCL";
    QTest::newRow("199 characters fit") << regFile("\"ORACLE_SID\"=\"" + QByteArray(199, 'S') + "\"\n")
                                        << QString(199, 'S');
    QTest::newRow("200 characters are missing")
        << regFile("\"ORACLE_SID\"=\"" + QByteArray(200, 'S') + "\"\n") << "ORCL";
    QTest::newRow("escapes") << regFile("\"ORACLE_SID\"=\"A\\\"B\\\\C\"\n") << "A\"B\\C";
    QTest::newRow("dword is not a string") << regFile("\"ORACLE_SID\"=dword:00000001\n") << "ORCL";
    QTest::newRow("key names ignore case")
        << QByteArray("REGEDIT4\n[hkey_local_machine\\software\\oracle]\n\"oracle_sid\"=\"low\"\n") << "low";
    QTest::newRow("value of another key")
        << regFile("[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE\\HOME0]\n\"ORACLE_SID\"=\"H0\"\n") << "ORCL";
}

void TestEnvironment::registryValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, alias);
    ScratchDir dir;
    if (file != "<none>")
        dir.write("r.reg", file);
    // A home is set so detection runs through to the registry; only the alias is checked.
    ScopedEnv home("ORACLE_HOME", dir.path().toStdString());
    ClientEnvironment env;
    ConnectionSettings conn;
    RecordingReporter rep;
    DetectClientEnvironment(env, conn, rep, "r.reg");
    QCOMPARE(QString::fromStdString(conn.databaseAlias), alias);
}

// Writes the export as UTF-16 little-endian with the FF FE byte order mark: each character gives
// its low byte, then its high byte.
void TestEnvironment::utf16Export()
{
    const QString text = "Windows Registry Editor Version "
                         "5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\r\n\"ORACLE_SID\"=\"WIDE\"\r\n";
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    ScratchDir dir;
    dir.write("w.reg", bytes);
    RegistryFile reg;
    QVERIFY(reg.load("w.reg"));
    // value_or("") turns a missing value into an empty string, which then fails the comparison
    // with WIDE.
    QCOMPARE(QString::fromStdString(reg.queryValue("ORACLE_SID").value_or("")), QString("WIDE"));
}

// Without PELLIX_INITIAL_PASSWORD a built-in default password is used; when it is set, its value
// is used as is. Each block has its own ScopedEnv, so the variable is restored before the next
// one.
void TestEnvironment::initialPassword()
{
    ScratchDir dir;
    ScopedEnv home("ORACLE_HOME", dir.path().toStdString());
    {
        ScopedEnv pw("PELLIX_INITIAL_PASSWORD", std::nullopt);
        ClientEnvironment env;
        ConnectionSettings conn;
        RecordingReporter rep;
        DetectClientEnvironment(env, conn, rep, "none.reg");
        QCOMPARE(conn.password, std::string("tulipan"));
    }
    {
        ScopedEnv pw("PELLIX_INITIAL_PASSWORD", std::string("s3cret"));
        ClientEnvironment env;
        ConnectionSettings conn;
        RecordingReporter rep;
        DetectClientEnvironment(env, conn, rep, "none.reg");
        QCOMPARE(conn.password, std::string("s3cret"));
    }
}

QTEST_APPLESS_MAIN(TestEnvironment)
#include "test_environment.moc"
