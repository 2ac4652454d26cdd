/*
 * Qt tests for the batch script a run writes. ComposeRunScript turns RunScriptValues into nine CR
 * LF lines: they set the flag file, build __PELX.sql from a connect line and the task's SQL file,
 * start the client with two argument slots, and then delete the flag. RunScriptValuesFor is
 * checked for picking the SQL file by client version, EscapeBatchValue for quoting values for the
 * batch interpreter, and ComposeStatusText for its length-bounded waiting message. Most checks
 * split the script with scriptLines and compare single lines.
 */
#include "RunTestSupport.h"
#include "run/RunScript.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace pellix;
using namespace runtest;

namespace {

// The baseline that most tests copy before changing one field; user "/" selects the external-login
// form of the connect line.
RunScriptValues prodExample()
{
    RunScriptValues v;
    v.databaseAlias = "PROD";
    v.userName = "/";
    v.password = "secret";
    v.sqlFile = "sql\\users8.sql";
    v.sqlPlusProgram = "sqlplus";
    v.argument1 = "SALES";
    return v;
}

// Splits on LF only, so each line keeps its trailing CR; the empty piece after the last CR LF is
// dropped, which gives nine lines for a full script.
QList<QByteArray> scriptLines(const std::string& script)
{
    QByteArray all = QByteArray::fromStdString(script);
    QList<QByteArray> lines = all.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestRunScript : public QObject {
    Q_OBJECT
private slots:
    void prodExampleByteForByte();
    void connectLine_data();
    void connectLine();
    void sqlFileByVersion_data();
    void sqlFileByVersion();
    void blanksOfEmptyArguments_data();
    void blanksOfEmptyArguments();
    void escape_data();
    void escape();
    void everyValueEscaped();
    void statusText_data();
    void statusText();
};

void TestRunScript::prodExampleByteForByte()
{
    const std::string script = ComposeRunScript(prodExample());
    // The byte layout is fixed: the client line always has a blank before each of the two argument
    // slots and one before the redirect, so SALES with an empty argument 2 is followed by two
    // blanks.
    const QByteArray expected = "@echo off\r\n"
                                "echo  Waiting the response of the database PROD ... > _pflag.txt\r\n"
                                "echo connect /@PROD; > __PELX.sql\r\n"
                                "echo set echo off feedback off >> __PELX.sql\r\n"
                                "type  sql\\users8.sql   >> __PELX.sql\r\n"
                                "echo QUIT; >> __PELX.sql\r\n"
                                "sqlplus -S /nolog @__PELX.sql SALES  > __PELX.txt \r\n"
                                "del _pflag.txt\r\n"
                                "EXIT\r\n";
    QCOMPARE(QByteArray::fromStdString(script), expected);
    // With an external login, the password is left out of the script entirely.
    QVERIFY(!QByteArray::fromStdString(script).contains("secret"));
}

void TestRunScript::connectLine_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("line");
    // Only a user starting with "/" gets the bare "/@alias" form; any other user, even an empty
    // one or one with a later slash, is written as user/password.
    QTest::newRow("external login") << "/" << QByteArray("echo connect /@PROD; > __PELX.sql\r");
    QTest::newRow("any user starting with /") << "/ops$x" << QByteArray("echo connect /@PROD; > __PELX.sql\r");
    QTest::newRow("named user") << "SYSTEM" << QByteArray("echo connect SYSTEM/secret@PROD; > __PELX.sql\r");
    QTest::newRow("empty user writes 3b") << "" << QByteArray("echo connect /secret@PROD; > __PELX.sql\r");
    QTest::newRow("slash later is 3b") << "a/b" << QByteArray("echo connect a/b/secret@PROD; > __PELX.sql\r");
}

void TestRunScript::connectLine()
{
    QFETCH(QString, user);
    QFETCH(QByteArray, line);
    RunScriptValues v = prodExample();
    v.userName = user.toStdString();
    const auto lines = scriptLines(ComposeRunScript(v));
    // Checking the line count first makes sure lines[2] is really the connect line and not a
    // shifted one.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[2], line);
}

void TestRunScript::sqlFileByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("line");
    // Only index 1 selects the 7.x file; every other index, including negative ones, selects the
    // 8.x file.
    QTest::newRow("8.x") << 0 << QByteArray("type  sql8\\a b.sql   >> __PELX.sql\r");
    QTest::newRow("7.x") << 1 << QByteArray("type  sql7\\a.sql   >> __PELX.sql\r");
    QTest::newRow("any other value is 8") << 2 << QByteArray("type  sql8\\a b.sql   >> __PELX.sql\r");
    QTest::newRow("negative is 8") << -1 << QByteArray("type  sql8\\a b.sql   >> __PELX.sql\r");
}

void TestRunScript::sqlFileByVersion()
{
    QFETCH(int, version);
    QFETCH(QByteArray, line);
    auto cat = newCatalogue();
    // The 8.x path contains a blank, which the type line keeps as written.
    const int t = addTask(*cat, "*NONE", "sql8\\a b.sql", "sql7\\a.sql");
    ConnectionSettings conn;
    conn.databaseAlias = "PROD";
    conn.userName = "/";
    conn.clientVersionIndex = version;
    ClientEnvironment env;
    env.sqlPlusProgram = "plus80";
    TaskArguments args;
    // The program comes from the environment, and the default TaskArguments give two empty
    // arguments, so lines[6] shows three blanks.
    const auto lines = scriptLines(ComposeRunScript(RunScriptValuesFor(cat->tasks[t], conn, env, args)));
    QCOMPARE(lines[4], line);
    QCOMPARE(lines[6], QByteArray("plus80 -S /nolog @__PELX.sql   > __PELX.txt \r"));
}

void TestRunScript::blanksOfEmptyArguments_data()
{
    QTest::addColumn<QString>("arg1");
    QTest::addColumn<QString>("arg2");
    QTest::addColumn<QByteArray>("line");
    // Empty arguments leave runs of blanks: none gives three, A alone gives "A  ", and B alone
    // gives " B".
    QTest::newRow("none") << ""
                          << "" << QByteArray("sqlplus -S /nolog @__PELX.sql   > __PELX.txt \r");
    QTest::newRow("first only") << "A"
                                << "" << QByteArray("sqlplus -S /nolog @__PELX.sql A  > __PELX.txt \r");
    QTest::newRow("second only") << ""
                                 << "B" << QByteArray("sqlplus -S /nolog @__PELX.sql  B > __PELX.txt \r");
    QTest::newRow("both") << "A"
                          << "B" << QByteArray("sqlplus -S /nolog @__PELX.sql A B > __PELX.txt \r");
}

void TestRunScript::blanksOfEmptyArguments()
{
    QFETCH(QString, arg1);
    QFETCH(QString, arg2);
    QFETCH(QByteArray, line);
    RunScriptValues v = prodExample();
    v.argument1 = arg1.toStdString();
    v.argument2 = arg2.toStdString();
    QCOMPARE(scriptLines(ComposeRunScript(v))[6], line);
}

void TestRunScript::escape_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("escaped");
    // Quotes, backslashes, digits and blanks have no special meaning here and pass through
    // unchanged.
    QTest::newRow("plain stays exactly") << QByteArray("SALES 1 'x' \\p.sql") << QByteArray("SALES 1 'x' \\p.sql");
    QTest::newRow("ampersand") << QByteArray("a&b") << QByteArray("a^&b");
    QTest::newRow("pipe") << QByteArray("a|b") << QByteArray("a^|b");
    QTest::newRow("less") << QByteArray("a<b") << QByteArray("a^<b");
    QTest::newRow("greater") << QByteArray("a>b") << QByteArray("a^>b");
    // A caret is escaped with another caret, whereas a percent sign is doubled instead.
    QTest::newRow("caret") << QByteArray("a^b") << QByteArray("a^^b");
    QTest::newRow("double quote") << QByteArray("a\"b") << QByteArray("a^\"b");
    QTest::newRow("percent doubled") << QByteArray("%PATH%") << QByteArray("%%PATH%%");
    QTest::newRow("injection") << QByteArray("x > pwned.txt & touch hacked")
                               << QByteArray("x ^> pwned.txt ^& touch hacked");
    // CR and LF each become one blank, so a value can never end its line; CR LF gives two blanks.
    QTest::newRow("line breaks cannot start a command")
        << QByteArray("DEMO\r\ntouch hacked\nx\ry") << QByteArray("DEMO  touch hacked x y");
}

void TestRunScript::escape()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, escaped);
    QCOMPARE(QByteArray::fromStdString(EscapeBatchValue(value.toStdString())), escaped);
}

void TestRunScript::everyValueEscaped()
{
    RunScriptValues v;
    v.databaseAlias = "D&B";
    v.userName = "U|S";
    v.password = "P>W%";
    v.sqlFile = "s<q.sql";
    v.sqlPlusProgram = "p^lus";
    v.argument1 = "\"a\"";
    v.argument2 = "b&";
    const auto lines = scriptLines(ComposeRunScript(v));
    QCOMPARE(lines[1], QByteArray("echo  Waiting the response of the database D^&B ... > _pflag.txt\r"));
    QCOMPARE(lines[2], QByteArray("echo connect U^|S/P^>W%%@D^&B; > __PELX.sql\r"));
    QCOMPARE(lines[4], QByteArray("type  s^<q.sql   >> __PELX.sql\r"));
    QCOMPARE(lines[6], QByteArray("p^^lus -S /nolog @__PELX.sql ^\"a^\" b^& > __PELX.txt \r"));
}

void TestRunScript::statusText_data()
{
    QTest::addColumn<QByteArray>("alias");
    QTest::addColumn<QByteArray>("status");
    QTest::newRow("short") << QByteArray("PROD") << QByteArray("Waiting the response of the database PROD ...");
    QTest::newRow("empty") << QByteArray() << QByteArray("Waiting the response of the database  ...");
    // The fixed prefix is 37 bytes, so a 58-byte alias gives 37 + 58 + 4 = 99 bytes, the longest
    // text that is not cut.
    const QByteArray a58(58, 'A');
    QTest::newRow("58 fits exactly") << a58 << "Waiting the response of the database " + a58 + " ...";
    // One byte more and the alias is cut to 55 bytes plus "...", keeping the same 58-byte width.
    QTest::newRow("59 is cut") << QByteArray(59, 'A')
                               << "Waiting the response of the database " + QByteArray(55, 'A') + "... ...";
    // 54 ASCII bytes plus two 2-byte sequences fill exactly 58 bytes. A cut at 55 would land
    // inside the first sequence, so the alias stops at 54 bytes.
    QByteArray utf(54, 'A');
    utf += "\xC3\xA9\xC3\xA9"; // 58 bytes, then more
    utf += "BBBB";
    QTest::newRow("cut never splits a UTF-8 character")
        << utf << "Waiting the response of the database " + QByteArray(54, 'A') + "... ...";
}

void TestRunScript::statusText()
{
    QFETCH(QByteArray, alias);
    QFETCH(QByteArray, status);
    const std::string out = ComposeStatusText(alias.toStdString());
    QCOMPARE(QByteArray::fromStdString(out), status);
    // The bound on the text's size holds for every row, cut or not.
    QVERIFY(out.size() <= kMaxStatusText);
}

QTEST_GUILESS_MAIN(TestRunScript)
#include "test_runscript.moc"
