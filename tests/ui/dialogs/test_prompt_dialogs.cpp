/*
 * Qt Test cases for the three prompt dialogs (one value, two values, a SQL query) and for the
 * QtPromptDialogs front end that shows them modally. Each case opens a dialog with a
 * RecordingReporter, so error messages are captured rather than shown, then types or pastes
 * through simulated events and checks the result code, the visibility and the member that OK
 * fills. The value edits put text in capitals, and OK refuses blank or over-long input with a
 * reported error while the dialog stays open. The query edit keeps its case, turns line breaks
 * into CR LF, and is measured after EncodeQuery puts it in quotes. The modal cases drive the
 * window through ModalDriver.
 */
#include "support/ModalHelper.h"

#include "base/Reporter.h"
#include "run/TaskArguments.h"
#include "ui/dialogs/CPromptDlgs.h"
#include "ui/dialogs/Dialogs.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace pellix;
using namespace pellix::ui;
using dialogtest::ModalDriver;
using dialogtest::open;

namespace {

// Turns the reporter's recorded lines into a QStringList so that a whole sequence of messages can
// be compared at once.
QStringList messages(const RecordingReporter& rep)
{
    QStringList out;
    for (const auto& line : rep.lines())
        out << QString::fromStdString(line);
    return out;
}

// Types any text: letters past ASCII go as key events carrying their text.
void typeText(QWidget* w, const QString& text)
{
    // ASCII characters go through keyClick(char), which derives the key code. Any other character
    // is sent as a click whose key code is its upper-case code point and whose text is the
    // character itself, so the edit receives that exact character.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// The widgets that Tab visits, from the focused one on, until it comes back.
QList<QWidget*> tabCycle(QWidget* dlg, int steps)
{
    QList<QWidget*> out;
    // The focus is recorded before each Tab, so a steps value of widget count plus one shows the
    // cycle closing on its first widget. dlg is not used.
    for (int i = 0; i < steps; ++i) {
        out << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    Q_UNUSED(dlg);
    return out;
}

} // namespace

class TestPromptDialogs : public QObject {
    Q_OBJECT
private slots:
    void oneParamLayout();
    void oneParamCapitals_data();
    void oneParamCapitals();
    void capitalsKeepTheCursor();
    void oneParamBlankRefused_data();
    void oneParamBlankRefused();
    void oneParamLength_data();
    void oneParamLength();
    void escAndCloseCancel();
    void twoParamLayout();
    void twoParamOnlyFirstFilled();
    void twoParamBoth();
    void queryLayout();
    void queryEnterPressesOk_data();
    void queryEnterPressesOk();
    void queryCtrlEnterBreaksTheLine();
    void queryPasteKeepsLineBreaks();
    void queryEmptyRefused_data();
    void queryEmptyRefused();
    void queryEncodedLength_data();
    void queryEncodedLength();
    void queryEscCancels();
    void modalOneParameter();
    void modalCancel();
    void modalQueryThroughGathering();
};

void TestPromptDialogs::oneParamLayout()
{
    RecordingReporter rep;
    COneParamDlg dlg;
    // Before open the title is the dialog's default. m_title replaces it only once the dialog is
    // initialised.
    QCOMPARE(dlg.windowTitle(), QString("Get 1 parameter"));
    dlg.m_title = "Sessions of a user";
    dlg.m_label = "User name";
    open(dlg, rep);
    QCOMPARE(dlg.windowTitle(), QString("Sessions of a user"));
    QCOMPARE(dlg.label()->text(), QString("User name"));
    QVERIFY(dlg.valueEdit()->text().isEmpty());
    QCOMPARE(dlg.okButton()->text(), QString("OK"));
    QCOMPARE(dlg.cancelButton()->text(), QString("Cancel"));
    QVERIFY(dlg.okButton()->isDefault());
    QCOMPARE(tabCycle(&dlg, 4),
             (QList<QWidget*>{dlg.valueEdit(), dlg.okButton(), dlg.cancelButton(), dlg.valueEdit()}));
}

void TestPromptDialogs::oneParamCapitals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");
    // Blanks at either end are stored as typed; only capitals are applied.
    QTest::newRow("blanks kept") << " scott "
                                 << " SCOTT ";
    QTest::newRow("digits and signs") << "sys_42$x"
                                      << "SYS_42$X";
    // Letters past ASCII are put in capitals as well, which is why typeText sends their text
    // rather than a key code.
    QTest::newRow("accented letters") << QString::fromUtf8("d\xC3\xA9j\xC3\xA0")
                                      << QString::fromUtf8("D\xC3\x89J\xC3\x80");
}

void TestPromptDialogs::oneParamCapitals()
{
    QFETCH(QString, typed);
    QFETCH(QString, value);
    RecordingReporter rep;
    COneParamDlg dlg;
    open(dlg, rep);
    typeText(dlg.valueEdit(), typed);
    QCOMPARE(dlg.valueEdit()->text(), value);
    QTest::keyClick(dlg.valueEdit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Return presses OK, which closes the dialog as well as accepting it.
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.m_value, value);
    QVERIFY(rep.messages.empty());
}

void TestPromptDialogs::capitalsKeepTheCursor()
{
    RecordingReporter rep;
    COneParamDlg dlg;
    open(dlg, rep);
    QTest::keyClicks(dlg.valueEdit(), "abc");
    // After Home, the typed x goes in at position 0 and the cursor stays just after it, so putting
    // the text in capitals does not move the cursor to the end.
    QTest::keyClick(dlg.valueEdit(), Qt::Key_Home);
    QTest::keyClicks(dlg.valueEdit(), "x");
    QCOMPARE(dlg.valueEdit()->text(), QString("XABC"));
    QCOMPARE(dlg.valueEdit()->cursorPosition(), 1);
    // Pasted text is put in capitals as well.
    QApplication::clipboard()->setText("def");
    // The paste goes in at the cursor, between X and ABC.
    dlg.valueEdit()->paste();
    QCOMPARE(dlg.valueEdit()->text(), QString("XDEFABC"));
}

void TestPromptDialogs::oneParamBlankRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Text made only of blanks or a tab counts as empty; the test expects it to be left in the
    // edit as typed after the refusal.
    QTest::newRow("blanks") << "   ";
    QTest::newRow("tab and blank") << "\t ";
}

void TestPromptDialogs::oneParamBlankRefused()
{
    QFETCH(QString, text);
    RecordingReporter rep;
    COneParamDlg dlg;
    open(dlg, rep);
    dlg.valueEdit()->setText(text);
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    QCOMPARE(messages(rep), QStringList{"Error: The parameter is empty"});
    // The error is reported with the dialog's own window as its owner.
    QCOMPARE(rep.messages[0].owner, static_cast<WindowHandle>(static_cast<QWidget*>(&dlg)));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.valueEdit()->text(), text);
    // The user can go on typing and confirm.
    QTest::keyClicks(dlg.valueEdit(), "x");
    // Keypad Enter acts like Return. The blanks stay in front, so "   " plus "X" is stored as "
    // X".
    QTest::keyClick(dlg.valueEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_value, text + "X");
}

void TestPromptDialogs::oneParamLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The accepted maximum is 999 characters; one more gives the too-long error.
    QTest::newRow("999 characters") << QString(999, 'A') << true;
    QTest::newRow("1000 characters") << QString(1000, 'A') << false;
    // The argument counts bytes: 500 two-byte letters do not fit.
    QTest::newRow("1000 bytes") << QString(500, QChar(0xC9)) << false;
}

void TestPromptDialogs::oneParamLength()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    RecordingReporter rep;
    COneParamDlg dlg;
    open(dlg, rep);
    dlg.valueEdit()->setText(text);
    // Calling OnOK directly runs the same checks as the button, without going through key events.
    dlg.OnOK();
    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QCOMPARE(dlg.m_value, text);
        QVERIFY(rep.messages.empty());
    } else {
        QVERIFY(dlg.isVisible());
        // On refusal m_value stays empty, because the member is written only when the checks pass.
        QVERIFY(dlg.m_value.isEmpty());
        QCOMPARE(messages(rep), QStringList{"Error: The parameter is too long (more than 999 characters)"});
    }
}

void TestPromptDialogs::escAndCloseCancel()
{
    RecordingReporter rep;
    {
        COneParamDlg dlg;
        open(dlg, rep);
        QTest::keyClicks(dlg.valueEdit(), "scott");
        QTest::keyClick(dlg.valueEdit(), Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.m_value.isEmpty());
    }
    {
        CTwoParamDlg dlg;
        open(dlg, rep);
        QTest::keyClicks(dlg.value1Edit(), "a");
        QTest::keyClicks(dlg.value2Edit(), "b");
        // close returns true because the dialog agrees to close, and the closing counts as a
        // rejection.
        QVERIFY(dlg.close()); // the close box
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(dlg.m_value1.isEmpty() && dlg.m_value2.isEmpty());
    }
    {
        CQueryDlg dlg;
        open(dlg, rep);
        QTest::keyClicks(dlg.queryEdit(), "select 1");
        QTest::mouseClick(dlg.cancelButton(), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(dlg.m_query.isEmpty());
    }
    QVERIFY(rep.messages.empty());
}

void TestPromptDialogs::twoParamLayout()
{
    RecordingReporter rep;
    CTwoParamDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Get 2 parameters"));
    dlg.m_title = "Objects";
    dlg.m_label1 = "Owner";
    dlg.m_label2 = "Type";
    open(dlg, rep);
    QCOMPARE(dlg.windowTitle(), QString("Objects"));
    QCOMPARE(dlg.label1()->text(), QString("Owner"));
    QCOMPARE(dlg.label2()->text(), QString("Type"));
    QCOMPARE(tabCycle(&dlg, 5), (QList<QWidget*>{dlg.value1Edit(), dlg.value2Edit(), dlg.okButton(), dlg.cancelButton(),
                                                 dlg.value1Edit()}));
    // The second edit puts text in capitals too.
    QTest::keyClicks(dlg.value2Edit(), "table");
    QCOMPARE(dlg.value2Edit()->text(), QString("TABLE"));
}

void TestPromptDialogs::twoParamOnlyFirstFilled()
{
    RecordingReporter rep;
    CTwoParamDlg dlg;
    open(dlg, rep);
    QTest::keyClicks(dlg.value1Edit(), "scott");
    // Return in the first edit presses OK, and the empty second value is refused with the same
    // message the one-value dialog uses.
    QTest::keyClick(dlg.value1Edit(), Qt::Key_Return);
    QCOMPARE(messages(rep), QStringList{"Error: The parameter is empty"});
    QVERIFY(dlg.isVisible());
    // With the first value empty and the second filled, OK is also refused. Each refusal adds one
    // message.
    dlg.value1Edit()->clear();
    QTest::keyClicks(dlg.value2Edit(), "x");
    dlg.OnOK();
    QCOMPARE(messages(rep), (QStringList{"Error: The parameter is empty", "Error: The parameter is empty"}));
    QVERIFY(dlg.isVisible());
}

void TestPromptDialogs::twoParamBoth()
{
    RecordingReporter rep;
    CTwoParamDlg dlg;
    open(dlg, rep);
    QTest::keyClicks(dlg.value1Edit(), " scott");
    QTest::keyClicks(dlg.value2Edit(), "emp ");
    QTest::keyClick(dlg.value2Edit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Blanks around either value are kept.
    QCOMPARE(dlg.m_value1, QString(" SCOTT"));
    QCOMPARE(dlg.m_value2, QString("EMP "));
}

void TestPromptDialogs::queryLayout()
{
    RecordingReporter rep;
    CQueryDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Enter a query (in SQL)"));
    dlg.m_title = "Free query";
    open(dlg, rep);
    QCOMPARE(dlg.windowTitle(), QString("Free query"));
    QVERIFY(!dlg.queryEdit()->isReadOnly());
    QCOMPARE(tabCycle(&dlg, 4),
             (QList<QWidget*>{dlg.queryEdit(), dlg.okButton(), dlg.cancelButton(), dlg.queryEdit()}));
}

void TestPromptDialogs::queryEnterPressesOk_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    // Shift+Return presses OK as well. Only Ctrl+Return inserts a line break, as the next test
    // shows.
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
}

void TestPromptDialogs::queryEnterPressesOk()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RecordingReporter rep;
    CQueryDlg dlg;
    open(dlg, rep);
    QTest::keyClicks(dlg.queryEdit(), "Select * from dual");
    QTest::keyClick(dlg.queryEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_query, QString("Select * from dual")); // case kept
    // EncodeQuery wraps the text in single quotes.
    QCOMPARE(QString::fromStdString(EncodeQuery(dlg.m_query.toStdString())), QString("'Select * from dual'"));
}

void TestPromptDialogs::queryCtrlEnterBreaksTheLine()
{
    RecordingReporter rep;
    CQueryDlg dlg;
    open(dlg, rep);
    QTest::keyClicks(dlg.queryEdit(), "select 'A'");
    // Ctrl+Return adds a line instead of pressing OK, so the dialog stays open.
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(dlg.isVisible());
    QTest::keyClicks(dlg.queryEdit(), "from dual");
    QCOMPARE(dlg.queryEdit()->blockCount(), 2);
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The stored line break is CR LF. EncodeQuery doubles the inner quotes and turns the CR LF
    // into two blanks: "select 'A'", CR LF, "from dual" becomes 'select ''A''  from dual'.
    QCOMPARE(dlg.m_query, QString("select 'A'\r\nfrom dual"));
    QCOMPARE(QString::fromStdString(EncodeQuery(dlg.m_query.toStdString())), QString("'select ''A''  from dual'"));
}

void TestPromptDialogs::queryPasteKeepsLineBreaks()
{
    RecordingReporter rep;
    CQueryDlg dlg;
    open(dlg, rep);
    QApplication::clipboard()->setText("select 1\nfrom dual\n");
    // Ctrl+V pastes and keeps LF in the edit. The change to CR LF happens only when OK stores
    // m_query.
    QTest::keyClick(dlg.queryEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dlg.queryEdit()->toPlainText(), QString("select 1\nfrom dual\n"));
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_query, QString("select 1\r\nfrom dual\r\n"));
    // A final line break stays, as blanks before the closing quote.
    QCOMPARE(QString::fromStdString(EncodeQuery(dlg.m_query.toStdString())), QString("'select 1  from dual  '"));
}

void TestPromptDialogs::queryEmptyRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Lines holding only blanks and tabs count as empty SQL.
    QTest::newRow("blank lines") << "  \n\t\n ";
}

void TestPromptDialogs::queryEmptyRefused()
{
    QFETCH(QString, text);
    RecordingReporter rep;
    CQueryDlg dlg;
    open(dlg, rep);
    dlg.queryEdit()->setPlainText(text);
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Return);
    QCOMPARE(messages(rep), QStringList{"Error: The SQL code is empty"});
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.queryEdit()->toPlainText(), text);
}

void TestPromptDialogs::queryEncodedLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("shortest") << "x" << true;
    // The encoded size is the text plus two quotes. 997 characters give 999, the limit, and 998
    // give 1000, which is refused.
    QTest::newRow("encoded 999") << QString(997, 'x') << true;
    QTest::newRow("encoded 1000") << QString(998, 'x') << false;
    // Each quote is doubled, so 990 + 8×2 + 2 = 1008 goes over the limit.
    QTest::newRow("quotes doubled") << (QString(990, 'x') + QString(8, '\'')) << false;
    // The line break becomes CR LF, two characters: 996 + 2 + 2 = 1000 is refused, while 995 + 2 +
    // 2 = 999 fits.
    QTest::newRow("line break counts as CR LF") << (QString(996, 'x') + "\n") << false;
    QTest::newRow("line break fits") << (QString(995, 'x') + "\n") << true;
}

void TestPromptDialogs::queryEncodedLength()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    RecordingReporter rep;
    CQueryDlg dlg;
    open(dlg, rep);
    dlg.queryEdit()->setPlainText(text);
    dlg.OnOK();
    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QVERIFY(rep.messages.empty());
        // Every accepted query stays within kMaxArgumentLength once encoded.
        QVERIFY(EncodeQuery(dlg.m_query.toStdString()).size() <= kMaxArgumentLength);
    } else {
        QVERIFY(dlg.isVisible());
        QCOMPARE(messages(rep),
                 QStringList{"Error: The SQL code is too long (more than 999 characters once put in quotes)"});
    }
}

void TestPromptDialogs::queryEscCancels()
{
    RecordingReporter rep;
    CQueryDlg dlg;
    open(dlg, rep);
    QTest::keyClicks(dlg.queryEdit(), "select 1");
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(dlg.m_query.isEmpty());
}

void TestPromptDialogs::modalOneParameter()
{
    RecordingReporter rep;
    // Takes no parent window and the reporter. Each ask call shows one modal dialog and returns an
    // optional, which is empty on cancel.
    QtPromptDialogs prompts(nullptr, &rep);
    QString caption, label;
    // Captured by reference so the title and label can be checked after the modal call returns.
    ModalDriver driver([&](QWidget* w) {
        auto* dlg = qobject_cast<COneParamDlg*>(w);
        if (!dlg) {
            w->close();
            return;
        }
        caption = dlg->windowTitle();
        label = dlg->label()->text();
        // The blanks-only attempt is refused but stays in the edit, so the second typing is added
        // after it: "   " plus "scott " in capitals gives "   SCOTT ".
        QTest::keyClicks(dlg->valueEdit(), "   ");
        QTest::keyClick(dlg->valueEdit(), Qt::Key_Return); // refused, stays open
        QTest::keyClicks(dlg->valueEdit(), "scott ");
        QTest::keyClick(dlg->valueEdit(), Qt::Key_Return);
    });
    // Catalogue bytes in the Western code page are shown as such.
    const auto value = prompts.askOneParameter("Sessions", "Propri\xE9taire");
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(caption, QString("Sessions"));
    QCOMPARE(label, QString::fromUtf8("Propri\xC3\xA9taire"));
    QVERIFY(value.has_value());
    QCOMPARE(QString::fromStdString(*value), QString("   SCOTT "));
    QCOMPARE(messages(rep), QStringList{"Error: The parameter is empty"});
}

void TestPromptDialogs::modalCancel()
{
    RecordingReporter rep;
    QtPromptDialogs prompts(nullptr, &rep);
    ModalDriver driver([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // Escape cancels, so askTwoParameters returns no value.
    QVERIFY(!prompts.askTwoParameters("", "a", "b").has_value());
    QCOMPARE(driver.seen(), 1);
}

void TestPromptDialogs::modalQueryThroughGathering()
{
    RecordingReporter rep;
    QtPromptDialogs prompts(nullptr, &rep);
    ModalDriver driver([](QWidget* w) {
        auto* dlg = qobject_cast<CQueryDlg*>(w);
        if (!dlg) {
            w->close();
            return;
        }
        QTest::keyClicks(dlg->queryEdit(), "select 'A'");
        QTest::keyClick(dlg->queryEdit(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(dlg->queryEdit(), "from dual");
        QTest::keyClick(dlg->queryEdit(), Qt::Key_Return);
    });
    const auto query = prompts.askQuery("Query");
    QVERIFY(query.has_value());
    // askQuery returns the stored text as std::string, so the CR LF and the quoting come out the
    // same as with the dialog used directly.
    QCOMPARE(QString::fromStdString(EncodeQuery(*query)), QString("'select ''A''  from dual'"));
}

QTEST_MAIN(TestPromptDialogs)
#include "test_prompt_dialogs.moc"
