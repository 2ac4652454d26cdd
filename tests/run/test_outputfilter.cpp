/*
 * Tests the filter that turns a client's raw output into the text shown for a run: connect-message
 * lines before the first kept line are dropped, a listener failure as the first real line becomes
 * the unreachable text, and LF becomes CR LF while other bytes stay. Each table row is checked
 * twice, on a string and through a written __PELX.txt file, so the string and file readers must
 * agree. A missing output file, or a directory of that name, reads as unreachable, and two fixture
 * outputs under the test data are compared with their expected files.
 */
#include "run/OutputFilter.h"
#include "run/TaskRun.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace pellix;
using testsupport::ScratchDir;

class TestOutputFilter : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void missingFile();
    void directoryIsNotAnOutput();
    void fixtures_data();
    void fixtures();
};

void TestOutputFilter::filter_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("result");

    const QByteArray unreachable = kUnreachableText;
    QTest::newRow("empty file gives empty text") << QByteArray() << QByteArray();
    QTest::newRow("two Connected. lines dropped")
        << QByteArray("Connected.\nConnected.\nA\nB\n") << QByteArray("A\r\nB\r\n");
    QTest::newRow("CR LF input") << QByteArray("Connected.\r\nA\r\n") << QByteArray("A\r\n");
    QTest::newRow("Connecté. as 0xE9") << QByteArray("Connect\xE9.\nA\n") << QByteArray("A\r\n");
    QTest::newRow("Connecté. in UTF-8") << QByteArray("Connect\xC3\xA9.\nA\n") << QByteArray("A\r\n");
    QTest::newRow("mixed connect lines") << QByteArray("Connect\xE9.\nConnected.\nConnect\xC3\xA9.\nA")
                                         << QByteArray("A");
    // Dropping stops at the first kept line, and an empty line counts as kept, so a later
    // Connected. is shown.
    QTest::newRow("empty line first keeps later Connected.")
        << QByteArray("\nConnected.\nA\n") << QByteArray("\r\nConnected.\r\nA\r\n");
    QTest::newRow("Connected without full stop is shown")
        << QByteArray("Connected \nA\n") << QByteArray("Connected \r\nA\r\n");
    QTest::newRow("Connected. followed by text is dropped whole")
        << QByteArray("Connected. to X\nA\n") << QByteArray("A\r\n");
    QTest::newRow("only connect lines") << QByteArray("Connected.\n") << QByteArray();
    // The listener error counts only as the first line after any connect lines; after other text
    // it is plain text.
    QTest::newRow("ORA-12500 first") << QByteArray("ERROR: ORA-12500: TNS:listener failed\nmore\n") << unreachable;
    QTest::newRow("ORA-12500 after Connected.") << QByteArray("Connected.\nERROR: ORA-12500:\n") << unreachable;
    QTest::newRow("ORA-12500 without line end") << QByteArray("ERROR: ORA-12500:") << unreachable;
    QTest::newRow("ORA-12500 after text is text")
        << QByteArray("A\nERROR: ORA-12500: x\n") << QByteArray("A\r\nERROR: ORA-12500: x\r\n");
    QTest::newRow("ERROR on its own line is text")
        << QByteArray("ERROR:\nORA-12500: x\n") << QByteArray("ERROR:\r\nORA-12500: x\r\n");
    QTest::newRow("other errors are text")
        << QByteArray("ERROR:\nORA-01017: invalid\n") << QByteArray("ERROR:\r\nORA-01017: invalid\r\n");
    QTest::newRow("last line without LF") << QByteArray("A\nB") << QByteArray("A\r\nB");
    // Only LF is turned into CR LF; a CR standing alone is passed through.
    QTest::newRow("lone CR stays") << QByteArray("A\rB\n") << QByteArray("A\rB\r\n");
    const QByteArray line250(250, 'x');
    QTest::newRow("250-character line shown whole, one CR LF") << line250 + "\n" << line250 + "\r\n";
    const QByteArray longConnected = "Connected." + QByteArray(240, 'y');
    // The first line is judged in pieces of 199 characters, so a long line that starts with
    // Connected. loses its first piece and the rest is shown as text.
    QTest::newRow("long Connected. line loses its first 199 characters") << longConnected + "\nA\n"
                                                                         << longConnected.mid(199) + "\r\nA\r\n";
    // 198 characters put the CR last in the first piece and the LF first in the next, which must
    // still give a single CR LF.
    QTest::newRow("CR LF split at the piece boundary") << QByteArray(198, 'z') + "\r\nA\n"
                                                       << QByteArray(198, 'z') + "\r\nA\r\n";
    QTest::newRow("NUL bytes kept") << QByteArray("A\0B\n", 4) << QByteArray("A\0B\r\n", 5);
    // After the first kept line the rest is read in blocks of 1 MiB; these
    // put a line end on either side of a block boundary.
    const QByteArray fill((1 << 20) - 1, 'f');
    // After "A\n" the fill ends the block, so the CR is its last byte and the LF the first byte of
    // the next block.
    QTest::newRow("CR LF split at a block boundary") << "A\n" + fill + "\r\nB\n"
                                                     << "A\r\n" + fill + "\r\nB\r\n";
    QTest::newRow("LF alone at a block start") << "A\n" + fill + "f\nB"
                                               << "A\r\n" + fill + "f\r\nB";
    QTest::newRow("lone CR at a block end") << "A\n" + fill + "\rB\n"
                                            << "A\r\n" + fill + "\rB\r\n";
    QTest::newRow("Connected. after the first line is text")
        << QByteArray("A\nConnected.\n\n") << QByteArray("A\r\nConnected.\r\n\r\n");
}

void TestOutputFilter::filter()
{
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, result);
    QCOMPARE(QByteArray::fromStdString(FilterOutputText(output.toStdString())), result);

    // The file form reads the same bytes through the text reader.
    ScratchDir dir;
    // The bare name in the file form below resolves to this file in the scratch folder.
    dir.write("__PELX.txt", output);
    QCOMPARE(QByteArray::fromStdString(FilterOutputFile("__PELX.txt")), result);
}

void TestOutputFilter::missingFile()
{
    ScratchDir dir;
    // A fresh scratch folder holds no output file, and an output that was never written reads as
    // unreachable.
    QCOMPARE(FilterOutputFile("__PELX.txt"), std::string(kUnreachableText));
}

void TestOutputFilter::directoryIsNotAnOutput()
{
    ScratchDir dir;
    // A directory under the output's name cannot be read as text, so it is treated as a missing
    // output.
    QVERIFY(QDir(dir.path()).mkdir("__PELX.txt"));
    QCOMPARE(FilterOutputFile("__PELX.txt"), std::string(kUnreachableText));
}

void TestOutputFilter::fixtures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("SQL*Plus output with French connect message") << "french-connect";
    QTest::newRow("unreachable database") << "unreachable";
}

void TestOutputFilter::fixtures()
{
    QFETCH(QString, name);
    // Each fixture has a .out input and a .expected result under the test data folder.
    const QString base = QStringLiteral(PELLIX_TEST_DATA "/run/") + name;
    const QByteArray expected = testsupport::readFile(base + ".expected");
    // An expected file that is missing or empty fails the row rather than being compared as empty
    // text.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(QByteArray::fromStdString(FilterOutputFile((base + ".out").toStdString())), expected);
}

QTEST_GUILESS_MAIN(TestOutputFilter)
#include "test_outputfilter.moc"
