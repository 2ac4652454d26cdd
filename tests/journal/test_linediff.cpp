// Line differences: the edit the Compare view shows and the unified diff
// that `pellix --diff` prints (laid out as GNU diff -u lays it out).
#include "run/LineDiff.h"

#include <QtTest>

using namespace pellix;

// Each _data slot fills a table whose rows QtTest feeds one by one to the slot of the same name,
// so every row is a separate case with its own name in the report.
class TestLineDiff : public QObject {
    Q_OBJECT
private slots:
    void splitLines_data();
    void splitLines();
    void diffLines_data();
    void diffLines();
    void unified_data();
    void unified();
};

void TestLineDiff::splitLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("CR LF and LF") << QByteArray("a\r\nb\nc") << QStringList{"a", "b", "c"};
    // A final line end closes the last line without opening an empty one, so "a\r\n" gives one
    // line, not "a" and "".
    QTest::newRow("final line end") << QByteArray("a\r\n") << QStringList{"a"};
    QTest::newRow("empty lines kept") << QByteArray("\n\nx\n") << QStringList{"", "", "x"};
    // Only LF ends a line, so a CR not followed by LF stays inside the line's text.
    QTest::newRow("lone CR stays") << QByteArray("a\rb\n") << QStringList{"a\rb"};
}

void TestLineDiff::splitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QStringList got;
    for (const std::string& l : SplitLines(text.toStdString()))
        got << QString::fromStdString(l);
    QCOMPARE(got, lines);
}

void TestLineDiff::diffLines_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QString>("edit"); // one letter per line: = same, - removed, + added
    // The texts differ only in CR LF against LF, and both lines still count as the same, so line
    // ends never make a difference.
    QTest::newRow("equal") << QByteArray("x\r\ny\r\n") << QByteArray("x\ny\n") << "==";
    // A changed line shows as its removal followed by its addition, never the other way round.
    QTest::newRow("changed line: removal first") << QByteArray("x\ny\nz\n") << QByteArray("x\nY\nz\n") << "=-+=";
    QTest::newRow("added at the end") << QByteArray("x\n") << QByteArray("x\ny\n") << "=+";
    QTest::newRow("removed at the start") << QByteArray("w\nx\n") << QByteArray("x\n") << "-=";
    QTest::newRow("both empty") << QByteArray() << QByteArray() << "";
    QTest::newRow("all new") << QByteArray() << QByteArray("a\nb\n") << "++";
}

void TestLineDiff::diffLines()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QString, edit);
    QString got;
    // These count the indexes each text should give next; a negative lineA or lineB marks an entry
    // with no line in that text, as an added or removed line has.
    int nextA = 0, nextB = 0;
    for (const DiffLine& d : DiffLines(a.toStdString(), b.toStdString())) {
        got += d.kind == DiffLine::Kind::Same ? '=' : d.kind == DiffLine::Kind::Removed ? '-' : '+';
        // Every line of both texts, each once, in order.
        if (d.lineA >= 0)
            QCOMPARE(d.lineA, nextA++);
        if (d.lineB >= 0)
            QCOMPARE(d.lineB, nextB++);
    }
    QCOMPARE(got, edit);
    // The counts must reach the number of split lines, so no line of either text was skipped.
    QCOMPARE(nextA, int(SplitLines(a.toStdString()).size()));
    QCOMPARE(nextB, int(SplitLines(b.toStdString()).size()));
}

void TestLineDiff::unified_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("diff");

    // Equal texts give an empty diff, without even the --- and +++ header.
    QTest::newRow("equal: nothing") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n") << QByteArray();
    QTest::newRow("one line changed, context 3")
        << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n") << QByteArray("1\n2\n3\n4\nV\n6\n7\n8\n9\n")
        << QByteArray("--- A\n+++ B\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+V\n 6\n 7\n 8\n");
    QTest::newRow("two hunks far apart")
        << QByteArray("a\n1\n2\n3\n4\n5\n6\n7\nb\n") << QByteArray("A\n1\n2\n3\n4\n5\n6\n7\nB\n")
        << QByteArray("--- A\n+++ B\n@@ -1,4 +1,4 @@\n-a\n+A\n 1\n 2\n 3\n@@ -6,4 +6,4 @@\n 5\n 6\n 7\n-b\n+B\n");
    QTest::newRow("close changes share a hunk")
        << QByteArray("a\n1\n2\nb\n") << QByteArray("A\n1\n2\nB\n")
        << QByteArray("--- A\n+++ B\n@@ -1,4 +1,4 @@\n-a\n+A\n 1\n 2\n-b\n+B\n");
    // An empty side is shown as 0,0, and a range of exactly one line leaves out its count, giving
    // "+1".
    QTest::newRow("from empty: line 0") << QByteArray() << QByteArray("x\n")
                                        << QByteArray("--- A\n+++ B\n@@ -0,0 +1 @@\n+x\n");
    QTest::newRow("removed all") << QByteArray("x\ny\n") << QByteArray()
                                 << QByteArray("--- A\n+++ B\n@@ -1,2 +0,0 @@\n-x\n-y\n");
}

void TestLineDiff::unified()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, diff);
    QCOMPARE(QByteArray::fromStdString(UnifiedDiff(a.toStdString(), b.toStdString(), "A", "B")), diff);
}

QTEST_GUILESS_MAIN(TestLineDiff)
#include "test_linediff.moc"
