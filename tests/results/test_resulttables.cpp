// Tables read back from result text, their CSV/JSON/tab exports and the
// trend of one value across runs.
#include "results/ResultTables.h"
#include "results/TableExport.h"
#include "results/Trend.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <cmath>

using namespace pellix::results;

namespace {

// Reads a fixture from the results folder of the test data and returns it as a std::string, the
// form the parsing functions take.
std::string fixture(const char* name)
{
    return testsupport::readFile(QStringLiteral(PELLIX_TEST_DATA "/results/") + QLatin1String(name)).toStdString();
}

// Turns a vector into a QStringList so that QCOMPARE prints both sides as readable lists when they
// differ.
QStringList toList(const std::vector<std::string>& v)
{
    QStringList list;
    for (const std::string& s : v)
        list << QString::fromStdString(s);
    return list;
}

QList<bool> toList(const std::vector<bool>& v) { return QList<bool>(v.begin(), v.end()); }

} // namespace

class TestResultTables : public QObject {
    Q_OBJECT
private slots:
    void tables_data();
    void tables();
    void blocksInOrder();
    void computeLines();
    void plainNumber_data();
    void plainNumber();
    void csv_data();
    void csv();
    void json();
    void tabText();
    void cellAt();
    void trendSeries();
    void trendKey();
    void trendValue_data();
    void trendValue();
    void exportTarget_data();
    void exportTarget();
};

void TestResultTables::tables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<bool>>("numeric");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("lastRow");

    // Only the name column is text; the values keep the digits as printed, "5.0" rather than "5".
    QTest::newRow("one page") << "tablespaces.txt" << QStringList{"Tablespace", "Total MB", "Free MB", "% free"}
                              << QList<bool>{false, true, true, true} << 4
                              << QStringList{"USERS", "5.0", "2.5", "50.0"};
    // Headings repeated on every page, one over two lines, make one table.
    QTest::newRow("pages") << "pages.txt" << QStringList{"ENAME", "Job Title", "SAL", "COMM"}
                           << QList<bool>{false, false, true, true} << 6
                           << QStringList{"KING", "PRESIDENT", "5000", ""};
    // A value wrapped inside its column is joined back; RECSEP's blank line
    // separates records; a NULL is an empty cell.
    QTest::newRow("wrapped") << "wrapped.txt" << QStringList{"NAME", "DESCRIPTION"} << QList<bool>{false, false} << 4
                             << QStringList{"DELTA", "next"};
    // A NULL in the middle of a row is no wrapped value: no blank line
    // closes the record.
    QTest::newRow("nulls") << "nulls.txt" << QStringList{"NAME", "VALUE", "DEFAULT"} << QList<bool>{false, false, false}
                           << 3 << QStringList{"nls_language", "AMERICAN", "TRUE"};
    // The quotes and the comma stay as they were printed; quoting belongs to the CSV export, not
    // to the parse.
    QTest::newRow("CR LF and quotes") << "quoting.txt" << QStringList{"NAME", "\"Q\""} << QList<bool>{false, false} << 1
                                      << QStringList{"a,b", "say \"x\""};
}

void TestResultTables::tables()
{
    QFETCH(QString, file);
    QFETCH(QStringList, columns);
    QFETCH(QList<bool>, numeric);
    QFETCH(int, rowCount);
    QFETCH(QStringList, lastRow);
    // Every fixture here must read back as exactly one table.
    std::vector<ResultTable> tables = ResultTablesOf(fixture(file.toLatin1().constData()));
    QCOMPARE(tables.size(), std::size_t{1});
    QCOMPARE(toList(tables[0].columns), columns);
    QCOMPARE(toList(tables[0].numeric), numeric);
    QCOMPARE(int(tables[0].rows.size()), rowCount);
    QCOMPARE(toList(tables[0].rows.back()), lastRow);
}

void TestResultTables::blocksInOrder()
{
    // ParseResultText keeps the text between and after tables as blocks in order; the messages
    // after the table in pages.txt form one text block.
    std::vector<ResultBlock> blocks = ParseResultText(fixture("pages.txt"));
    QCOMPARE(blocks.size(), std::size_t{2});
    QVERIFY(blocks[0].kind == ResultBlock::Kind::Table);
    QVERIFY(blocks[1].kind == ResultBlock::Kind::Text);
    QCOMPARE(blocks[1].text, std::string("6 rows selected.\n\nBetween the tables\n\nno rows selected"));

    std::vector<ResultBlock> text = ParseResultText(fixture("textonly.txt"));
    QCOMPARE(text.size(), std::size_t{1});
    QVERIFY(text[0].kind == ResultBlock::Kind::Text);
    // Input of only blank lines and spaces gives no blocks at all, not an empty text block.
    QVERIFY(ParseResultText("\n\n  \n").empty());

    std::vector<ResultTable> wrapped = ResultTablesOf(fixture("wrapped.txt"));
    // The wrapped lines of one value are joined with single spaces.
    QCOMPARE(wrapped[0].rows[1][1], std::string("a value longer than its column goes on below it"));
    QCOMPARE(wrapped[0].rows[2][1], std::string());
}

void TestResultTables::computeLines()
{
    std::vector<ResultTable> tables = ResultTablesOf(fixture("compute.txt"));
    QCOMPARE(tables.size(), std::size_t{1});
    const ResultTable& t = tables[0];
    QCOMPARE(toList(t.columns), (QStringList{"DEPTNO", "ENAME", "SAL"}));
    QCOMPARE(t.rows.size(), std::size_t{4});
    // BREAK left the repeated department out: the cell stays empty.
    QCOMPARE(toList(t.rows[1]), (QStringList{"", "MILLER", "1300"}));
    QCOMPARE(toList(t.rows[2]), (QStringList{"20", "SMITH", "800"}));
    // COMPUTE lines go to summaries and never to rows, so the four data rows stay four.
    QCOMPARE(t.summaries.size(), std::size_t{2});
    QCOMPARE(toList(t.summaries[1]), (QStringList{"sum", "", "1900"}));
    // DEPTNO is numeric although BREAK left some of its cells empty, so empty cells do not make a
    // column text.
    QCOMPARE(toList(t.numeric), (QList<bool>{true, false, true}));
}

void TestResultTables::plainNumber_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("plain"); // empty: not a number
    // Surrounding spaces are dropped.
    QTest::newRow("integer") << "  42"
                             << "42";
    // Group separators are dropped only when they split the digits into groups of three.
    QTest::newRow("groups") << "1,234.50"
                            << "1234.50";
    QTest::newRow("negative") << "-7"
                              << "-7";
    // A trailing minus or angle brackets both mark a negative, and the sign moves to the front.
    QTest::newRow("trailing minus") << "42-"
                                    << "-42";
    QTest::newRow("angle brackets") << "<42>"
                                    << "-42";
    // The plus sign of the exponent is dropped.
    QTest::newRow("exponent") << "1.2E+03"
                              << "1.2E03";
    QTest::newRow("percent") << "12%"
                             << "12";
    QTest::newRow("dollar") << "$5"
                            << "5";
    // A bare point gets a zero on its side: ".5" gives "0.5" and "5." gives "5.0".
    QTest::newRow("leading point") << ".5"
                                   << "0.5";
    QTest::newRow("trailing point") << "5."
                                    << "5.0";
    // A group of two digits after the comma makes the cell no number.
    QTest::newRow("bad groups") << "1,23"
                                << "";
    // A column too narrow for its number prints hashes, which give no number.
    QTest::newRow("overflow") << "#####"
                              << "";
    QTest::newRow("text") << "ABC"
                          << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("lone sign") << "-"
                               << "";
    QTest::newRow("dangling exponent") << "1E"
                                       << "";
}

void TestResultTables::plainNumber()
{
    QFETCH(QString, cell);
    QFETCH(QString, plain);
    std::optional<std::string> got = PlainNumber(cell.toStdString());
    // An empty expected string means PlainNumber must return nothing.
    QCOMPARE(got.has_value(), !plain.isEmpty());
    if (got)
        QCOMPARE(QString::fromStdString(*got), plain);
}

void TestResultTables::csv_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("golden");
    // Each export is compared byte for byte with its golden file.
    QTest::newRow("numbers plain") << "tablespaces.txt"
                                   << "tablespaces.csv";
    QTest::newRow("quotes doubled") << "quoting.txt"
                                    << "quoting.csv";
    QTest::newRow("summaries left out") << "compute.txt"
                                        << "compute.csv";
}

void TestResultTables::csv()
{
    QFETCH(QString, file);
    QFETCH(QString, golden);
    QCOMPARE(TablesAsCsv(ResultTablesOf(fixture(file.toLatin1().constData()))), fixture(golden.toLatin1().constData()));
}

void TestResultTables::json()
{
    QCOMPARE(TablesAsJson(ResultTablesOf(fixture("tablespaces.txt"))), fixture("tablespaces.json"));
    // Two tables, one blank line between them in CSV; a NULL is null.
    std::string two = fixture("compute.txt") + "\n" + fixture("wrapped.txt");
    std::vector<ResultTable> tables = ResultTablesOf(two);
    QCOMPARE(tables.size(), std::size_t{2});
    QVERIFY(TablesAsCsv(tables).find("3750\n\nNAME,DESCRIPTION\n") == std::string::npos);
    // Only the last data row, ending in 1100, may stand right before the blank line and the second
    // table's heading.
    QVERIFY(TablesAsCsv(tables).find("1100\n\nNAME,DESCRIPTION\n") != std::string::npos);
    // A NULL cell is exported as JSON null, not as an empty string.
    QVERIFY(TablesAsJson(tables).find("[\"GAMMA\",null]") != std::string::npos);
    // Bytes that are not UTF-8 never make the export fail.
    QVERIFY(!TablesAsJson(ResultTablesOf("\nN\n--\n\xe9t\xe9\n")).empty());
}

void TestResultTables::tabText()
{
    // Tab text quotes nothing: cells go out as they are, tab-separated, one line per row after the
    // heading line.
    QCOMPARE(TablesAsTabText(ResultTablesOf(fixture("quoting.txt"))), std::string("NAME\t\"Q\"\na,b\tsay \"x\"\n"));
}

void TestResultTables::cellAt()
{
    std::vector<ResultTable> tables = ResultTablesOf(fixture("tablespaces.txt"));
    // CellAt maps a line and a character position in the result text to a table, row and column;
    // the underline, the gaps and lines past the text give nothing.
    std::optional<CellRef> cell = CellAt(tables, 4, 20); // SYSTEM's total
    QVERIFY(cell);
    QCOMPARE(cell->row, std::size_t{1});
    QCOMPARE(cell->column, std::size_t{1});
    QVERIFY(!CellAt(tables, 2, 0));  // the underline
    QVERIFY(!CellAt(tables, 4, 15)); // between two columns
    QVERIFY(!CellAt(tables, 99, 0));
}

void TestResultTables::trendSeries()
{
    // Builds a two-row result in which only the APP_DATA free value changes from run to run.
    auto result = [](const char* appDataFree) {
        return std::string("\nTablespace        Total MB    Free MB\n--------------- ---------- ----------\n"
                           "SYSTEM               900.0        4.0\nAPP_DATA           3,072.0 ") +
               appDataFree + "\n";
    };
    // The runs come out of id order; run 2 holds only an error and run 4 a table without the
    // column, so both give no point.
    std::vector<TrendRun> runs = {
        {3, 3000, result("   1,470.0")},
        {1, 1000, result("     470.0")},
        {2, 2000, "ERROR:\nORA-12154: TNS:could not resolve the connect identifier specified\n"},
        {4, 4000, "\nOTHER\n-----\nx\n"},
    };
    std::vector<TrendPoint> points = TrendSeries(runs, TrendKey{"Free MB", "APP_DATA"});
    // Runs without a value are left out and the rest come oldest first: 1, then 3, though 3 was
    // given first.
    QCOMPARE(points.size(), std::size_t{2});
    QCOMPARE(points[0].id, std::int64_t{1});
    QCOMPARE(points[0].value, 470.0);
    QCOMPARE(points[1].id, std::int64_t{3});
    // The grouped "1,470.0" is read as 1470.
    QCOMPARE(points[1].value, 1470.0);
    QVERIFY(TrendSeries(runs, TrendKey{"Free MB", "NOSUCH"}).empty());
}

void TestResultTables::trendKey()
{
    std::vector<ResultTable> tables = ResultTablesOf(fixture("tablespaces.txt"));
    // CellRef names table 0, row 2 and column 2; the key takes the column's heading and the first
    // cell of that row.
    std::optional<TrendKey> key = TrendKeyOf(tables, CellRef{0, 2, 2});
    QVERIFY(key);
    QCOMPARE(key->column, std::string("Free MB"));
    QCOMPARE(key->rowKey, std::string("APP_DATA"));
    // Column 0 holds names, not numbers, so it has no key.
    QVERIFY(!TrendKeyOf(tables, CellRef{0, 2, 0})); // a name has no trend
    // There is no table 1, so no key.
    QVERIFY(!TrendKeyOf(tables, CellRef{1, 0, 0}));
    // A single-value result follows its first row whatever its key.
    std::vector<ResultTable> count = ResultTablesOf("\n  COUNT(*)\n----------\n        14\n");
    std::optional<TrendKey> countKey = TrendKeyOf(count, CellRef{0, 0, 0});
    QVERIFY(countKey);
    QCOMPARE(TrendValue(count, *countKey), std::optional<double>(14));
}

// Which value a stored result gives for a key: the first table with the
// column, the row by its first cell, numbers only.
void TestResultTables::trendValue_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("rowKey");
    QTest::addColumn<double>("value"); // NaN: none
    // A double column cannot hold an empty optional, so NaN marks rows with no value; it is
    // checked with isnan because NaN never compares equal.
    const double none = std::nan("");
    const QByteArray two = "\nNAME        SIZE_MB\n---------- --------\nSYSTEM          900\nUSERS          12.5\n";
    QTest::newRow("row by its first cell") << two << "SIZE_MB"
                                           << "USERS" << 12.5;
    QTest::newRow("no such row") << two << "SIZE_MB"
                                 << "TEMP" << none;
    QTest::newRow("no such column") << two << "FREE_MB"
                                    << "USERS" << none;
    // An empty row key takes the first row, here SYSTEM's 900.
    QTest::newRow("no row key: the first row") << two << "SIZE_MB"
                                               << "" << 900.0;
    // CR LF line ends read the same as LF.
    QTest::newRow("CR LF line ends") << QByteArray(two).replace("\n", "\r\n") << "SIZE_MB"
                                     << "USERS" << 12.5;
    QTest::newRow("grouped digits") << QByteArray("\n  SESSIONS\n----------\n     1,204\n") << "SESSIONS"
                                    << "" << 1204.0;
    QTest::newRow("overflow is no number")
        << QByteArray("\nNAME        SIZE_MB\n---------- --------\nSYSTEM     ########\n") << "SIZE_MB"
        << "SYSTEM" << none;
    QTest::newRow("text cell") << QByteArray("\nNAME       STATUS\n---------- ------\nSYSTEM     ONLINE\n") << "STATUS"
                               << "SYSTEM" << none;
    // Both tables have the column, and the first one's value wins.
    QTest::newRow("the first table with the column")
        << QByteArray("\nNAME        SIZE_MB\n---------- --------\nSYSTEM          900\n\nPROMPT between\n\n"
                      "NAME        SIZE_MB\n---------- --------\nSYSTEM          100\n")
        << "SIZE_MB"
        << "SYSTEM" << 900.0;
    QTest::newRow("no rows selected") << QByteArray("\nno rows selected\n") << "SIZE_MB"
                                      << "" << none;
    QTest::newRow("empty result") << QByteArray() << "SIZE_MB"
                                  << "" << none;
}

void TestResultTables::trendValue()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, column);
    QFETCH(QString, rowKey);
    QFETCH(double, value);
    const std::optional<double> got =
        TrendValue(ResultTablesOf(result.toStdString()), TrendKey{column.toStdString(), rowKey.toStdString()});
    if (std::isnan(value)) {
        // When a value turns up that should not, the message shows it.
        QVERIFY2(!got, got ? QByteArray::number(*got).constData() : "");
    } else {
        QVERIFY(got);
        QCOMPARE(*got, value);
    }
}

// Export result: the name's extension decides the form; a bare name takes
// the chosen filter's.
void TestResultTables::exportTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    // The formats go into the table as ints, so the columns need no registered meta type.
    const int csv = int(ExportFormat::Csv), json = int(ExportFormat::Json), text = int(ExportFormat::Text);
    QTest::newRow("csv by name") << "/t/a.csv" << json << "/t/a.csv" << csv;
    QTest::newRow("json by name, any case") << "/t/a.JSON" << csv << "/t/a.JSON" << json;
    QTest::newRow("text by name") << "/t/a.txt" << csv << "/t/a.txt" << text;
    // A name without an extension gets the chosen filter's extension appended.
    QTest::newRow("bare name takes the filter's extension") << "/t/report" << json << "/t/report.json" << json;
    QTest::newRow("bare name, csv") << "/t/report" << csv << "/t/report.csv" << csv;
    // Only the last part of the path is searched for an extension, so the dot in "v1.2" does not
    // count.
    QTest::newRow("a dot in the folder is no extension") << "/t/v1.2/report" << text << "/t/v1.2/report.txt" << text;
    // A name that only starts with a dot has no extension, so ".csv" is appended.
    QTest::newRow("hidden file") << "/t/.report" << csv << "/t/.report.csv" << csv;
    // An unknown extension is kept, and the format comes from the filter.
    QTest::newRow("other extension keeps the filter") << "/t/a.dat" << json << "/t/a.dat" << json;
    // A name that ends in a slash is returned unchanged.
    QTest::newRow("folder only is left alone") << "/t/" << csv << "/t/" << csv;
}

void TestResultTables::exportTarget()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, file);
    QFETCH(int, format);
    const ExportTarget t = ExportTargetOf(name.toStdString(), ExportFormat(filter));
    QCOMPARE(QString::fromStdString(t.fileName), file);
    QCOMPARE(int(t.format), format);
}

QTEST_GUILESS_MAIN(TestResultTables)
#include "test_resulttables.moc"
