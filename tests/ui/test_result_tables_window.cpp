// The tables of a result in the window: Export result (CSV, JSON, the text
// as shown) through a replaced file chooser, Copy as table on the
// clipboard, when each is enabled, and Trend drawn from a temporary journal
// of earlier runs. The real main window on the demo.
#include "journal/Journal.h"
#include "support/MainFrameFixture.h"
#include "support/ModalHelper.h"
#include "ui/ResultTableActions.h"
#include "ui/dialogs/CTrendDlg.h"
#include "ui/logic/CommandIds.h"

#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QScatterSeries>
#include <QStatusBar>
#include <QValueAxis>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>

using namespace pellix;
using guitest::MainFrame;

namespace {

// Members built in declaration order: the folder, then the path inside it, then the PELLIX_JOURNAL
// setting made from that path.
struct JournalFile {
    QTemporaryDir dir;
    QString path = dir.filePath("journal.db");
    testsupport::ScopedEnv env{"PELLIX_JOURNAL", path.toStdString()};
};

// Reads a file from the results folder of the test data, e.g. fixture("tablespaces.csv") for the
// golden CSV.
QByteArray fixture(const char* name)
{
    return testsupport::readFile(QStringLiteral(PELLIX_TEST_DATA "/results/") + name);
}

// A stored run of the demo's tablespace report; `freeMb` is APP_DATA's free space as printed.
std::int64_t addRun(const QString& path, std::int64_t startedMs, const std::string& result,
                    const std::string& label = "Tablespaces", const std::string& alias = "DEMO",
                    RunOutcome outcome = RunOutcome::Ok)
{
    // Records one run with the given start time, result, task, alias and outcome, and returns the
    // id record leaves in r; the defaults make it the demo's tablespace report on DEMO, ended Ok.
    Journal j(path.toStdString());
    JournalRun r;
    r.startedMs = startedMs;
    r.category = "Storage";
    r.label = label;
    r.alias = alias;
    r.clientVersion = "8.x";
    r.user = "SYSTEM";
    r.outcome = outcome;
    r.result = result;
    j.record(r);
    return r.id;
}

// The caller pads appDataFree to the ten-character column, e.g. "     470.0". Split at LF the
// report has eight lines: 0 Connected., 1 blank, 2 heading, 3 dashes, 4 SYSTEM, 5 APP_DATA, 6
// blank, 7 the rows-selected line; trendCell's rows count on these numbers.
std::string tablespaces(const char* appDataFree)
{
    return std::string("Connected.\r\n\r\nTablespace        Total MB    Free MB\r\n"
                       "--------------- ---------- ----------\r\n"
                       "SYSTEM               900.0        4.0\r\n"
                       "APP_DATA           3,072.0 ") +
           appDataFree + "\r\n\r\n2 rows selected.\r\n";
}

// Right-clicks the pane at a line and column; the menu is closed again at
// once. Returns whether Trend was offered in it.
bool rightClickAt(MainFrame& m, int line, long column)
{
    const QStringList lines = m.pane()->shownText().split('\n');
    long pos = column;
    for (int i = 0; i < line; ++i)
        pos += lines[i].size() + 1;
    // The line is scrolled into view before its point is taken.
    m.pane()->ensureLineVisible(line);
    const QPoint at = m.pane()->pointOf(pos) + QPoint(2, 4);
    QMenu* popup = m.frame->resultActionsMenu();
    bool trend = false;
    // The zero-delay timer can fire only once an event loop runs after the context event is sent;
    // it reads whether Trend is both enabled and visible while the menu is up, then closes the
    // menu.
    QTimer::singleShot(0, popup, [&] {
        trend = m.frame->action(ID_TREND)->isEnabled() && m.frame->action(ID_TREND)->isVisible();
        popup->close();
    });
    // The event carries the point in both viewport and global coordinates and goes straight to the
    // viewport, as a right-click there would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, m.pane()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m.pane()->viewport(), &event);
    return trend;
}

// ... on the first character of `needle` on line `line`.
bool rightClick(MainFrame& m, int line, const QString& needle)
{
    // Column of the first match on that line; value gives an empty string for a line past the end,
    // so indexOf yields -1 there too.
    const qsizetype column = m.pane()->shownText().split('\n').value(line).indexOf(needle);
    // qFatal stops the whole run rather than clicking at a wrong place.
    if (column < 0)
        qFatal("no %s on line %d", qPrintable(needle), line);
    return rightClickAt(m, line, long(column));
}

} // namespace

// Each slot that needs the journal builds a JournalFile before its MainFrame, so the window opens
// that test's journal.
class TestResultTablesWindow : public QObject {
    Q_OBJECT
private slots:
    void keys();
    void enableRules_data();
    void enableRules();
    void largeResultReadInTheBackground();
    void exportResult_data();
    void exportResult();
    void exportFailsAndCancels();
    void exportFileDialog_data();
    void exportFileDialog();
    void copyAsTable();
    void trendCell_data();
    void trendCell();
    void trendDialog_data();
    void trendDialog();
    void trendOfPastRuns();
    void trendAfterARun();
    void trendOutOfTheWayWithoutJournal();
};

void TestResultTablesWindow::keys()
{
    // Ctrl+E exports and Ctrl+Shift+C copies as table; plain Ctrl+C is checked below to keep its
    // own command.
    QCOMPARE(AcceleratorCommand(QKeyEvent(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier)), ID_EXPORT_RESULT);
    QCOMPARE(AcceleratorCommand(QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier)),
             ID_COPY_AS_TABLE);
    // Ctrl+C stays Copy.
    QCOMPARE(AcceleratorCommand(QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier)), ID_RESULT_COPY);
}

void TestResultTablesWindow::enableRules_data()
{
    // Each row is a pane text and whether Export result and Copy as table are on for it: any text
    // can be exported, but only text holding a table can be copied, so an error or no rows
    // selected leaves Copy off.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("exportOn");
    QTest::addColumn<bool>("copyOn");
    QTest::newRow("empty pane") << QByteArray() << false << false;
    QTest::newRow("text without a table") << QByteArray("ERROR:\nORA-12154: TNS:could not resolve\n") << true << false;
    QTest::newRow("no rows selected") << QByteArray("\nno rows selected\n") << true << false;
    QTest::newRow("a table") << fixture("tablespaces.txt") << true << true;
}

void TestResultTablesWindow::enableRules()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, exportOn);
    QFETCH(bool, copyOn);
    JournalFile jf;
    MainFrame m;
    // Text set straight in the pane is not a journal run, which is why Trend stays off below.
    m.pane()->setResultBytes(text.toStdString());
    m.frame->UpdateCommands();
    QCOMPARE(m.frame->action(ID_EXPORT_RESULT)->isEnabled(), exportOn);
    QCOMPARE(m.frame->action(ID_COPY_AS_TABLE)->isEnabled(), copyOn);
    // No right-click yet, no trend.
    QVERIFY(!m.frame->action(ID_TREND)->isEnabled());
    // Keys of a disabled command do nothing.
    QCOMPARE(m.frame->ExecuteCommand(ID_COPY_AS_TABLE), copyOn);
}

// A large result is read away from the window's thread: Copy as table comes
// on when the reading ends; asking for the tables before that waits for it.
void TestResultTablesWindow::largeResultReadInTheBackground()
{
    JournalFile jf;
    MainFrame m;
    // A heading and a dash line, then the same row added until the text is longer than
    // kReadAtOnce; rows counts the rows added, as the loop stops at the first size past it.
    std::string big = "\r\nNAME           SIZE_MB\r\n---------- -----------\r\n";
    std::size_t rows = 0;
    for (; big.size() <= ui::ResultTableActions::kReadAtOnce; ++rows)
        big += "SYSTEM             900\r\n";
    m.pane()->setResultBytes(big);
    // Right after the text is set its tables are not read yet, so Copy as table is off;
    // QTRY_VERIFY waits for the background read to turn it on.
    QVERIFY(!m.frame->action(ID_COPY_AS_TABLE)->isEnabled());
    QVERIFY(!m.frame->resultTables().isRead());
    QTRY_VERIFY(m.frame->action(ID_COPY_AS_TABLE)->isEnabled());
    QCOMPARE(m.frame->resultTables().tables().front().rows.size(), rows);

    // A reading overtaken by another result is dropped; the tables are those
    // of the text shown.
    m.pane()->setResultBytes(big);
    // The first text's reading is overtaken at once; the extra ID table makes the two texts
    // differ, so tables from the dropped reading would show as one table, not two.
    m.pane()->setResultBytes(big + "\r\n\r\nID\r\n--\r\n 1\r\n");
    // tables() waits for the reading of the shown text, so isRead holds after it.
    const std::vector<results::ResultTable> tables = m.frame->resultTables().tables();
    QCOMPARE(tables.size(), std::size_t(2));
    QCOMPARE(tables.front().rows.size(), rows);
    QVERIFY(m.frame->resultTables().isRead());
}

void TestResultTablesWindow::exportResult_data()
{
    // Each row: the name the chooser gives, the filter picked, the file expected and the golden
    // fixture to match. An extension in the name decides the form over the filter, as in csv by
    // name and text as shown; a bare name takes the filter's, so out becomes out.json.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("golden");
    QTest::newRow("csv by name") << "out.csv" << int(results::ExportFormat::Json) << "out.csv"
                                 << "tablespaces.csv";
    QTest::newRow("json by filter") << "out" << int(results::ExportFormat::Json) << "out.json"
                                    << "tablespaces.json";
    QTest::newRow("text as shown") << "out.txt" << int(results::ExportFormat::Csv) << "out.txt"
                                   << "tablespaces.txt";
}

void TestResultTablesWindow::exportResult()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QString, golden);
    JournalFile jf;
    // The stored bytes have CR LF line ends, as a run reads them.
    const std::int64_t id =
        addRun(jf.path, NowUnixMs(), QByteArray(fixture("tablespaces.txt")).replace("\n", "\r\n").toStdString());
    MainFrame m;
    int asked = 0;
    // The chooser is replaced: it counts its calls and returns the row's path and filter.
    m.frame->resultTables().setExportChooser([&](QWidget*) {
        ++asked;
        return ui::ExportChoice{jf.dir.filePath(name), results::ExportFormat(filter)};
    });
    m.frame->OpenPastRun(id);
    // umask can be read only by setting it, so 022 is set and the old mask put back at once; with
    // a mask of 022 the file is expected at 0666 & ~022 = 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // Ctrl+E on the tree runs Export result on the past run just opened.
    QTest::keyClick(m.tree(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    const QString file = jf.dir.filePath(written);
    QCOMPARE(testsupport::readFile(file), fixture(golden.toUtf8().constData()));
    // An ordinary file of the user's: the umask decides its mode.
    struct stat st {};
    QCOMPARE(::stat(file.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
    // Success is told in the status bar only; the reporter gets nothing.
    QCOMPARE(m.frame->messageText(), QStringLiteral("The result is exported to %1").arg(file));
    QVERIFY(m.reporter.messages.empty());
}

void TestResultTablesWindow::exportFailsAndCancels()
{
    JournalFile jf;
    MainFrame m;
    m.pane()->setResultBytes(fixture("tablespaces.txt").toStdString());
    QString target;
    m.frame->resultTables().setExportChooser([&](QWidget*) {
        // The chooser returns whatever target holds, empty at first, which is a cancel.
        return ui::ExportChoice{target, results::ExportFormat::Csv};
    });
    // A cancel writes nothing and says nothing.
    QVERIFY(m.frame->ExecuteCommand(ID_EXPORT_RESULT));
    QVERIFY(m.reporter.messages.empty());
    // An existing file stays whole when the new one cannot be written.
    target = jf.dir.filePath("ro/x.csv");
    // A file is made in folder ro before the folder's write permission is taken away.
    QVERIFY(QDir().mkpath(jf.dir.filePath("ro")));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\n");
    old.close();
    // The folder stays readable and enterable but not writable, so the export cannot make its new
    // file there.
    QFile::setPermissions(jf.dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
    // Root is not held back by the folder's mode, so the checks on the old file and the message
    // run only for other users.
    const bool root = ::geteuid() == 0; // root writes anyway
    QVERIFY(m.frame->ExecuteCommand(ID_EXPORT_RESULT));
    // Write permission is given back so the temporary folder can be removed.
    QFile::setPermissions(jf.dir.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!root) {
        QCOMPARE(testsupport::readFile(target), QByteArray("old\n"));
        QCOMPARE(m.reporter.messages.size(), std::size_t(1));
    }
    m.reporter.messages.clear();
    // A missing folder fails for every user, root included, and the message must start with its
    // fixed words and the target path.
    target = jf.dir.filePath("no/such/folder/x.csv");
    QVERIFY(m.frame->ExecuteCommand(ID_EXPORT_RESULT));
    QCOMPARE(m.reporter.messages.size(), std::size_t(1));
    QVERIFY2(m.reporter.messages.front().text.find("The result cannot be exported to " + target.toStdString()) == 0,
             m.reporter.messages.front().text.c_str());
}

// The real file dialog: the filter picked gives the form and, to a bare
// name, its extension; a cancel gives no file.
void TestResultTablesWindow::exportFileDialog_data()
{
    QTest::addColumn<int>("filter"); // index in the dialog's list; -1 cancels
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    // Rows: the filter index, the name typed, the file expected in the folder and the form
    // expected; a typed extension is kept, and a cancel yields an empty path and the Csv form.
    QTest::newRow("csv, the first filter") << 0 << "a"
                                           << "a.csv" << int(results::ExportFormat::Csv);
    QTest::newRow("json") << 1 << "a"
                          << "a.json" << int(results::ExportFormat::Json);
    QTest::newRow("text as shown") << 2 << "a"
                                   << "a.txt" << int(results::ExportFormat::Text);
    QTest::newRow("typed extension kept") << 1 << "b.json"
                                          << "b.json" << int(results::ExportFormat::Json);
    QTest::newRow("cancel") << -1 << "a"
                            << "" << int(results::ExportFormat::Csv);
}

void TestResultTablesWindow::exportFileDialog()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(int, format);
    QTemporaryDir dir;
    QWidget owner;
    // ModalDriver hands the modal dialog that ChooseExportFile opens to this lambda; seen counts
    // the dialogs it got.
    dialogtest::ModalDriver driver([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        if (filter < 0) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(dir.path());
        // fileTypeCombo is the dialog's own list of file types, found by object name.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types);
        // As a user's pick in the list.
        types->setCurrentIndex(filter);
        // setCurrentIndex alone emits neither activated nor textActivated, which Qt sends only for
        // a user's pick, so both are emitted by hand.
        emit types->activated(filter);
        emit types->textActivated(types->currentText());
        dialog->selectFile(typed);
        // Accepted as the OK button would be; the chosen file comes from the typed name and the
        // filter picked.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const ui::ExportChoice choice = ui::ChooseExportFile(&owner);
    QCOMPARE(driver.seen(), 1);
    // A cancel gives an empty path; otherwise the file lies in the folder set above.
    QCOMPARE(choice.path, file.isEmpty() ? QString() : dir.filePath(file));
    QCOMPARE(int(choice.format), format);
}

void TestResultTablesWindow::copyAsTable()
{
    JournalFile jf;
    MainFrame m;
    // Two tables with PROMPT text between them: both, a blank line apart.
    m.pane()->setResultBytes("\r\nNAME        SIZE_MB\r\n---------- --------\r\nSYSTEM          900\r\n"
                             "USERS          12.5\r\n\r\nTemporary space\r\n\r\nFILE       STATUS\r\n"
                             "---------- -------\r\ntemp01.dbf ONLINE\r\n");
    // The clipboard is cleared first so the text read below can only come from the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(m.tree(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Cells are parted by tabs and rows by LF; the PROMPT line is left out, and a blank line parts
    // the two tables.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("NAME\tSIZE_MB\nSYSTEM\t900\nUSERS\t12.5\n\nFILE\tSTATUS\ntemp01.dbf\tONLINE\n"));
    // Ctrl+C still copies the selection only.
    m.pane()->setSelection(1, 5);
    QTest::keyClick(m.tree(), Qt::Key_C, Qt::ControlModifier);
    // Positions 1 to 5 skip the leading line break and take NAME only, not the whole table.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("NAME"));
}

// Which right-clicks offer a trend: a number of a journal run's table only.
void TestResultTablesWindow::trendCell_data()
{
    // Rows: whether the run is opened from the journal, the line and text right-clicked, and
    // whether Trend is offered; the line numbers follow tablespaces().
    QTest::addColumn<bool>("fromJournal");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("offered");
    QTest::newRow("number of a stored run") << true << 5 << "470.0" << true;
    QTest::newRow("another row's number") << true << 4 << "900.0" << true;
    QTest::newRow("text cell") << true << 5 << "APP_DATA" << false;
    QTest::newRow("heading") << true << 2 << "Free MB" << false;
    QTest::newRow("feedback line") << true << 7 << "rows" << false;
    QTest::newRow("a result not in the journal") << false << 5 << "470.0" << false;
}

void TestResultTablesWindow::trendCell()
{
    QFETCH(bool, fromJournal);
    QFETCH(int, line);
    QFETCH(QString, needle);
    QFETCH(bool, offered);
    JournalFile jf;
    // The same report is stored in the journal and, for the other case, set straight in the pane,
    // so only where it comes from differs.
    const std::int64_t id = addRun(jf.path, NowUnixMs(), tablespaces("     470.0"));
    MainFrame m;
    QVERIFY(m.showAndActivate());
    if (fromJournal)
        m.frame->OpenPastRun(id);
    else
        m.pane()->setResultBytes(tablespaces("     470.0"));
    QCOMPARE(rightClick(m, line, needle), offered);
    // ExecuteCommand runs Trend only when the right-click found a cell for it, so its result
    // matches offered.
    QCOMPARE(m.frame->ExecuteCommand(ID_TREND), offered);
}

// The chart alone: its axes hold every point, even a single one or a flat
// line, and an empty series says why it is empty.
void TestResultTablesWindow::trendDialog_data()
{
    // Rows: the values of the points and the label expected; with no point the label says why,
    // otherwise it shows the hint.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("label");
    const QString hint = "Point at a run to see its time and value; click it to open that run.";
    QTest::newRow("none") << QList<double>{} << "No earlier run of this task holds this value.";
    QTest::newRow("one") << QList<double>{42} << hint;
    QTest::newRow("flat") << QList<double>{0, 0, 0} << hint;
    QTest::newRow("rising") << QList<double>{-5, 10, 2500.25} << hint;
}

void TestResultTablesWindow::trendDialog()
{
    QFETCH(QList<double>, values);
    QFETCH(QString, label);
    std::vector<results::TrendPoint> points;
    // Point i gets run id i + 1, a start time in seconds an hour apart from 1'800'000'000, and its
    // value; e.g. the third point of rising has id 3, time 1'800'007'200 and value 2500.25.
    for (qsizetype i = 0; i < values.size(); ++i)
        points.push_back({i + 1, 1'800'000'000 + i * 3600, values[i]});
    ui::CTrendDlg dialog("Trend", points);
    QCOMPARE(dialog.pointCount(), int(values.size()));
    QCOMPARE(dialog.hoverLabel()->text(), label);
    const QList<QAbstractAxis*> axes = dialog.chartView()->chart()->axes();
    QCOMPARE(axes.size(), 2);
    auto* time = qobject_cast<QDateTimeAxis*>(dialog.chartView()->chart()->axes(Qt::Horizontal).value(0));
    auto* value = qobject_cast<QValueAxis*>(dialog.chartView()->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(time && value);
    if (points.empty())
        return;
    // The axes must span a range even for one value or a flat line, e.g. 42 alone or three zeros;
    // values lie strictly inside, times may touch the ends.
    QVERIFY(time->min() < time->max());
    QVERIFY(value->min() < value->max());
    for (const results::TrendPoint& p : points) {
        QVERIFY(time->min().toSecsSinceEpoch() <= p.startedAt && p.startedAt <= time->max().toSecsSinceEpoch());
        QVERIFY(value->min() < p.value && p.value < value->max());
    }
    // Opening a point asks for its run; an index past the end asks nothing.
    QSignalSpy opened(&dialog, &ui::CTrendDlg::runRequested);
    // Index size - 1 is the last point and index size is past the end; only the first emits
    // runRequested, with the last point's id, which equals size.
    dialog.openPoint(int(points.size()) - 1);
    dialog.openPoint(int(points.size()));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.front().front().toLongLong(), qint64(points.size()));
}

void TestResultTablesWindow::trendOfPastRuns()
{
    JournalFile jf;
    // t0 is in milliseconds; the later runs come at 1 h, 1.5 h, 100 min, 110 min and 2 h after it.
    const std::int64_t t0 = 1'800'000'000'000;
    const std::int64_t first = addRun(jf.path, t0, tablespaces("     470.0"));
    addRun(jf.path, t0 + 3'600'000, tablespaces("   1,470.5"));
    // Of the six runs only three give points: the error run, the run on PROD and the run of
    // another task are left out, leaving 470.0, 1,470.5 and 370.0.
    addRun(jf.path, t0 + 5'400'000, "ERROR:\r\nORA-12154: TNS:could not resolve\r\n", "Tablespaces", "DEMO",
           RunOutcome::Error);
    addRun(jf.path, t0 + 6'000'000, tablespaces("      99.0"), "Tablespaces", "PROD"); // another database
    addRun(jf.path, t0 + 6'600'000, tablespaces("      12.0"), "Tablespaces usage");   // another task
    const std::int64_t last = addRun(jf.path, t0 + 7'200'000, tablespaces("     370.0"));
    MainFrame m;
    QVERIFY(m.showAndActivate());
    m.frame->OpenPastRun(last);
    // The right-click lands on the last run's 370.0 in the APP_DATA row.
    QVERIFY(rightClick(m, 5, "370.0"));
    QVERIFY(m.frame->ExecuteCommand(ID_TREND));
    auto* trend = m.frame->findChild<ui::CTrendDlg*>();
    QVERIFY(trend);
    QVERIFY(trend->isVisible());
    // The title names the column heading and the row's first cell.
    QVERIFY2(trend->windowTitle().contains("Free MB for APP_DATA"), qPrintable(trend->windowTitle()));
    QCOMPARE(trend->pointCount(), 3);
    const auto dots = trend->chartView()->chart()->series();
    QScatterSeries* scatter = nullptr;
    for (QAbstractSeries* s : dots)
        if (auto* sc = qobject_cast<QScatterSeries*>(s))
            scatter = sc;
    QVERIFY(scatter);
    QCOMPARE(scatter->count(), 3);
    // Each point is the run's start time in milliseconds and its value; the thousands separator in
    // 1,470.5 is read as 1470.5.
    QCOMPARE(scatter->at(0), QPointF(qreal(t0), 470.0));
    QCOMPARE(scatter->at(1), QPointF(qreal(t0 + 3'600'000), 1470.5));
    QCOMPARE(scatter->at(2), QPointF(qreal(t0 + 7'200'000), 370.0));
    // pointText and the hover label give local time and value, two spaces apart.
    const QString when = QDateTime::fromMSecsSinceEpoch(t0 + 3'600'000).toString("yyyy-MM-dd HH:mm:ss");
    QCOMPARE(trend->pointText(1), when + "  1470.5");
    // Hovering shows the run's time and value.
    emit scatter->hovered(scatter->at(1), true);
    QCOMPARE(trend->hoverLabel()->text(), when + "  1470.5");
    // A click on a point opens its run in the pane.
    emit scatter->clicked(scatter->at(0) + QPointF(1000, 0));
    // The click landed 1000 ms right of the first point and still opened its run, so the pane
    // shows the 470.0 report.
    QCOMPARE(m.pane()->resultBytes(), tablespaces("     470.0"));
    QVERIFY2(m.frame->messageText().startsWith("Past result of "), qPrintable(m.frame->messageText()));
    Q_UNUSED(first);
}

// The demo end to end: a task run twice, then the trend of one of its
// numbers has both runs.
void TestResultTablesWindow::trendAfterARun()
{
    JournalFile jf;
    MainFrame m;
    QVERIFY(m.showAndActivate());
    m.tree()->expandAll();
    const QList<QTreeWidgetItem*> found = m.tree()->findItems("Free space by tablespace", Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // Selecting the task runs and records it once and F5 runs it again, so the journal holds two
    // runs of the task on DEMO.
    m.tree()->setCurrentItem(found.front()); // runs and records the task
    QVERIFY(m.frame->ExecuteCommand(ID_REFRESH));
    // A shownRun above zero means the pane shows a recorded run, which Trend needs.
    QVERIFY(m.frame->resultTables().shownRun() > 0);
    const std::vector<results::ResultTable> tables = m.frame->resultTables().tables();
    QVERIFY(!tables.empty());
    const results::ResultTable& t = tables.front();
    // The first numeric column of the first table is picked.
    const auto numeric = std::find(t.numeric.begin(), t.numeric.end(), true);
    QVERIFY(numeric != t.numeric.end() && !t.rows.empty());
    const std::size_t column = std::size_t(numeric - t.numeric.begin());
    // The click goes to the last row at the last character of the column's span, start + width -
    // 1, e.g. a span starting at 16 with width 10 gives column 25.
    QVERIFY(rightClickAt(m, int(t.rowLines.back()), long(t.spans[column].start + t.spans[column].width - 1)));
    QVERIFY(m.frame->ExecuteCommand(ID_TREND));
    auto* trend = m.frame->findChild<ui::CTrendDlg*>();
    QVERIFY(trend);
    // Both runs give a point.
    QCOMPARE(trend->pointCount(), 2);
    // The copy in the pane holds the same tables as CSV.
    QVERIFY(m.frame->ExecuteCommand(ID_COPY_AS_TABLE));
    // The copy starts with the table's first heading.
    QVERIFY(QApplication::clipboard()->text().startsWith(QString::fromStdString(t.columns.front())));
}

void TestResultTablesWindow::trendOutOfTheWayWithoutJournal()
{
    // The journal is switched off through PELLIX_JOURNAL for this test only.
    testsupport::ScopedEnv off("PELLIX_JOURNAL", kJournalOff);
    MainFrame m;
    // Without a journal Trend is hidden from the start.
    QVERIFY(!m.frame->action(ID_TREND)->isVisible());
    m.pane()->setResultBytes(tablespaces("     470.0"));
    // setMenuPosition takes the place of a right-click at the offset of 470.0; no trend cell is
    // found there and the command refuses.
    m.frame->resultTables().setMenuPosition(m.pane()->shownText().indexOf("470.0"));
    QVERIFY(!m.frame->resultTables().hasTrendCell());
    QVERIFY(!m.frame->ExecuteCommand(ID_TREND));
}

QTEST_MAIN(TestResultTablesWindow)
#include "test_result_tables_window.moc"
