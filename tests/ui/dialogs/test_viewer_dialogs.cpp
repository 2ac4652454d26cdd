/*
 * Checks the read-only text viewer behind both the task description and the associated-SQL
 * dialogs: its layout and keys, how line ends become display lines, and how
 * ShowTaskDescriptionDialog and ShowTaskSqlDialog find, read and warn about the text they show.
 * Those calls run the viewer modally, so each end-to-end test installs a ModalDriver from
 * watchViewer. The driver records into a Seen what the viewer showed, including the reporter's
 * messages at that moment, and then presses OK so the call returns. Files are written into a
 * ScratchDir and named in the task record by bare name. The missing-file cases use a ModalRejecter
 * and expect no window at all, only an error message.
 */
#include "support/ModalHelper.h"

#include "base/Reporter.h"
#include "catalogue/TaskCatalogue.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CViewerDlgs.h"
#include "ui/dialogs/Dialogs.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <cstring>

using namespace pellix;
using namespace pellix::ui;
using dialogtest::ModalDriver;
using dialogtest::ModalRejecter;
using testsupport::ScratchDir;

namespace {

// Builds a task record from C strings. t{} zeroes every field, and copying at most size - 1 bytes
// keeps each field terminated, so a string that is too long is cut rather than overrunning the
// field.
TaskRecord task(const char* description, const char* sql7 = "", const char* sql8 = "")
{
    TaskRecord t{};
    std::strncpy(t.description, description, sizeof t.description - 1);
    std::strncpy(t.sqlFile7, sql7, sizeof t.sqlFile7 - 1);
    std::strncpy(t.sqlFile8, sql8, sizeof t.sqlFile8 - 1);
    return t;
}

// Turns the reporter's recorded lines into a QStringList so they can be compared in one QCOMPARE.
QStringList messages(const RecordingReporter& rep)
{
    QStringList out;
    for (const auto& line : rep.lines())
        out << QString::fromStdString(line);
    return out;
}

// Gives one entry per text block, so text ending in a line end yields a last, empty entry, as in
// layout's expected list.
QStringList lines(const QPlainTextEdit* edit)
{
    QStringList out;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// What a viewer showed when it opened, and the messages given before it.
struct Seen {
    QString caption;
    QStringList lines;
    QStringList messagesBefore;
    bool fixedPitch = false;
};

// Returns a heap driver that the caller owns. The lambda holds seen and rep by reference, so both
// must outlive the driver. Messages are copied at the moment the viewer appears, which is how a
// warning given before the viewer is told apart from one given after it.
template <class Dlg>
ModalDriver* watchViewer(Seen& seen, const RecordingReporter& rep)
{
    return new ModalDriver([&seen, &rep](QWidget* w) {
        if (auto* dlg = qobject_cast<Dlg*>(w)) {
            seen.caption = dlg->windowTitle();
            seen.lines = lines(dlg->textEdit());
            seen.messagesBefore = messages(rep);
            seen.fixedPitch = QFontInfo(dlg->textEdit()->font()).fixedPitch();
            // Return on OK accepts the viewer so the modal Show call returns; any other window is
            // closed for the same reason.
            QTest::keyClick(dlg->okButton(), Qt::Key_Return);
        } else {
            w->close();
        }
    });
}

} // namespace

// Registers the enum with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(pellix::ui::CTextViewerDlg::Kind)

class TestViewerDialogs : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void sqlFontIsFixedPitch();
    void displayText_data();
    void displayText();
    void inlineDescription();
    void descriptionFile();
    void descriptionMissingFile();
    void sqlByVersion_data();
    void sqlByVersion();
    void sqlMissingFile();
    void sqlTooLargeWarnsBeforeTheViewer();
    void sqlLongLineShownBroken();
    void westernBytesDecoded();
};

// Both viewers are one dialog; the kinds differ in caption, size and font.
void TestViewerDialogs::layout_data()
{
    QTest::addColumn<CTextViewerDlg::Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("description") << CTextViewerDlg::Kind::Description << "Description";
    QTest::newRow("sql") << CTextViewerDlg::Kind::Sql << "Associated SQL";
}

void TestViewerDialogs::layout()
{
    QFETCH(CTextViewerDlg::Kind, kind);
    QFETCH(QString, caption);
    CTextViewerDlg dlg(kind, nullptr);
    dlg.m_strText = "first\r\nsecond line\r\n";
    // OnInitDialog is called before show(), and afterwards the edit holds the CR LF text as three
    // blocks.
    dlg.OnInitDialog();
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(dlg.windowTitle(), caption);
    QPlainTextEdit* edit = dlg.textEdit();
    QCOMPARE(edit->objectName(), QString("textEdit"));
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(lines(edit), (QStringList{"first", "second line", ""}));
    QVERIFY(dlg.okButton()->isDefault());
    // OK is the default button and holds focus when the dialog opens; one Tab then moves focus to
    // the edit.
    QCOMPARE(QApplication::focusWidget(), dlg.okButton());
    QTest::keyClick(dlg.okButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Typing changes nothing; Enter in the edit presses OK.
    QTest::keyClicks(edit, "x");
    QCOMPARE(lines(edit), (QStringList{"first", "second line", ""}));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestViewerDialogs::sqlFontIsFixedPitch()
{
    CSqlDlg dlg;
    QVERIFY(QFontInfo(dlg.textEdit()->font()).fixedPitch());
    // A default-constructed CSqlDlg already has the 9-point fixed-pitch font, without OnInitDialog
    // or show().
    QCOMPARE(dlg.textEdit()->font().pointSize(), 9);
}

void TestViewerDialogs::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << "a\r\nb\r\n"
                           << "a\nb\n";
    // A CR left at the very end is dropped rather than shown as an empty line.
    QTest::newRow("cut after CR") << "a\r\nb\r"
                                  << "a\nb";
    // A lone CR in the middle of the text still ends a line.
    QTest::newRow("lone CR") << "a\rb"
                             << "a\nb";
    QTest::newRow("no line end") << "abc"
                                 << "abc";
}

void TestViewerDialogs::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(viewerDisplayText(text), shown);
}

void TestViewerDialogs::inlineDescription()
{
    RecordingReporter rep;
    Seen seen;
    std::unique_ptr<ModalDriver> driver(watchViewer<CDescriptionDlg>(seen, rep));
    // Lower-case *file is not taken as the file prefix: the text is shown as written and no
    // message is given.
    ShowTaskDescriptionDialog(nullptr, task("*file notes.txt"), rep);
    QCOMPARE(driver->seen(), 1);
    QCOMPARE(seen.caption, QString("Description"));
    QCOMPARE(seen.lines, QStringList{"*file notes.txt"});
    QVERIFY(rep.messages.empty());
}

void TestViewerDialogs::descriptionFile()
{
    ScratchDir dir;
    const QByteArray line250(250, 'd');
    dir.write("notes.txt", "Notes\r\n" + line250 + "\n");
    RecordingReporter rep;
    Seen seen;
    std::unique_ptr<ModalDriver> driver(watchViewer<CDescriptionDlg>(seen, rep));
    // Upper-case *FILE names a file, and the spaces before the name are skipped.
    ShowTaskDescriptionDialog(nullptr, task("*FILE   notes.txt"), rep);
    QCOMPARE(driver->seen(), 1);
    // The 250-character line is one line.
    QCOMPARE(seen.lines, (QStringList{"Notes", QString(line250), ""}));
}

void TestViewerDialogs::descriptionMissingFile()
{
    ScratchDir dir;
    RecordingReporter rep;
    ModalRejecter rejecter;
    QWidget owner;
    // Neither call opens a window; each only reports an error. With nothing after *FILE the name
    // is empty, hence the double space in the second message.
    ShowTaskDescriptionDialog(&owner, task("*FILE missing.txt"), rep);
    ShowTaskDescriptionDialog(&owner, task("*FILE"), rep);
    QCoreApplication::processEvents();
    QCOMPARE(rejecter.seen(), 0);
    QCOMPARE(messages(rep),
             (QStringList{"Error: The file missing.txt cannot be open", "Error: The file  cannot be open"}));
    // The error is owned by the widget passed in.
    QCOMPARE(rep.messages[0].owner, static_cast<WindowHandle>(&owner));
}

void TestViewerDialogs::sqlByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("first");
    // Row 7.x passes 1 and row 8.x passes 0; version 0 reads the sqlFile8 name, as sqlMissingFile
    // also shows.
    QTest::newRow("7.x") << 1 << "select * from v$version;";
    QTest::newRow("8.x") << 0 << "select *";
}

void TestViewerDialogs::sqlByVersion()
{
    QFETCH(int, version);
    QFETCH(QString, first);
    ScratchDir dir;
    // The scripts are copied from the test data into the scratch directory, where the task's bare
    // names are looked up.
    QVERIFY(QFile::copy(PELLIX_TEST_DATA "/dialogs/task7.sql", dir.file("task7.sql")));
    QVERIFY(QFile::copy(PELLIX_TEST_DATA "/dialogs/task8.sql", dir.file("task8.sql")));
    RecordingReporter rep;
    Seen seen;
    std::unique_ptr<ModalDriver> driver(watchViewer<CSqlDlg>(seen, rep));
    ShowTaskSqlDialog(nullptr, task("", "task7.sql", "task8.sql"), version, rep);
    QCOMPARE(driver->seen(), 1);
    QCOMPARE(seen.caption, QString("Associated SQL"));
    // value(0) gives an empty string rather than failing if the viewer showed no lines.
    QCOMPARE(seen.lines.value(0), first);
    QVERIFY(seen.fixedPitch);
    QVERIFY(rep.messages.empty());
}

void TestViewerDialogs::sqlMissingFile()
{
    ScratchDir dir;
    RecordingReporter rep;
    ModalRejecter rejecter;
    // Only the file for the chosen version is reported; the sqlFile7 name does not appear.
    ShowTaskSqlDialog(nullptr, task("", "seven.sql", "eight.sql"), 0, rep);
    QCoreApplication::processEvents();
    QCOMPARE(rejecter.seen(), 0);
    // This message ends with an exclamation mark, unlike the description viewer's.
    QCOMPARE(messages(rep), QStringList{"Error: The file eight.sql cannot be open!"});
}

void TestViewerDialogs::sqlTooLargeWarnsBeforeTheViewer()
{
    ScratchDir dir;
    QByteArray big;
    // Each line counts with a CR LF although it is written with LF: 499 lines of 98 plus 2 make
    // 49,900, and the last line of 99 plus 2 makes 50,001, one over the limit.
    for (int i = 0; i < 499; ++i)
        big += QByteArray(98, 'x') + "\n";
    big += QByteArray(99, 'y') + "\n"; // 50001 characters with CR LF
    dir.write("big.sql", big);
    RecordingReporter rep;
    Seen seen;
    std::unique_ptr<ModalDriver> driver(watchViewer<CSqlDlg>(seen, rep));
    ShowTaskSqlDialog(nullptr, task("", "", "big.sql"), 0, rep);
    QCOMPARE(driver->seen(), 1);
    // The warning is already recorded when the viewer appears, so it comes before the viewer, and
    // the viewer still opens.
    QCOMPARE(seen.messagesBefore, QStringList{"Warning: The SQL code is too large (> 50,000 charaters)"});
    // Five hundred lines with no empty last one fit text cut at 50,000 characters: the final LF
    // goes, and the CR left at the end is dropped, as in the "cut after CR" row.
    QCOMPARE(seen.lines.size(), 500);
    QCOMPARE(seen.lines.last(), QString(99, 'y'));
}

void TestViewerDialogs::sqlLongLineShownBroken()
{
    ScratchDir dir;
    dir.write("long.sql", QByteArray(600, 's') + "\n");
    RecordingReporter rep;
    Seen seen;
    std::unique_ptr<ModalDriver> driver(watchViewer<CSqlDlg>(seen, rep));
    ShowTaskSqlDialog(nullptr, task("", "", "long.sql"), 0, rep);
    // A 600-character line comes out as 499 and 101 characters, so the SQL viewer breaks lines at
    // 499; the empty last entry comes from the final line end.
    QCOMPARE(seen.lines, (QStringList{QString(499, 's'), QString(101, 's'), ""}));
}

void TestViewerDialogs::westernBytesDecoded()
{
    ScratchDir dir;
    // The first line holds a byte that is not valid UTF-8 and the second is valid UTF-8; both are
    // expected as the UTF-8 strings below, so one file may mix the two.
    dir.write("fr.sql", "-- Connect\xE9.\n-- d\xC3\xA9j\xC3\xA0\n");
    RecordingReporter rep;
    Seen seen;
    std::unique_ptr<ModalDriver> driver(watchViewer<CSqlDlg>(seen, rep));
    ShowTaskSqlDialog(nullptr, task("", "", "fr.sql"), 0, rep);
    QCOMPARE(seen.lines.mid(0, 2),
             (QStringList{QString::fromUtf8("-- Connect\xC3\xA9."), QString::fromUtf8("-- d\xC3\xA9j\xC3\xA0")}));
}

QTEST_MAIN(TestViewerDialogs)
#include "test_viewer_dialogs.moc"
