/*
 * Table-driven Qt tests for the prompt stage of a run: GatherTaskArguments goes through the
 * catalogue's prompt records that match the task's prompt name, asks a FakeDialogs object for each
 * answer, and fills the fixed-size TaskArguments buffers. Each row builds a new catalogue with
 * newCatalogue, addPrompt and addTask, and queues answers, where nullopt stands for a cancel. It
 * then compares the returned flag, the recorded dialog calls and both argument buffers. Further
 * tests cover the helpers the dialogs rely on: EncodeQuery's quoting, IsBlankInput, the messages
 * and byte limits of CheckPromptInput, and UppercaseParameter on UTF-8 text.
 */
#include "RunTestSupport.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace pellix;
using namespace runtest;

namespace {

// One prompt record to register: the name a task refers to and the dialog kind string, passed to
// addPrompt exactly as written.
struct PromptSpec {
    std::string name, kind;
};

} // namespace

// QFETCH can only carry a whole prompt table per row once this type is known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(std::vector<PromptSpec>)

class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void gather_data();
    void gather();
    void gatherClearsEverything();
    void secondDialogCancelled();
    void longValuesNeverOverflow();
    void encodeQuery_data();
    void encodeQuery();
    void blankInput_data();
    void blankInput();
    void uppercase_data();
    void uppercase();
    void promptCheck_data();
    void promptCheck();
};

void TestPrompts::gather_data()
{
    // The calls column lists the dialog calls FakeDialogs records as "kind|Title|labels" strings;
    // arg1 and arg2 hold the expected buffer contents, empty when nothing was written.
    QTest::addColumn<std::vector<PromptSpec>>("prompts");
    QTest::addColumn<QString>("promptName");
    QTest::addColumn<QStringList>("answers"); // "<cancel>" is a cancel
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QByteArray>("arg1");
    QTest::addColumn<QByteArray>("arg2");

    // Every row shares this table. BOTH appears twice, so one name opens a one-parameter dialog
    // and then a query dialog; *NONE has its own record to show that the reserved name still shows
    // nothing.
    const std::vector<PromptSpec> table = {
        {"ONE", "*DLG1PAR"}, {"TWO", "*DLG2PAR"},  {"QRY", "*DLGQRY"},  {"LOW", "*dlg1par"},
        {"ODD", "*OTHER"},   {"BOTH", "*DLG1PAR"}, {"BOTH", "*DLGQRY"}, {"*NONE", "*DLG1PAR"},
    };

    QTest::newRow("*NONE shows nothing, even with a record of that name")
        << table << "*NONE" << QStringList{} << true << QStringList{} << QByteArray() << QByteArray();
    QTest::newRow("name without record") << table << "NOBODY" << QStringList{} << true << QStringList{} << QByteArray()
                                         << QByteArray();
    // Prompt names must match exactly, so "one" finds none of the records.
    QTest::newRow("names are case-sensitive")
        << table << "one" << QStringList{} << true << QStringList{} << QByteArray() << QByteArray();
    // The answer keeps its surrounding blanks in argument 1.
    QTest::newRow("one parameter") << table << "ONE" << QStringList{" SCOTT "} << true << QStringList{"one|Title|L1"}
                                   << QByteArray(" SCOTT ") << QByteArray();
    QTest::newRow("two parameters") << table << "TWO" << QStringList{"A", "B"} << true << QStringList{"two|Title|L1|L2"}
                                    << QByteArray("A") << QByteArray("B");
    // A query answer goes through EncodeQuery: CR LF becomes two blanks, the quote around A is
    // doubled, and the whole text is wrapped in quotes.
    QTest::newRow("query is encoded") << table << "QRY" << QStringList{"select 'A'\r\nfrom dual"} << true
                                      << QStringList{"query|Title"} << QByteArray("'select ''A''  from dual'")
                                      << QByteArray();
    // Kinds are also compared with case, and a record with an unknown kind is skipped without
    // failing the gathering.
    QTest::newRow("lower-case kind shows nothing")
        << table << "LOW" << QStringList{} << true << QStringList{} << QByteArray() << QByteArray();
    QTest::newRow("unknown kind shows nothing")
        << table << "ODD" << QStringList{} << true << QStringList{} << QByteArray() << QByteArray();
    // Answers are used in record order. X fills the one-parameter dialog, then the encoded query
    // replaces it in argument 1, while argument 2 stays empty.
    QTest::newRow("every record of the name, in table order")
        << table << "BOTH" << QStringList{"X", "select 1 from dual"} << true
        << QStringList{"one|Title|L1", "query|Title"} << QByteArray("'select 1 from dual'") << QByteArray();
    // A cancel returns false at once and opens no further dialog.
    QTest::newRow("cancel of the first dialog stops at once")
        << table << "BOTH" << QStringList{"<cancel>"} << false << QStringList{"one|Title|L1"} << QByteArray()
        << QByteArray();
    // The value from the finished first dialog stays in argument 1 even though the run is refused.
    QTest::newRow("cancel of the second dialog cancels the run")
        << table << "BOTH" << QStringList{"X", "<cancel>"} << false << QStringList{"one|Title|L1", "query|Title"}
        << QByteArray("X") << QByteArray();
    QTest::newRow("cancel of a query") << table << "QRY" << QStringList{"<cancel>"} << false
                                       << QStringList{"query|Title"} << QByteArray() << QByteArray();
}

void TestPrompts::gather()
{
    QFETCH(std::vector<PromptSpec>, prompts);
    QFETCH(QString, promptName);
    QFETCH(QStringList, answers);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, calls);
    QFETCH(QByteArray, arg1);
    QFETCH(QByteArray, arg2);

    auto cat = newCatalogue();
    for (const auto& p : prompts)
        addPrompt(*cat, p.name, p.kind);
    const int task = addTask(*cat, promptName.toStdString());
    FakeDialogs dialogs;
    for (const QString& a : answers)
        dialogs.answers.push_back(a == "<cancel>" ? std::nullopt : std::optional<std::string>(a.toStdString()));

    TaskArguments args;
    QCOMPARE(GatherTaskArguments(*cat, task, args, dialogs), goesOn);
    QCOMPARE(dialogs.calls, calls);
    QCOMPARE(QByteArray(args.argument1), arg1);
    QCOMPARE(QByteArray(args.argument2), arg2);
    QCOMPARE(QByteArray(args.statusText), QByteArray());
}

void TestPrompts::gatherClearsEverything()
{
    auto cat = newCatalogue();
    addPrompt(*cat, "ONE", "*DLG1PAR");
    const int none = addTask(*cat, "*NONE");
    const int one = addTask(*cat, "ONE");
    TaskArguments args;
    // Fills each buffer with 'x' and no terminator, so allZero only passes if gathering clears
    // every byte, not just the first one.
    auto scribble = [&args] {
        std::memset(args.argument1, 'x', sizeof args.argument1);
        std::memset(args.argument2, 'x', sizeof args.argument2);
        std::memset(args.statusText, 'x', sizeof args.statusText);
    };
    auto allZero = [](const auto& field) {
        return std::all_of(std::begin(field), std::end(field), [](char c) { return c == 0; });
    };
    scribble();
    FakeDialogs dialogs;
    // The *NONE task shows no dialog, yet all three buffers must come back fully zeroed.
    QVERIFY(GatherTaskArguments(*cat, none, args, dialogs));
    QVERIFY(allZero(args.argument1));
    QVERIFY(allZero(args.argument2));
    QVERIFY(allZero(args.statusText));

    // A one-parameter prompt leaves argument 2 empty, whatever it held.
    scribble();
    dialogs.answers = {std::string("A")};
    QVERIFY(GatherTaskArguments(*cat, one, args, dialogs));
    QCOMPARE(QByteArray(args.argument1), QByteArray("A"));
    QVERIFY(allZero(args.argument2));
    QVERIFY(allZero(args.statusText));
}

void TestPrompts::secondDialogCancelled()
{
    // Two dialogs of one name: a cancel of the second keeps the first's value
    // in the arguments, but the gathering says "do not run".
    auto cat = newCatalogue();
    addPrompt(*cat, "P", "*DLG2PAR");
    addPrompt(*cat, "P", "*DLG2PAR");
    const int task = addTask(*cat, "P");
    FakeDialogs dialogs;
    // Each *DLG2PAR dialog takes two answers: A and B fill the first dialog, and the nullopt
    // cancels the second, so only two calls are recorded.
    dialogs.answers = {std::string("A"), std::string("B"), std::nullopt};
    TaskArguments args;
    QVERIFY(!GatherTaskArguments(*cat, task, args, dialogs));
    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(QByteArray(args.argument1), QByteArray("A"));
    QCOMPARE(QByteArray(args.argument2), QByteArray("B"));
}

void TestPrompts::longValuesNeverOverflow()
{
    auto cat = newCatalogue();
    addPrompt(*cat, "Q", "*DLGQRY");
    const int task = addTask(*cat, "Q");
    FakeDialogs dialogs;
    // 2000 quotes would double to 4000 bytes, plus the two wrapping quotes. The test expects
    // argument 1 to be cut to exactly kMaxArgumentLength bytes rather than rejected.
    dialogs.answers = {std::string(2000, '\'')};
    TaskArguments args;
    QVERIFY(GatherTaskArguments(*cat, task, args, dialogs));
    QCOMPARE(std::strlen(args.argument1), kMaxArgumentLength);
}

void TestPrompts::encodeQuery_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("one line") << QByteArray("select * from dual") << QByteArray("'select * from dual'");
    QTest::newRow("CR LF gives two blanks")
        << QByteArray("select 'A'\r\nfrom dual") << QByteArray("'select ''A''  from dual'");
    QTest::newRow("LF alone gives one blank") << QByteArray("a\nb") << QByteArray("'a b'");
    QTest::newRow("trailing line break stays as blanks") << QByteArray("x\r\n") << QByteArray("'x  '");
    QTest::newRow("one character") << QByteArray("x") << QByteArray("'x'");
    QTest::newRow("only a quote") << QByteArray("'") << QByteArray("''''");
    QTest::newRow("nothing else escaped") << QByteArray("a\"b\t&|<>^%c") << QByteArray("'a\"b\t&|<>^%c'");
    QTest::newRow("surrounding blanks kept") << QByteArray("  x  ") << QByteArray("'  x  '");
}

void TestPrompts::encodeQuery()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, encoded);
    const std::string out = EncodeQuery(query.toStdString());
    QCOMPARE(QByteArray::fromStdString(out), encoded);
    // Size rule for every row: each quote adds one byte, the wrapping quotes add two, and
    // line-break bytes become blanks one for one. For example, "'" gives 1 + 1 + 2 = 4 bytes.
    QCOMPARE(out.size(), std::size_t(query.size() + query.count('\'') + 2));
}

void TestPrompts::blankInput_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("all white space kinds") << QByteArray(" \t\r\n\v\f") << true;
    QTest::newRow("text") << QByteArray("a") << false;
    QTest::newRow("text in blanks") << QByteArray("  a  ") << false;
    // A byte above 127 counts as text, so only ASCII white space makes input blank.
    QTest::newRow("non-breaking space is text") << QByteArray("\xA0") << false;
}

void TestPrompts::blankInput()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, blank);
    QCOMPARE(IsBlankInput(text.toStdString()), blank);
}

// One check and one wording for the dialogs and the headless mode.
void TestPrompts::promptCheck_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("parameter") << false << QByteArray("SCOTT") << "";
    QTest::newRow("parameter blank") << false << QByteArray(" \t ") << kMsgParameterEmpty;
    // Both kinds share a 999-byte bound on the value as stored: 999 parameter bytes pass and 1000
    // fail.
    QTest::newRow("parameter 999 bytes") << false << QByteArray(999, 'A') << "";
    QTest::newRow("parameter 1000 bytes") << false << QByteArray(1000, 'A') << kMsgParameterTooLong;
    QTest::newRow("query") << true << QByteArray("select 1 from dual") << "";
    QTest::newRow("query blank lines") << true << QByteArray("\r\n \n") << kMsgQueryEmpty;
    // A query is measured after encoding: 997 + 2 = 999 passes and 998 + 2 fails; 499 quotes
    // double to 998 bytes, plus 2 gives 1000, which fails.
    QTest::newRow("query 997 bytes") << true << QByteArray(997, 'x') << "";
    QTest::newRow("query 998 bytes") << true << QByteArray(998, 'x') << kMsgQueryTooLong;
    QTest::newRow("query quotes doubled") << true << QByteArray(499, '\'') << kMsgQueryTooLong;
}

void TestPrompts::promptCheck()
{
    QFETCH(bool, query);
    QFETCH(QByteArray, value);
    QFETCH(QString, message);
    // A null return means the input is accepted; mapping it to "" lets it match the empty message
    // column.
    const char* got = CheckPromptInput(query ? PromptInput::Query : PromptInput::Parameter, value.toStdString());
    QCOMPARE(QString::fromLatin1(got ? got : ""), message);
}

void TestPrompts::uppercase_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("upper");
    QTest::newRow("ascii, blanks kept") << QByteArray(" scott ") << QByteArray(" SCOTT ");
    QTest::newRow("digits and signs") << QByteArray("a1_$#b") << QByteArray("A1_$#B");
    QTest::newRow("utf-8 accents") << QByteArray("d\xC3\xA9j\xC3\xA0") << QByteArray("D\xC3\x89J\xC3\x80");
    QTest::newRow("division sign stays") << QByteArray("\xC3\xB7") << QByteArray("\xC3\xB7");
    QTest::newRow("y with diaeresis") << QByteArray("\xC3\xBF") << QByteArray("\xC5\xB8");
    // An incomplete multi-byte sequence at the end is copied unchanged rather than dropped.
    QTest::newRow("lone lead byte at end") << QByteArray("a\xC3") << QByteArray("A\xC3");
}

void TestPrompts::uppercase()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, upper);
    QCOMPARE(QByteArray::fromStdString(UppercaseParameter(text.toStdString())), upper);
}

// Creates a QCoreApplication rather than a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestPrompts)
#include "test_prompts.moc"
