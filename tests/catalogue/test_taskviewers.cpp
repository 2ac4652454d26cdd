/*
 * Checks ReadTaskDescription and ReadTaskSql, which turn a TaskRecord into ViewerContent: a show
 * flag, the text with CR LF line ends, and a caption and message on error or warning. A
 * description is shown inline unless it begins with *FILE, in which case the name after the marker
 * is read from disk. The SQL text comes from one of the record's two files, chosen by a version
 * index, and is cut at 50000 characters with a warning. Tests write their files into a scratch
 * folder and give relative names in the records.
 */
#include "catalogue/TaskCatalogue.h"
#include "catalogue/TaskViewers.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <cstring>

using namespace pellix;
using testsupport::ScratchDir;

namespace {

// The record starts zeroed and each copy stops one short of the array, so every field stays
// zero-terminated; longer inputs are cut.
TaskRecord task(const QByteArray& description, const QByteArray& sql7 = "", const QByteArray& sql8 = "")
{
    TaskRecord t{};
    std::strncpy(t.description, description.constData(), sizeof t.description - 1);
    std::strncpy(t.sqlFile7, sql7.constData(), sizeof t.sqlFile7 - 1);
    std::strncpy(t.sqlFile8, sql8.constData(), sizeof t.sqlFile8 - 1);
    return t;
}

// Keeps the exact length, embedded zero bytes included, so that byte comparisons see every
// character.
QByteArray bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// The fixture folder comes from PELLIX_TEST_DATA, given at build time.
const QString kData = QStringLiteral(PELLIX_TEST_DATA "/dialogs");

} // namespace

class TestTaskViewers : public QObject {
    Q_OBJECT
private slots:
    void description_data();
    void description();
    void descriptionFixture();
    void descriptionLineEnds_data();
    void descriptionLineEnds();
    void descriptionPathWithBackslashes();
    void sqlFileByVersion_data();
    void sqlFileByVersion();
    void sqlLineEnds_data();
    void sqlLineEnds();
    void sqlMissingFile();
    void sqlSizeLimit_data();
    void sqlSizeLimit();
    void longPathsShownWhole();
};

// After *FILE, blanks or a tab are skipped, and no gap is needed at all; a lower-case marker or
// one after a blank is plain text. A trailing blank stays in the name, so "notes.txt " is missing
// while "blank.txt " exists. An empty name gives two spaces in the message, and a folder fails
// like a missing file.
void TestTaskViewers::description_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<bool>("show");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("inline") << QByteArray("Lists the sessions") << true << QByteArray("Lists the sessions")
                            << QByteArray();
    QTest::newRow("empty inline") << QByteArray() << true << QByteArray() << QByteArray();
    QTest::newRow("marker then blanks") << QByteArray("*FILE   notes.txt") << true << QByteArray("line 1\r\nline 2\r\n")
                                        << QByteArray();
    QTest::newRow("marker then tab") << QByteArray("*FILE\tnotes.txt") << true << QByteArray("line 1\r\nline 2\r\n")
                                     << QByteArray();
    QTest::newRow("marker glued to the name")
        << QByteArray("*FILEnotes.txt") << true << QByteArray("line 1\r\nline 2\r\n") << QByteArray();
    QTest::newRow("lower-case marker is text")
        << QByteArray("*file notes.txt") << true << QByteArray("*file notes.txt") << QByteArray();
    QTest::newRow("marker not at the start")
        << QByteArray(" *FILE notes.txt") << true << QByteArray(" *FILE notes.txt") << QByteArray();
    QTest::newRow("bare marker") << QByteArray("*FILE") << false << QByteArray()
                                 << QByteArray("The file  cannot be open");
    QTest::newRow("marker and blanks only")
        << QByteArray("*FILE   ") << false << QByteArray() << QByteArray("The file  cannot be open");
    QTest::newRow("missing file") << QByteArray("*FILE missing.txt") << false << QByteArray()
                                  << QByteArray("The file missing.txt cannot be open");
    QTest::newRow("trailing blank is part of the name")
        << QByteArray("*FILE notes.txt ") << false << QByteArray() << QByteArray("The file notes.txt  cannot be open");
    QTest::newRow("file whose name ends in a blank")
        << QByteArray("*FILE blank.txt ") << true << QByteArray("blank\r\n") << QByteArray();
    QTest::newRow("directory") << QByteArray("*FILE sub") << false << QByteArray()
                               << QByteArray("The file sub cannot be open");
    QTest::newRow("empty file") << QByteArray("*FILE empty.txt") << true << QByteArray() << QByteArray();
}

void TestTaskViewers::description()
{
    QFETCH(QByteArray, description);
    QFETCH(bool, show);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, message);

    ScratchDir dir;
    // Written with LF only; the expected texts show the reader turning each line end into CR LF.
    dir.write("notes.txt", "line 1\nline 2\n");
    dir.write("blank.txt ", "blank\n");
    dir.write("empty.txt", "");
    QDir().mkdir(dir.file("sub"));

    const ViewerContent c = ReadTaskDescription(task(description));
    QCOMPARE(c.show, show);
    QCOMPARE(bytes(c.text), text);
    QCOMPARE(bytes(c.message), message);
    // The Error caption appears exactly when a message is expected.
    QCOMPARE(QString::fromStdString(c.caption), message.isEmpty() ? QString() : QString("Error"));
}

void TestTaskViewers::descriptionFixture()
{
    ScratchDir dir;
    QFile::copy(kData + "/notes.txt", dir.file("notes.txt"));
    const ViewerContent c = ReadTaskDescription(task("*FILE   notes.txt"));
    QVERIFY(c.show);
    QCOMPARE(bytes(c.text), QByteArray("First line of the notes\r\nSecond line\r\n"));
}

// Description lines are never split: 250 characters stay one line, unlike SQL lines. CR LF on disk
// is not doubled, and a last line without a line feed gets no CR LF added.
void TestTaskViewers::descriptionLineEnds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    const QByteArray l250(250, 'd');
    const QByteArray l199(199, 'e');
    QTest::newRow("250-character line is one line") << (l250 + "\n") << (l250 + "\r\n");
    QTest::newRow("199 characters then line feed") << (l199 + "\nx\n") << (l199 + "\r\nx\r\n");
    QTest::newRow("CR LF on disk") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("last line without line feed") << QByteArray("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("blank lines kept") << QByteArray("\n\na\n") << QByteArray("\r\n\r\na\r\n");
}

void TestTaskViewers::descriptionLineEnds()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    ScratchDir dir;
    dir.write("d.txt", file);
    const ViewerContent c = ReadTaskDescription(task("*FILE d.txt"));
    QVERIFY(c.show);
    QCOMPARE(bytes(c.text), text);
    QVERIFY(c.message.empty());
}

// A backslash in the name reaches the file in a subfolder: docs\d.txt reads docs/d.txt.
void TestTaskViewers::descriptionPathWithBackslashes()
{
    ScratchDir dir;
    dir.write("docs/d.txt", "x\n");
    const ViewerContent c = ReadTaskDescription(task("*FILE docs\\d.txt"));
    QVERIFY(c.show);
    QCOMPARE(bytes(c.text), QByteArray("x\r\n"));
    // A message names the path as the catalogue writes it.
    const ViewerContent m = ReadTaskDescription(task("*FILE docs\\none.txt"));
    QCOMPARE(bytes(m.message), QByteArray("The file docs\\none.txt cannot be open"));
}

// Index 1 reads sqlFile7; index 0, and also -1 and 2, read sqlFile8, which sqlLineEnds confirms by
// passing only sqlFile8 with index 0.
void TestTaskViewers::sqlFileByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("8.x") << 0 << QByteArray("select *\r\nfrom dual;\r\n");
    QTest::newRow("7.x") << 1 << QByteArray("select * from v$version;\r\n");
    QTest::newRow("no selection") << -1 << QByteArray("select *\r\nfrom dual;\r\n");
    QTest::newRow("out of range") << 2 << QByteArray("select *\r\nfrom dual;\r\n");
}

void TestTaskViewers::sqlFileByVersion()
{
    QFETCH(int, version);
    QFETCH(QByteArray, text);
    ScratchDir dir;
    QFile::copy(kData + "/task7.sql", dir.file("task7.sql"));
    QFile::copy(kData + "/task8.sql", dir.file("task8.sql"));
    const ViewerContent c = ReadTaskSql(task("", "task7.sql", "task8.sql"), version);
    QVERIFY(c.show);
    QCOMPARE(bytes(c.text), text);
    QVERIFY(c.message.empty());
}

// SQL lines are read in pieces of at most 499 characters: 600 gives 499 and 101. A line of exactly
// 499 followed by LF gives an extra empty line, and a last line without LF gets CR LF added.
void TestTaskViewers::sqlLineEnds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    const QByteArray l600(600, 's');
    QTest::newRow("600-character line is two lines")
        << (l600 + "\n") << (QByteArray(499, 's') + "\r\n" + QByteArray(101, 's') + "\r\n");
    QTest::newRow("499 characters then line feed")
        << (QByteArray(499, 'q') + "\n") << (QByteArray(499, 'q') + "\r\n\r\n");
    QTest::newRow("last line without line feed") << QByteArray("a\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR LF on disk") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("empty lines") << QByteArray("\n\n") << QByteArray("\r\n\r\n");
}

void TestTaskViewers::sqlLineEnds()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    ScratchDir dir;
    dir.write("t.sql", file);
    const ViewerContent c = ReadTaskSql(task("", "", "t.sql"), 0);
    QVERIFY(c.show);
    QCOMPARE(bytes(c.text), text);
    QVERIFY(c.message.empty());
}

// The SQL message ends in "!", unlike the description message, and an empty file name leaves two
// spaces.
void TestTaskViewers::sqlMissingFile()
{
    ScratchDir dir;
    dir.write("t8.sql", "x\n");
    const ViewerContent c = ReadTaskSql(task("", "t7.sql", "t8.sql"), 1);
    QVERIFY(!c.show);
    QCOMPARE(QString::fromStdString(c.caption), QString("Error"));
    QCOMPARE(bytes(c.message), QByteArray("The file t7.sql cannot be open!"));

    const ViewerContent e = ReadTaskSql(task("", "t7.sql", ""), 0);
    QVERIFY(!e.show);
    QCOMPARE(bytes(e.message), QByteArray("The file  cannot be open!"));
}

void TestTaskViewers::sqlSizeLimit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("warned");
    // 98 characters and a line feed read as 100 characters with CR LF.
    const QByteArray line(98, 'x');
    // 500 lines of 100 characters each give exactly 50000.
    QByteArray exact;
    for (int i = 0; i < 500; ++i)
        exact += line + "\n";
    // 499 × 100 = 49900, plus 99 y's and CR LF, gives 50001: one character over.
    QByteArray over;
    for (int i = 0; i < 499; ++i)
        over += line + "\n";
    over += QByteArray(99, 'y') + "\n";
    QTest::newRow("50000 characters") << exact << false;
    QTest::newRow("50001 characters") << over << true;
}

void TestTaskViewers::sqlSizeLimit()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, warned);
    ScratchDir dir;
    dir.write("big.sql", file);
    const ViewerContent c = ReadTaskSql(task("", "", "big.sql"), 0);
    QVERIFY(c.show);
    // In both cases the text holds exactly 50000 characters, so the limit is inclusive.
    QCOMPARE(c.text.size(), std::size_t(50000));
    if (warned) {
        QCOMPARE(QString::fromStdString(c.caption), QString("Warning"));
        QCOMPARE(bytes(c.message), QByteArray("The SQL code is too large (> 50,000 charaters)"));
        // The first 50000 characters: the last line loses only its line feed.
        QVERIFY(bytes(c.text).endsWith(QByteArray(99, 'y') + "\r"));
    } else {
        QVERIFY(c.message.empty());
        QVERIFY(bytes(c.text).endsWith(QByteArray(98, 'x') + "\r\n"));
    }
}

// A 98-character SQL path appears in full in the message.
void TestTaskViewers::longPathsShownWhole()
{
    ScratchDir dir;
    const QByteArray longPath = QByteArray("dir/") + QByteArray(90, 'p') + ".sql";
    const ViewerContent s = ReadTaskSql(task("", "", longPath), 0);
    QCOMPARE(bytes(s.message), "The file " + longPath + " cannot be open!");

    const QByteArray longDesc = QByteArray(190, 'n');
    // "*FILE  " takes 7 characters, so 199 − 7 leaves room for 192 name characters; all 190 here
    // fit, and the whole name is shown.
    const ViewerContent d = ReadTaskDescription(task("*FILE  " + longDesc));
    QCOMPARE(bytes(d.message), "The file " + longDesc.left(199 - 7) + " cannot be open");
}

QTEST_GUILESS_MAIN(TestTaskViewers)
#include "test_taskviewers.moc"
