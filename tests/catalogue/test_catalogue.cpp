/*
 * Tests LoadTaskCatalogue and BuildFolderTable. LoadTaskCatalogue fills a TaskCatalogue's prompt
 * and task tables from Pellix.ini and reports problems to a Reporter; BuildFolderTable groups the
 * loaded tasks by category. loadBytes writes the bytes to Pellix.ini in a fresh ScratchDir and
 * loads that file by its relative name. Prompt records are quoted-field lines after a [DLGBOX]
 * header, and task records come after a following [TASK] header. Lines are read in pieces of at
 * most 199 characters, so one long line can yield several records.
 */
#include "base/Reporter.h"
#include "catalogue/TaskCatalogue.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <memory>

using namespace pellix;
using testsupport::ScratchDir;

namespace {

// Keeps a catalogue together with the reporter that received its load messages, so a test can
// check both after loading.
struct Loaded {
    std::unique_ptr<TaskCatalogue> cat = std::make_unique<TaskCatalogue>();
    RecordingReporter rep;
};

std::unique_ptr<Loaded> loadBytes(const QByteArray& bytes)
{
    ScratchDir dir;
    dir.write("Pellix.ini", bytes);
    auto out = std::make_unique<Loaded>();
    LoadTaskCatalogue(*out->cat, out->rep, "Pellix.ini");
    return out;
}

QStringList messages(const Loaded& l)
{
    QStringList out;
    for (const auto& line : l.rep.lines())
        out << QString::fromStdString(line);
    return out;
}

// Builds count copies of line, each ending in LF, to push a header past a line limit.
QByteArray lines(int count, const QByteArray& line)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

// A valid task record: category, label, the two SQL files, prompt name and description, in that
// order.
const QByteArray kTask = "\"Cat\",\"Label\",\"a7.sql\",\"a8.sql\",\"*NONE\",\"Desc\"";

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void exampleCatalogue();
    void sectionSearch_data();
    void sectionSearch();
    void fields_data();
    void fields();
    void lineLimit_data();
    void lineLimit();
    void tableCapacity();
    void promptCapacity();
    void crlfLineEnds();
    void folderTable_data();
    void folderTable();
    void folderTableGrows();
};

void TestCatalogue::exampleCatalogue()
{
    // The example is copied in as Pellix.ini so it loads, and is named in messages, like every
    // other case.
    auto l = loadBytes(testsupport::readFile(PELLIX_TEST_DATA "/catalogue/example.ini"));
    QVERIFY(messages(*l).isEmpty());
    const TaskCatalogue& c = *l->cat;
    QCOMPARE(c.promptCount, 3);
    QCOMPARE(c.taskCount, 5);

    // Each prompt row holds the name, kind, title and two labels; an absent label is stored empty.
    const char* prompts[3][5] = {
        {"ONEUSER", "*DLG1PAR", "Privileges of a user", "User name", ""},
        {"TWOPAR", "*DLG2PAR", "Objects of a user", "Owner", "Object type"},
        {"FREEQRY", "*DLGQRY", "Enter a query", "", ""},
    };
    for (int i = 0; i < 3; ++i) {
        const PromptRecord& p = c.prompts[i];
        QCOMPARE(p.name, prompts[i][0]);
        QCOMPARE(p.kind, prompts[i][1]);
        QCOMPARE(p.title, prompts[i][2]);
        QCOMPARE(p.label1, prompts[i][3]);
        QCOMPARE(p.label2, prompts[i][4]);
    }
    // Tasks keep file order, and backslashes and a description such as "*FILE doc\priv.txt" are
    // stored exactly as written.
    const char* tasks[5][6] = {
        {"Storage", "Tablespaces", "sql7\\tbs.sql", "sql8\\tbs.sql", "*NONE", "Tablespaces with their free space"},
        {"Security", "Privileges of a user", "sql7\\priv.sql", "sql8\\priv.sql", "ONEUSER", "*FILE doc\\priv.txt"},
        {"Storage", "Old task", "a.sql", "b.sql", "*NONE", "still loaded"},
        {"Storage", "Objects of a user", "sql7\\obj.sql", "sql8\\obj.sql", "TWOPAR", "Objects by owner"},
        {"Queries", "Free query", "sql7\\qry.sql", "sql8\\qry.sql", "FREEQRY", "Runs a query typed by the user"},
    };
    for (int i = 0; i < 5; ++i) {
        const TaskRecord& t = c.tasks[i];
        QCOMPARE(t.category, tasks[i][0]);
        QCOMPARE(t.label, tasks[i][1]);
        QCOMPARE(t.sqlFile7, tasks[i][2]);
        QCOMPARE(t.sqlFile8, tasks[i][3]);
        QCOMPARE(t.promptName, tasks[i][4]);
        QCOMPARE(t.description, tasks[i][5]);
    }
}

void TestCatalogue::sectionSearch_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<int>("tasks");

    const QByteArray prompt = "\"P\",\"*DLG1PAR\",\"T\",\"L\",\"\"";
    const QString noDlg = "Error: [DLGBOX] section cannot be found in Pellix.ini";
    const QString noTask = "Error: [TASK] section cannot be found in Pellix.ini";

    // If the file ends before [DLGBOX] is found, the [TASK] error is reported; only passing the
    // line limit reports the [DLGBOX] error.
    QTest::newRow("empty file") << QByteArray() << QStringList{noTask} << 0 << 0;
    QTest::newRow("header on line 1001") << lines(1000, "x") + "[DLGBOX]\n[TASK]\n" + kTask + "\n"
                                         << QStringList{} << 0 << 1;
    QTest::newRow("1001 lines without header") << lines(1001, "x") + "[DLGBOX]\n[TASK]\n" + kTask + "\n"
                                               << QStringList{noDlg} << 0 << 0;
    QTest::newRow("1000 lines, [TASK] but no [DLGBOX]") << lines(999, "x") + "[TASK]\n"
                                                        << QStringList{noTask} << 0 << 0;
    // Three 199-character pieces per 500-character line: 334 such lines make 1002 lines.
    QTest::newRow("cut lines count as lines") << lines(334, QByteArray(500, 'x')) + "[DLGBOX]\n[TASK]\n"
                                              << QStringList{noDlg} << 0 << 0;
    // Prompts read before a missing [TASK] stay counted.
    QTest::newRow("no [TASK] after prompts") << "[DLGBOX]\n" + prompt + "\n" + prompt + "\n"
                                             << QStringList{noTask} << 2 << 0;
    // The task line before [DLGBOX] is skipped during the [DLGBOX] search; the prompt then loads
    // and the [TASK] search reaches the end of the file.
    QTest::newRow("[TASK] before [DLGBOX]") << "[TASK]\n" + kTask + "\n[DLGBOX]\n" + prompt + "\n"
                                            << QStringList{noTask} << 1 << 0;
    QTest::newRow("[DLGBOX] then [TASK] directly") << QByteArray("[DLGBOX]\n[TASK]\n") << QStringList{} << 0 << 0;
    // [TASK] as the final bytes, with no line end, still opens the section.
    QTest::newRow("[TASK] at the very end") << QByteArray("[DLGBOX]\n[TASK]") << QStringList{} << 0 << 0;
    // A header matches by how the line opens, so "[TASKS] more" counts as [TASK] and the words
    // after it are ignored.
    QTest::newRow("[TASKS] opens tasks") << "[DLGBOX]\n[TASKS] more\n" + kTask + "\n" << QStringList{} << 0 << 1;
    QTest::newRow("header words ignored, quotes too") << "[DLGBOX] \"a\" \"b\"\n[TASK] \"x\"\n" + kTask + "\n"
                                                      << QStringList{} << 0 << 1;
    // Matching is case-sensitive.
    QTest::newRow("lower-case header is no header") << "[dlgbox]\n[DLGBOX]\n[task]\n[TASK]\n" + kTask + "\n"
                                                    << QStringList{} << 0 << 1;
    // A header must start the line: " [TASK]" inside the prompt section is neither a header nor a
    // record.
    QTest::newRow("header after a blank is no header") << " [DLGBOX]\n[DLGBOX]\n [TASK]\n" + prompt + "\n[TASK]\n"
                                                       << QStringList{} << 1 << 0;
    // A leading semicolon does not skip the line; its quoted fields still load.
    QTest::newRow("semicolon line loads") << "[DLGBOX]\n;" + prompt + "\n[TASK]\n;" + kTask + "\n"
                                          << QStringList{} << 1 << 1;
    // Once the task section is open, no later header closes it, so the second task still loads.
    QTest::newRow("later header ignored in tasks")
        << "[DLGBOX]\n[TASK]\n" + kTask + "\n[DLGBOX]\n[NOTES]\n" + kTask + "\n"
        << QStringList{} << 0 << 2;
    QTest::newRow("missing file") << QByteArray("<none>") << QStringList{"Error: The file Pellix.ini cannot be found"}
                                  << 0 << 0;
    // A line with fewer quoted fields than a record needs is skipped without any message.
    QTest::newRow("too few quotes skipped") << "[DLGBOX]\n\"P\",\"K\"\n[TASK]\n\"a\",\"b\",\"c\"\n" + kTask + "\n"
                                            << QStringList{} << 0 << 1;
}

void TestCatalogue::sectionSearch()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);
    QFETCH(int, prompts);
    QFETCH(int, tasks);

    std::unique_ptr<Loaded> l;
    // loadBytes always writes a file, so the missing-file case loads straight from an empty
    // scratch directory.
    if (content == "<none>") {
        ScratchDir dir;
        l = std::make_unique<Loaded>();
        LoadTaskCatalogue(*l->cat, l->rep, "Pellix.ini");
    } else {
        l = loadBytes(content);
    }
    // The leading :: reaches the file's messages helper, which the local variable of the same name
    // hides.
    QCOMPARE(::messages(*l), messages);
    QCOMPARE(l->cat->promptCount, prompts);
    QCOMPARE(l->cat->taskCount, tasks);
}

void TestCatalogue::fields_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("expected");

    // Fields are the text between quotes, blanks kept.
    QTest::newRow("blanks kept") << QByteArray("\" Cat \",\"  L\",\"a b.sql\",\"x\",\"*NONE\",\"d \"")
                                 << QStringList{" Cat ", "  L", "a b.sql", "x", "*NONE", "d "};
    QTest::newRow("empty fields") << QByteArray("\"\",\"\",\"\",\"\",\"\",\"\"") << QStringList{"", "", "", "", "", ""};
    // Whatever lies outside a pair of quotes is ignored, including nothing at all between adjacent
    // fields.
    QTest::newRow("free separators") << QByteArray("junk\"A\"\"B\" ; \"C\"x\"D\",\"E\"   \"F\"")
                                     << QStringList{"A", "B", "C", "D", "E", "F"};
    QTest::newRow("seventh field ignored")
        << QByteArray("\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\"") << QStringList{"A", "B", "C", "D", "E", "F"};
    // 120 c's are cut to 99 and 25 p's to 19, one less than each field's capacity.
    QTest::newRow("long field cut at capacity - 1")
        << "\"" + QByteArray(120, 'c') + "\",\"B\",\"C\",\"D\",\"" + QByteArray(25, 'p') + "\",\"F\""
        << QStringList{QString(99, 'c'), "B", "C", "D", QString(19, 'p'), "F"};
}

void TestCatalogue::fields()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, expected);
    auto l = loadBytes("[DLGBOX]\n[TASK]\n" + line + "\n");
    QCOMPARE(l->cat->taskCount, 1);
    const TaskRecord& t = l->cat->tasks[0];
    QCOMPARE(QStringList({t.category, t.label, t.sqlFile7, t.sqlFile8, t.promptName, t.description}), expected);
}

void TestCatalogue::lineLimit_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<QString>("lastDescription");

    // A task line of exactly 199 characters.
    const QByteArray head = "\"C\",\"L\",\"a\",\"b\",\"*NONE\",\"";
    const QByteArray line199 = head + QByteArray(199 - head.size() - 1, 'd') + "\"";
    Q_ASSERT(line199.size() == 199);
    // head is 25 characters, so 173 d's plus the closing quote make exactly 199.
    QTest::newRow("199 characters load whole") << line199 + "\n" << 1 << QString(199 - head.size() - 1, 'd');
    // 200 characters: the closing quote falls into the next piece.
    const QByteArray line200 = head + QByteArray(200 - head.size() - 1, 'd') + "\"";
    // The first piece lacks the closing quote, and the lone quote that begins the next piece is no
    // record, so no task loads.
    QTest::newRow("200 characters: the record is cut") << line200 + "\n" << 0 << QString();
    // The rest of a long line is a line of its own, a record when it holds quotes.
    QTest::newRow("rest of a long line is a record") << QByteArray(199, 'x') + kTask + "\n" << 1 << QString("Desc");
}

void TestCatalogue::lineLimit()
{
    QFETCH(QByteArray, content);
    QFETCH(int, tasks);
    QFETCH(QString, lastDescription);
    // Each row's content follows an empty prompt section and the [TASK] header.
    auto l = loadBytes("[DLGBOX]\n[TASK]\n" + content);
    QCOMPARE(l->cat->taskCount, tasks);
    if (tasks > 0)
        QCOMPARE(QString(l->cat->tasks[tasks - 1].description), lastDescription);
}

// Of 250 task lines only the first 200 are kept, and the rest are dropped without a message.
void TestCatalogue::tableCapacity()
{
    QByteArray content = "[DLGBOX]\n[TASK]\n";
    for (int i = 0; i < 250; ++i)
        content += "\"C\",\"Task " + QByteArray::number(i) + "\",\"a\",\"b\",\"*NONE\",\"d\"\n";
    auto l = loadBytes(content);
    QCOMPARE(l->cat->taskCount, 200);
    QCOMPARE(QString(l->cat->tasks[199].label), QString("Task 199"));
    QVERIFY(messages(*l).isEmpty());
}

// Of 60 prompt lines only the first 50 are kept, the last being P49.
void TestCatalogue::promptCapacity()
{
    QByteArray content = "[DLGBOX]\n";
    for (int i = 0; i < 60; ++i)
        content += "\"P" + QByteArray::number(i) + "\",\"*DLG1PAR\",\"t\",\"l\",\"\"\n";
    auto l = loadBytes(content + "[TASK]\n");
    QCOMPARE(l->cat->promptCount, 50);
    QCOMPARE(QString(l->cat->prompts[49].name), QString("P49"));
}

void TestCatalogue::crlfLineEnds()
{
    // With CR LF endings the description comes out as "Desc", with no CR carried into the field.
    auto l = loadBytes("[DLGBOX]\r\n[TASK]\r\n" + kTask + "\r\n");
    QCOMPARE(l->cat->taskCount, 1);
    QCOMPARE(QString(l->cat->tasks[0].description), QString("Desc"));
}

void TestCatalogue::folderTable_data()
{
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("folders"); // "name:i,j"

    // Folders appear in order of first use, each listing its task indices in task order.
    QTest::newRow("A B A C B") << QStringList{"A", "B", "A", "C", "B"} << QStringList{"A:0,2", "B:1,4", "C:3"};
    // Categories are compared exactly: case or a trailing blank makes a separate folder, and an
    // empty category gets one of its own.
    QTest::newRow("case counts") << QStringList{"Users", "users"} << QStringList{"Users:0", "users:1"};
    QTest::newRow("trailing blank counts") << QStringList{"Users", "Users "} << QStringList{"Users:0", "Users :1"};
    QTest::newRow("empty category") << QStringList{"", "X", ""} << QStringList{":0,2", "X:1"};
    QTest::newRow("no tasks") << QStringList{} << QStringList{};
}

void TestCatalogue::folderTable()
{
    QFETCH(QStringList, categories);
    QFETCH(QStringList, folders);
    auto cat = std::make_unique<TaskCatalogue>();
    for (const QString& c : categories)
        qstrncpy(cat->tasks[cat->taskCount++].category, c.toUtf8().constData(), 100);
    BuildFolderTable(*cat);
    QStringList got;
    for (int f = 0; f < cat->folderCount; ++f) {
        const TaskFolder& folder = cat->folders[std::size_t(f)];
        QStringList idx;
        for (int k = 0; k < folder.count; ++k)
            idx << QString::number(folder.taskIndices[std::size_t(k)]);
        got << QString(folder.category) + ":" + idx.join(',');
    }
    QCOMPARE(got, folders);
}

void TestCatalogue::folderTableGrows()
{
    // More categories, and more tasks in one category, than the design's
    // 100 x 100 table: nothing is dropped or misfiled.
    auto cat = std::make_unique<TaskCatalogue>();
    for (int i = 0; i < 200; ++i) {
        // The first 120 tasks each get their own category and the last 80 share "Big", so there
        // should be 121 folders, the last holding 80.
        const QByteArray c = i < 120 ? "Cat" + QByteArray::number(i) : QByteArray("Big");
        qstrncpy(cat->tasks[cat->taskCount++].category, c.constData(), 100);
    }
    BuildFolderTable(*cat);
    QCOMPARE(cat->folderCount, 121);
    QCOMPARE(cat->folders.back().count, 80);
    int total = 0;
    for (const TaskFolder& f : cat->folders)
        total += f.count;
    // Counts summing to 200 show each task was filed exactly once.
    QCOMPARE(total, 200);
}

QTEST_APPLESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
