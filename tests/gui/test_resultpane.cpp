// The result pane on its real widget: search, state queries, copy, text
// replacement and its set-up.
#include "GuiTestSupport.h"
#include "catalogue/Reporter.h"
#include "ui/CFindDlg.h"
#include "ui/CPEditVw.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QTimer>

using namespace pellix;
using pellix::ui::CPEditVw;

namespace {

// Formats the selection as "start-end", the form the search rows use in their `after` column.
QString selectionOf(const CPEditVw& e)
{
    const TextRange r = e.selectionRange();
    return QStringLiteral("%1-%2").arg(r.start).arg(r.end);
}

void selectRange(CPEditVw& e, int start, int end) { e.setSelection(start, end); }

} // namespace

class TestResultPane : public QObject {
    Q_OBJECT
private slots:
    // Text set before OnInitialUpdate is dropped; the pane ends read-only and unwrapped, in a 16
    // pixel fixed-pitch medium font, with a background in the button colour.
    void initialUpdate()
    {
        CPEditVw pane;
        pane.setResultText("left over");
        pane.OnInitialUpdate();
        QVERIFY(pane.isReadOnly());
        QVERIFY(!pane.wrapsLines());
        QVERIFY(pane.IsTextEmpty());
        const QFontInfo info(pane.font());
        // The font family is shown if the check fails.
        QVERIFY2(info.fixedPitch(), qPrintable(info.family()));
        QCOMPARE(pane.font().pixelSize(), 16);
        QCOMPARE(pane.font().weight(), QFont::Medium);
        QCOMPARE(pane.palette().color(QPalette::Active, QPalette::Base),
                 pane.palette().color(QPalette::Active, QPalette::Button));
    }

    // The search cases, on the real control. ops: F = Find (the dialog
    // answers from `answers`), N = Find next. `after` is the selection after
    // each operation.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        // Each answer is "needle|matchCase"; "!" cancels the dialog; the fake consumes the answers
        // in order.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");

        // The caret at 0: Find selects 0-3, Find next selects 4-7, and the next Find next wraps
        // round to 0-3.
        QTest::newRow("abc abc, then wraps") << "abc abc" << 0 << 0 << QStringList{"abc|0"} << "FNN"
                                             << QStringList{"0-3", "4-7", "0-3"} << QStringList{} << "abc";
        QTest::newRow("single occurrence re-selected")
            << "one two three" << 0 << 0 << QStringList{"two|0"} << "FNN" << QStringList{"4-7", "4-7", "4-7"}
            << QStringList{} << "two";
        // The search starts after the selection at 8-11, finds nothing there, and wraps round to
        // the match at 0-3.
        QTest::newRow("selection at the end") << "abc xyz abc" << 8 << 11 << QStringList{"abc|0"} << "F"
                                              << QStringList{"0-3"} << QStringList{} << "abc";
        QTest::newRow("match case No finds ABC") << "xx ABC" << 0 << 0 << QStringList{"abc|0"} << "F"
                                                 << QStringList{"3-6"} << QStringList{} << "abc";
        // With match case on, "abc" does not match "ABC", so the selection 1-2 stays and one error
        // is reported.
        QTest::newRow("match case Yes does not")
            << "xx ABC" << 1 << 2 << QStringList{"abc|1"} << "F" << QStringList{"1-2"}
            << QStringList{"Error: The string \"abc\" cannot be found"} << "abc";
        // Find next with no stored string opens the dialog, which uses up the answer.
        QTest::newRow("find next without a string opens the dialog")
            << "xx abc" << 0 << 0 << QStringList{"abc|0"} << "N" << QStringList{"3-6"} << QStringList{} << "abc";
        // The cancelled second Find keeps both the selection 4-7 and the string "def", so Find
        // next then moves on to 8-11.
        QTest::newRow("cancel keeps the old string")
            << "abc def def" << 0 << 0 << QStringList{"def|0", "!"} << "FFN" << QStringList{"4-7", "4-7", "8-11"}
            << QStringList{} << "def";
        QTest::newRow("not found") << "hello" << 1 << 1 << QStringList{"zzz|0"} << "F" << QStringList{"1-1"}
                                   << QStringList{"Error: The string \"zzz\" cannot be found"} << "zzz";
        // An empty search string is reported as not found and is still stored.
        QTest::newRow("empty string via the dialog")
            << "hello" << 0 << 2 << QStringList{"|0"} << "F" << QStringList{"0-2"}
            << QStringList{"Error: The string \"\" cannot be found"} << "";
        // From the caret at 2 the search covers "b", then wraps round over "xa" and stops at 2, so
        // the match at 1-3, which crosses the old selection end, is never found.
        QTest::newRow("wrapped range ends at the old selection end")
            << "xab" << 2 << 2 << QStringList{"ab|0"} << "F" << QStringList{"2-2"}
            << QStringList{"Error: The string \"ab\" cannot be found"} << "ab";
        // Each CR LF counts as one position: "ab" is 0-2, the line end is 2, "cd" is 3-5, the
        // second line end is 5 and the last "cd" is 6-8.
        QTest::newRow("line ends count one position")
            << "ab\r\ncd\r\ncd" << 0 << 0 << QStringList{"cd|1"} << "FN" << QStringList{"3-5", "6-8"} << QStringList{}
            << "cd";
        // A needle of 300 characters: 299 x's followed by a y.
        const QString longNeedle = QString(299, QLatin1Char('x')) + QLatin1Char('y');
        QTest::newRow("long string searched whole")
            << "12345" + longNeedle + "z" << 0 << 0 << QStringList{longNeedle + "|0"} << "F" << QStringList{"5-305"}
            << QStringList{} << longNeedle;
        // The text holds the 299 x's but no y, so only a cut-down needle could match; the caret
        // stays at 0-0 and the whole needle appears in the message.
        QTest::newRow("long string not shortened")
            << "12345" + QString(299, QLatin1Char('x')) + "z" << 0 << 0 << QStringList{longNeedle + "|0"} << "F"
            << QStringList{"0-0"} << QStringList{"Error: The string \"" + longNeedle + "\" cannot be found"}
            << longNeedle;
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(QStringList, answers);
        QFETCH(QString, ops);
        QFETCH(QStringList, after);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);

        CPEditVw pane;
        pane.OnInitialUpdate();
        guitest::FakeFindDialog dialog;
        for (const QString& a : answers)
            dialog.answers.push_back(a);
        RecordingReporter reporter;
        pane.setFindDialogRunner(&dialog);
        pane.setReporter(&reporter);
        pane.setResultBytes(text.toStdString());
        selectRange(pane, selStart, selEnd);

        QStringList got;
        // The selection is recorded after each operation, so `after` has one entry per character
        // of `ops`.
        for (QChar op : ops) {
            if (op == QLatin1Char('F'))
                pane.ShowFindDialog();
            else
                pane.FindNext();
            got << selectionOf(pane);
        }
        QCOMPARE(got, after);
        QStringList lines;
        for (const std::string& l : reporter.lines())
            lines << QString::fromStdString(l);
        QCOMPARE(lines, messages);
        // Every message must be reported with the pane widget as its owner.
        for (const auto& m : reporter.messages)
            QCOMPARE(m.owner, static_cast<WindowHandle>(static_cast<QWidget*>(&pane)));
        QCOMPARE(QString::fromStdString(pane.finder().m_strFind), stored);
        // Each queued answer must have been used, so no row may open the dialog fewer times than
        // it lists answers.
        QVERIFY(dialog.answers.empty());
    }

    void dialogShowsLastConfirmedChoice()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        guitest::FakeFindDialog dialog;
        dialog.answers = {"abc|1", "!", "zzz|0"};
        RecordingReporter reporter;
        pane.setFindDialogRunner(&dialog);
        pane.setReporter(&reporter);
        pane.setResultBytes("abc");
        pane.ShowFindDialog();
        pane.ShowFindDialog(); // cancelled
        pane.ShowFindDialog();
        // The first dialog opens empty with match case off; the second shows the confirmed "abc"
        // with match case on; the third still shows that, because the second was cancelled.
        QCOMPARE(dialog.presets, (QStringList{"|0", "abc|1", "abc|1"}));
        // A new text keeps the search string and choice.
        pane.setResultBytes("other");
        QCOMPARE(QString::fromStdString(pane.finder().m_strFind), QStringLiteral("zzz"));
        QCOMPARE(pane.finder().m_nMatchCase, 0);
    }

    void stateQueries_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty") << QByteArray() << 0 << 0 << true << false << true;
        QTest::newRow("10 chars, caret") << QByteArray("0123456789") << 0 << 0 << false << false << false;
        QTest::newRow("9 of 10, last out") << QByteArray("0123456789") << 0 << 9 << true << true << false;
        QTest::newRow("9 of 10, first out") << QByteArray("0123456789") << 1 << 10 << true << true << false;
        QTest::newRow("8 of 10") << QByteArray("0123456789") << 1 << 9 << false << true << false;
        QTest::newRow("1 char, caret") << QByteArray("x") << 0 << 0 << true << false << false;
        // The CR LF pair counts as one position, so the text has 5 positions and 1-5 leaves out
        // only the first one, which counts as all.
        QTest::newRow("CR LF is one position") << QByteArray("ab\r\ncd") << 1 << 5 << true << true << false;
    }
    void stateQueries()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(bool, all);
        QFETCH(bool, hasSelection);
        QFETCH(bool, empty);
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.setResultBytes(bytes.toStdString());
        selectRange(pane, selStart, selEnd);
        QCOMPARE(pane.IsAllSelected(), all);
        QCOMPARE(pane.HasSelection(), hasSelection);
        QCOMPARE(pane.IsTextEmpty(), empty);
    }

    void displayDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // Valid UTF-8 is shown as UTF-8; the Windows-1252 row expects 0xE9 as é and 0x80 as the
        // euro sign; CR LF and a lone CR both become LF.
        QTest::newRow("utf-8") << QByteArray("Connect\xc3\xa9.") << QStringLiteral("Connect\u00e9.");
        QTest::newRow("windows-1252") << QByteArray("Connect\xe9. \x80") << QStringLiteral("Connect\u00e9. \u20ac");
        QTest::newRow("crlf and lone cr") << QByteArray("a\r\nb\rc\n") << QStringLiteral("a\nb\nc\n");
    }
    void displayDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.setResultBytes(bytes.toStdString());
        QCOMPARE(pane.toPlainText(), shown);
        QCOMPARE(pane.shownText(), shown);
        // The character count is the length of the decoded text, after line ends are turned into
        // LF.
        QCOMPARE(pane.characterCount(), shown.size());
    }

    void selectAllAndCopy()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.setResultBytes("line one\r\nline two\r\n");
        QVERIFY(!pane.IsAllSelected());
        pane.SelectAll();
        QVERIFY(pane.IsAllSelected());
        QVERIFY(pane.HasSelection());
        QApplication::clipboard()->clear();
        pane.CopySelection();
        // The clipboard receives the shown text, with LF line ends rather than the CR LF of the
        // bytes.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line one\nline two\n"));
        // Replacing the text clears the selection; the user cannot type.
        pane.setResultText(QString());
        QVERIFY(pane.IsTextEmpty());
        pane.setFocus();
        // Typing into the read-only pane must leave it empty.
        QTest::keyClicks(&pane, "typed");
        QVERIFY(pane.IsTextEmpty());
    }

    void findDialogExchangesItsMembers()
    {
        pellix::ui::CFindDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Find"));
        QCOMPARE(dlg.matchCaseCombo()->count(), 2);
        QCOMPARE(dlg.matchCaseCombo()->itemText(0), QStringLiteral("No"));
        QCOMPARE(dlg.matchCaseCombo()->itemText(1), QStringLiteral("Yes"));
        dlg.m_strFindWhat = QStringLiteral("old");
        dlg.m_nMatchCase = 1;
        // The single shot runs inside the modal loop that DoModal starts: it checks that the
        // controls were loaded from the members, edits them, then accepts.
        QTimer::singleShot(0, &dlg, [&] {
            QCOMPARE(dlg.findWhatEdit()->text(), QStringLiteral("old"));
            QCOMPARE(dlg.matchCaseCombo()->currentIndex(), 1);
            dlg.findWhatEdit()->setText(QStringLiteral("  new text  "));
            dlg.matchCaseCombo()->setCurrentIndex(0);
            dlg.accept();
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        // Accept copies the edited text back unchanged, with its blanks kept.
        QCOMPARE(dlg.m_strFindWhat, QStringLiteral("  new text  "));
        QCOMPARE(dlg.m_nMatchCase, 0);

        QTimer::singleShot(0, &dlg, [&] {
            dlg.findWhatEdit()->setText(QStringLiteral("dropped"));
            dlg.reject();
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Rejected));
        // Reject leaves the members as they were, so "dropped" is not stored.
        QCOMPARE(dlg.m_strFindWhat, QStringLiteral("  new text  "));
    }
};

QTEST_MAIN(TestResultPane)
#include "test_resultpane.moc"
