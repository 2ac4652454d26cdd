#include "base/Paths.h"
#include "run/RunScript.h"
#include "tools/cmd/Batch.h"

#include <QtTest>

using namespace pellix::cmd;

namespace {

QString kindName(BatchLine::Kind k)
{
    switch (k) {
    case BatchLine::Kind::Empty:
        return "empty";
    case BatchLine::Kind::Comment:
        return "comment";
    case BatchLine::Kind::EchoState:
        return "echostate";
    case BatchLine::Kind::Echo:
        return "echo";
    case BatchLine::Kind::Type:
        return "type";
    case BatchLine::Kind::Del:
        return "del";
    case BatchLine::Kind::Exit:
        return "exit";
    case BatchLine::Kind::Program:
        return "program";
    case BatchLine::Kind::Unsupported:
        return "unsupported";
    case BatchLine::Kind::SyntaxError:
        return "syntax";
    }
    return "?";
}

QStringList toList(const std::vector<std::string>& v)
{
    QStringList out;
    for (const auto& s : v)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

class TestBatch : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void echoState_data();
    void echoState();
    void exitCode_data();
    void exitCode();
    void split_data();
    void split();
    void typedFileAsTheRunChecksIt_data();
    void typedFileAsTheRunChecksIt();
};

void TestBatch::parse_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");    // echo text or path
    QTest::addColumn<QStringList>("args");   // program and arguments
    QTest::addColumn<QStringList>("redirs"); // ">name" or ">>name"

    const QStringList none;
    QTest::newRow("status line: one separator consumed, blank before > kept")
        << QByteArray("echo  Waiting the response of the database PROD ... > _pflag.txt") << "echo"
        << QByteArray(" Waiting the response of the database PROD ... ") << none << QStringList{">_pflag.txt"};
    QTest::newRow("trailing blank kept") << QByteArray("echo foo > f") << "echo" << QByteArray("foo ") << none
                                         << QStringList{">f"};
    QTest::newRow("no blank before >") << QByteArray("echo foo>f") << "echo" << QByteArray("foo") << none
                                       << QStringList{">f"};
    QTest::newRow("append") << QByteArray("echo set echo off feedback off >> __PELX.sql") << "echo"
                            << QByteArray("set echo off feedback off ") << none << QStringList{">>__PELX.sql"};
    QTest::newRow("text after the target is kept")
        << QByteArray("echo x > f tail") << "echo" << QByteArray("x  tail") << none << QStringList{">f"};
    QTest::newRow("CR of CR LF ignored") << QByteArray("echo QUIT; >> __PELX.sql\r") << "echo" << QByteArray("QUIT; ")
                                         << none << QStringList{">>__PELX.sql"};
    QTest::newRow("carets escape") << QByteArray("echo a^&b^|c^<d^>e^^f > f") << "echo" << QByteArray("a&b|c<d>e^f ")
                                   << none << QStringList{">f"};
    QTest::newRow("%% is %") << QByteArray("echo 100%% > f") << "echo" << QByteArray("100% ") << none
                             << QStringList{">f"};
    QTest::newRow("no variable expansion")
        << QByteArray("echo %PATH%") << "echo" << QByteArray("%PATH%") << none << none;
    QTest::newRow("caret does not protect %") << QByteArray("echo ^%%x") << "echo" << QByteArray("%x") << none << none;
    QTest::newRow("quote mode: > is text")
        << QByteArray("echo \"a > b\" > f") << "echo" << QByteArray("\"a > b\" ") << none << QStringList{">f"};
    QTest::newRow("quote mode: caret is text")
        << QByteArray("echo \"a ^& b\"") << "echo" << QByteArray("\"a ^& b\"") << none << none;
    QTest::newRow("escaped quote does not switch quote mode")
        << QByteArray("echo ^\"a > b") << "echo" << QByteArray("\"a ") << none << QStringList{">b"};
    QTest::newRow("echo. writes an empty line") << QByteArray("echo.") << "echo" << QByteArray() << none << none;
    QTest::newRow("capitals") << QByteArray("ECHO Hi") << "echo" << QByteArray("Hi") << none << none;
    QTest::newRow("trailing caret dropped") << QByteArray("echo x^") << "echo" << QByteArray("x") << none << none;
    QTest::newRow("quoted target") << QByteArray("echo x > \"my file\"") << "echo" << QByteArray("x ") << none
                                   << QStringList{">my file"};
    QTest::newRow("two targets, blank between kept")
        << QByteArray("echo x >f1 >>f2") << "echo" << QByteArray("x  ") << none << QStringList{">f1", ">>f2"};
    QTest::newRow("escaped target character")
        << QByteArray("echo x > a^&b") << "echo" << QByteArray("x ") << none << QStringList{">a&b"};
    QTest::newRow("type with blanks around") << QByteArray("type  sql\\users8.sql   >> __PELX.sql") << "type"
                                             << QByteArray("sql\\users8.sql") << none << QStringList{">>__PELX.sql"};
    QTest::newRow("type path with blanks") << QByteArray("type  my dir\\a b.sql   >> x") << "type"
                                           << QByteArray("my dir\\a b.sql") << none << QStringList{">>x"};
    QTest::newRow("type quoted path") << QByteArray("type \"a b.sql\"") << "type" << QByteArray("a b.sql") << none
                                      << none;
    QTest::newRow("type escaped path") << QByteArray("type t^&k%%.sql >> x") << "type" << QByteArray("t&k%.sql") << none
                                       << QStringList{">>x"};
    QTest::newRow("del") << QByteArray("del _pflag.txt") << "del" << QByteArray("_pflag.txt") << none << none;
    QTest::newRow("program line") << QByteArray("sqlplus -S /nolog @__PELX.sql SALES  > __PELX.txt ") << "program"
                                  << QByteArray() << QStringList{"sqlplus", "-S", "/nolog", "@__PELX.sql", "SALES"}
                                  << QStringList{">__PELX.txt"};
    QTest::newRow("quoted runs kept with quotes") << QByteArray("prog 'a b' \"c d\" e''f") << "program" << QByteArray()
                                                  << QStringList{"prog", "'a b'", "\"c d\"", "e''f"} << none;
    QTest::newRow("escaped operators are arguments")
        << QByteArray("prog x ^> y ^& z ^| w ^< v") << "program" << QByteArray()
        << QStringList{"prog", "x", ">", "y", "&", "z", "|", "w", "<", "v"} << none;
    QTest::newRow("operators inside quotes") << QByteArray("prog \"a & b | c\"") << "program" << QByteArray()
                                             << QStringList{"prog", "\"a & b | c\""} << none;
    QTest::newRow("quoted program name") << QByteArray("\"my prog\" a") << "program" << QByteArray()
                                         << QStringList{"my prog", "a"} << none;
    QTest::newRow("shell syntax is plain text") << QByteArray("prog $(touch x) `id`") << "program" << QByteArray()
                                                << QStringList{"prog", "$(touch", "x)", "`id`"} << none;
    QTest::newRow("@ hides") << QByteArray("@prog") << "program" << QByteArray() << QStringList{"prog"} << none;
    QTest::newRow("chaining refused") << QByteArray("prog a & touch b") << "unsupported" << QByteArray() << none
                                      << none;
    QTest::newRow("pipe refused") << QByteArray("prog a | b") << "unsupported" << QByteArray() << none << none;
    QTest::newRow("input redirection refused")
        << QByteArray("prog < in") << "unsupported" << QByteArray() << none << none;
    QTest::newRow("set is unknown") << QByteArray("set X=1") << "unsupported" << QByteArray() << none << none;
    QTest::newRow("redirection without target") << QByteArray("echo x >") << "syntax" << QByteArray() << none << none;
    QTest::newRow("type without path") << QByteArray("type  ") << "syntax" << QByteArray() << none << none;
    QTest::newRow("rem ignores operators") << QByteArray("rem a & b > c") << "comment" << QByteArray() << none << none;
    QTest::newRow(":: comment") << QByteArray(":: x > y") << "comment" << QByteArray() << none << none;
    QTest::newRow("empty") << QByteArray() << "empty" << QByteArray() << none << none;
    QTest::newRow("blanks") << QByteArray("  \t ") << "empty" << QByteArray() << none << none;
    QTest::newRow("CR alone") << QByteArray("\r") << "empty" << QByteArray() << none << none;
}

void TestBatch::parse()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, args);
    QFETCH(QStringList, redirs);
    const BatchLine b = ParseBatchLine(line.toStdString());
    QCOMPARE(kindName(b.kind), kind);
    if (kind == "echo" || kind == "type" || kind == "del")
        QCOMPARE(QByteArray::fromStdString(b.text), text);
    if (kind == "unsupported" || kind == "syntax")
        QVERIFY(!b.text.empty());
    QCOMPARE(toList(b.args), args);
    QStringList r;
    for (const Redirection& x : b.redirections)
        r << QString::fromStdString((x.append ? ">>" : ">") + x.target);
    QCOMPARE(r, redirs);
}

void TestBatch::echoState_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("showsState");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("@echo off") << QByteArray("@echo off") << "echostate" << false << false << true;
    QTest::newRow("echo on") << QByteArray("echo on") << "echostate" << true << false << false;
    QTest::newRow("ECHO OFF with blanks") << QByteArray("  ECHO OFF  ") << "echostate" << false << false << false;
    QTest::newRow("echo alone shows state") << QByteArray("echo") << "echo" << false << true << false;
    QTest::newRow("echo with blanks shows state") << QByteArray("echo   ") << "echo" << false << true << false;
    QTest::newRow("echo.off is text") << QByteArray("echo.off") << "echo" << false << false << false;
}

void TestBatch::echoState()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, kind);
    QFETCH(bool, on);
    QFETCH(bool, showsState);
    QFETCH(bool, hidden);
    const BatchLine b = ParseBatchLine(line.toStdString());
    QCOMPARE(kindName(b.kind), kind);
    QCOMPARE(b.echoOn, on);
    QCOMPARE(b.echoShowsState, showsState);
    QCOMPARE(b.hidden, hidden);
}

void TestBatch::exitCode_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("code");
    QTest::newRow("EXIT") << QByteArray("EXIT") << 0;
    QTest::newRow("exit 7") << QByteArray("exit 7") << 7;
    QTest::newRow("exit /b 3") << QByteArray("exit /B 3") << 3;
    QTest::newRow("exit junk") << QByteArray("exit x") << 0;
}

void TestBatch::exitCode()
{
    QFETCH(QByteArray, line);
    QFETCH(int, code);
    const BatchLine b = ParseBatchLine(line.toStdString());
    QCOMPARE(kindName(b.kind), QString("exit"));
    QCOMPARE(b.exitCode, code);
}

void TestBatch::split_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("blanks and tabs") << QByteArray(" a  b\tc ") << QStringList{"a", "b", "c"};
    QTest::newRow("single-quoted run") << QByteArray("'a b' c") << QStringList{"'a b'", "c"};
    QTest::newRow("run inside a word") << QByteArray("a'b c'd e") << QStringList{"a'b c'd", "e"};
    QTest::newRow("other quote inside a run") << QByteArray("\"a 'b\" c") << QStringList{"\"a 'b\"", "c"};
    QTest::newRow("unclosed quote runs to the end") << QByteArray("'x y  ") << QStringList{"'x y"};
    QTest::newRow("empty quoted run is an argument") << QByteArray("'' x") << QStringList{"''", "x"};
    QTest::newRow("nothing") << QByteArray("   ") << QStringList{};
}

void TestBatch::split()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, args);
    QCOMPARE(toList(SplitProgramArguments(text.toStdString())), args);
}

// The run checks the SQL file before it writes the batch; the file it looks
// for is the one the interpreter opens for the batch's "type" line.
void TestBatch::typedFileAsTheRunChecksIt_data()
{
    QTest::addColumn<QByteArray>("sqlFile");
    for (const char* v : {"t.sql", "sql\\t.sql", "  t.sql \t", "\"my t.sql\"", "\" t.sql\"", "a\"b\"c.sql", "100%.sql",
                          "%%x%%.sql", "a^b&c|d<e>f.sql", "^\".sql", "line\r\nbreak.sql", "\r\nt.sql\r\n", "\tt.sql",
                          "C:\\ora\\t.sql", "caf\xc3\xa9.sql", "  ", "\"\"", "x\\", "/abs/t.sql"})
        QTest::newRow(v) << QByteArray(v);
}

void TestBatch::typedFileAsTheRunChecksIt()
{
    QFETCH(QByteArray, sqlFile);
    const std::string file = sqlFile.toStdString();
    const std::string line = "type  " + pellix::EscapeBatchValue(file) + "   >> __PELX.sql";
    const BatchLine parsed = ParseBatchLine(line);
    const std::string opened = parsed.kind == BatchLine::Kind::Type ? pellix::nativePath(parsed.text) : std::string();
    QCOMPARE(QByteArray::fromStdString(pellix::TypedFilePath(file)), QByteArray::fromStdString(opened));
}

QTEST_GUILESS_MAIN(TestBatch)
#include "test_batch.moc"
