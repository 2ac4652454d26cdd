// The result pane on its real widget: search, state queries, copy, text
// replacement and its set-up.
#include "base/Reporter.h"
#include "support/GuiTestSupport.h"
#include "ui/CFindDlg.h"
#include "ui/CPEditVw.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

using namespace pellix;
using pellix::ui::CPEditVw;

namespace {

// Formats the selection as "start-end", for example a caret at 3 gives "3-3", so each step's
// result can be compared with the expected strings in the data tables.
QString selectionOf(const CPEditVw& e)
{
    const TextRange r = e.selectionRange();
    return QStringLiteral("%1-%2").arg(r.start).arg(r.end);
}

// Only forwards to setSelection; start and end are character positions in the displayed text,
// where a CR LF pair counts as one position.
void selectRange(CPEditVw& e, int start, int end) { e.setSelection(start, end); }

} // namespace

class TestResultPane : public QObject {
    Q_OBJECT
private slots:
    void initialUpdate()
    {
        CPEditVw pane;
        // Text is loaded before OnInitialUpdate so the empty-text check below shows that
        // OnInitialUpdate clears whatever was there.
        pane.setResultText("left over");
        pane.OnInitialUpdate();
        QVERIFY(pane.isReadOnly());
        QVERIFY(!pane.wrapsLines());
        QVERIFY(pane.IsTextEmpty());
        const QFontInfo info(pane.font());
        // The font family is passed as the failure message, so a non-fixed-pitch font is named in
        // the test output.
        QVERIFY2(info.fixedPitch(), qPrintable(info.family()));
        QCOMPARE(pane.font().pixelSize(), 16);
        QCOMPARE(pane.font().weight(), QFont::Medium);
        // The text area's background must equal the button colour in the active palette.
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
        // Each answer is "needle|matchCase" with 0 or 1; "!" makes the fake dialog cancel.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");

        // Find from the caret at 0 gives 0-3, next gives 4-7, and the next wraps back to 0-3.
        QTest::newRow("abc abc, then wraps") << "abc abc" << 0 << 0 << QStringList{"abc|0"} << "FNN"
                                             << QStringList{"0-3", "4-7", "0-3"} << QStringList{} << "abc";
        QTest::newRow("single occurrence re-selected") << "one two three" << 0 << 0 << QStringList{"two|0"} << "FNN"
                                                       << QStringList{"4-7", "4-7", "4-7"} << QStringList{} << "two";
        // The search starts after the selection end at 11, reaches the end of the text, wraps and
        // finds the first "abc".
        QTest::newRow("selection at the end")
            << "abc xyz abc" << 8 << 11 << QStringList{"abc|0"} << "F" << QStringList{"0-3"} << QStringList{} << "abc";
        QTest::newRow("match case No finds ABC")
            << "xx ABC" << 0 << 0 << QStringList{"abc|0"} << "F" << QStringList{"3-6"} << QStringList{} << "abc";
        // With match case on, "ABC" does not match; the selection 1-2 stays and one error is
        // reported.
        QTest::newRow("match case Yes does not")
            << "xx ABC" << 1 << 2 << QStringList{"abc|1"} << "F" << QStringList{"1-2"}
            << QStringList{"Error: The string \"abc\" cannot be found"} << "abc";
        QTest::newRow("find next without a string opens the dialog")
            << "xx abc" << 0 << 0 << QStringList{"abc|0"} << "N" << QStringList{"3-6"} << QStringList{} << "abc";
        // The second Find is cancelled, so its selection stays 4-7 and "def" stays stored; the
        // Find next after it goes on to 8-11.
        QTest::newRow("cancel keeps the old string") << "abc def def" << 0 << 0 << QStringList{"def|0", "!"} << "FFN"
                                                     << QStringList{"4-7", "4-7", "8-11"} << QStringList{} << "def";
        QTest::newRow("not found") << "hello" << 1 << 1 << QStringList{"zzz|0"} << "F" << QStringList{"1-1"}
                                   << QStringList{"Error: The string \"zzz\" cannot be found"} << "zzz";
        QTest::newRow("empty string via the dialog")
            << "hello" << 0 << 2 << QStringList{"|0"} << "F" << QStringList{"0-2"}
            << QStringList{"Error: The string \"\" cannot be found"} << "";
        // The wrap only searches up to the old selection end at 2, so "ab" at 1-3, which crosses
        // that point, is never matched.
        QTest::newRow("wrapped range ends at the old selection end")
            << "xab" << 2 << 2 << QStringList{"ab|0"} << "F" << QStringList{"2-2"}
            << QStringList{"Error: The string \"ab\" cannot be found"} << "ab";
        // In "ab\r\ncd\r\ncd" each CR LF is one position, so the matches fall at 3-5 and 6-8, not
        // at byte offsets.
        QTest::newRow("line ends count one position") << "ab\r\ncd\r\ncd" << 0 << 0 << QStringList{"cd|1"} << "FN"
                                                      << QStringList{"3-5", "6-8"} << QStringList{} << "cd";
        // The 300-character needle is 299 'x' characters plus 'y'. The next two rows show that the
        // whole needle is used for matching and in the error message.
        const QString longNeedle = QString(299, QLatin1Char('x')) + QLatin1Char('y');
        QTest::newRow("long string searched whole")
            << "12345" + longNeedle + "z" << 0 << 0 << QStringList{longNeedle + "|0"} << "F" << QStringList{"5-305"}
            << QStringList{} << longNeedle;
        // The text has only the 299 'x' characters with no 'y'. A needle cut short would match
        // here, but the full needle does not, so the caret stays at 0-0.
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
        // Answers are consumed in order, one each time the pane opens the dialog.
        for (const QString& a : answers)
            dialog.answers.push_back(a);
        RecordingReporter reporter;
        // The runner and reporter are set before any search so that no real dialog or message box
        // appears.
        pane.setFindDialogRunner(&dialog);
        pane.setReporter(&reporter);
        pane.setResultBytes(text.toStdString());
        selectRange(pane, selStart, selEnd);

        QStringList got;
        for (QChar op : ops) {
            if (op == QLatin1Char('F'))
                pane.ShowFindDialog();
            else
                pane.FindNext();
            // The selection is recorded after every operation, not only at the end, so each step
            // is checked separately.
            got << selectionOf(pane);
        }
        QCOMPARE(got, after);
        QStringList lines;
        for (const std::string& l : reporter.lines())
            lines << QString::fromStdString(l);
        QCOMPARE(lines, messages);
        // Each reported message must name the pane widget as its owner window.
        for (const auto& m : reporter.messages)
            QCOMPARE(m.owner, static_cast<WindowHandle>(static_cast<QWidget*>(&pane)));
        QCOMPARE(QString::fromStdString(pane.finder().m_strFind), stored);
        // Every scripted answer must have been used, so each row lists exactly as many answers as
        // dialog openings.
        QVERIFY(dialog.answers.empty());
    }

    void dialogShowsLastConfirmedChoice()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        guitest::FakeFindDialog dialog;
        // The answers are a confirmed case-sensitive "abc", a cancel, then a confirmed "zzz"
        // without match case.
        dialog.answers = {"abc|1", "!", "zzz|0"};
        RecordingReporter reporter;
        pane.setFindDialogRunner(&dialog);
        pane.setReporter(&reporter);
        pane.setResultBytes("abc");
        pane.ShowFindDialog();
        pane.ShowFindDialog(); // cancelled
        pane.ShowFindDialog();
        // The presets are the values the dialog was opened with. The first is the empty default,
        // and the third still shows "abc|1" because the cancel in between changed nothing.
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
        // Empty text counts as all selected and as having no selection.
        QTest::newRow("empty") << QByteArray() << 0 << 0 << true << false << true;
        QTest::newRow("10 chars, caret") << QByteArray("0123456789") << 0 << 0 << false << false << false;
        // Leaving out one of ten characters at either end still counts as all selected, while the
        // "8 of 10" row shows that leaving out two does not.
        QTest::newRow("9 of 10, last out") << QByteArray("0123456789") << 0 << 9 << true << true << false;
        QTest::newRow("9 of 10, first out") << QByteArray("0123456789") << 1 << 10 << true << true << false;
        QTest::newRow("8 of 10") << QByteArray("0123456789") << 1 << 9 << false << true << false;
        // A caret in one-character text selects 0 of 1, which is within one of the length, so it
        // counts as all selected.
        QTest::newRow("1 char, caret") << QByteArray("x") << 0 << 0 << true << false << false;
        // "ab\r\ncd" has 5 positions, so 1-5 covers 4 of them and counts as all selected.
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
        // Valid UTF-8 is decoded as UTF-8.
        QTest::newRow("utf-8") << QByteArray("Connect\xc3\xa9.") << QStringLiteral("Connect\u00e9.");
        // Bytes that are not valid UTF-8 are shown as windows-1252, as the expected é and € show.
        QTest::newRow("windows-1252") << QByteArray("Connect\xe9. \x80") << QStringLiteral("Connect\u00e9. \u20ac");
        // Both CR LF and a lone CR become a single LF in the displayed text.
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
        // characterCount counts displayed characters, after line ends are folded, not input bytes.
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
        // The clipboard is cleared first so the check below sees the pane's copy and not older
        // content.
        QApplication::clipboard()->clear();
        pane.CopySelection();
        // Copied text keeps the LF form, not the original CR LF.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line one\nline two\n"));
        // Replacing the text clears the selection; the user cannot type.
        pane.setResultText(QString());
        QVERIFY(pane.IsTextEmpty());
        pane.setFocus();
        // Typed keys leave the text empty, which shows that the pane is read-only.
        QTest::keyClicks(&pane, "typed");
        QVERIFY(pane.IsTextEmpty());
    }

    // Keys as "[S+][C+]Name"; the selection after all of them.
    void keyboard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");
        // Right moves to 1, then Shift+End selects to the end of the first line at 7.
        QTest::newRow("right, then shift+end") << "abc def\r\nxyz" << 0 << QStringList{"Right", "S+End"} << "1-7";
        QTest::newRow("left over a line end") << "ab\r\ncd" << 3 << QStringList{"Left"} << "2-2";
        QTest::newRow("right over a line end") << "ab\r\ncd" << 2 << QStringList{"Right"} << "3-3";
        // Lines start at 0, 7 and 10. Down from column 4 stops at 9, the end of "xy", and the next
        // Down goes back to column 4 on the third line, which is 14.
        QTest::newRow("down keeps the column")
            << "abcdef\r\nxy\r\nabcdef" << 4 << QStringList{"Down", "Down"} << "14-14";
        QTest::newRow("down to a short line stops at its end")
            << "abcdef\r\nxy\r\nabcdef" << 4 << QStringList{"Down"} << "9-9";
        // The caret at 9 is column 2 of the second line. Shift+Up moves to 2 and keeps 9 as the
        // other end.
        QTest::newRow("shift+up selects back") << "abcdef\r\nabcdef" << 9 << QStringList{"S+Up"} << "2-9";
        QTest::newRow("ctrl+end, shift+ctrl+home") << "one\r\ntwo" << 1 << QStringList{"C+End", "S+C+Home"} << "0-7";
        QTest::newRow("words") << "abc def  ghi" << 0 << QStringList{"C+Right", "C+Right", "C+Left"} << "4-4";
        QTest::newRow("shift+words") << "abc def  ghi" << 0 << QStringList{"S+C+Right", "S+C+Right"} << "0-9";
        // The emoji takes two UTF-16 units, 1 and 2, so one Right press moves from 1 to 3.
        QTest::newRow("a surrogate pair is one step")
            << QStringLiteral("x\U0001F600y") << 1 << QStringList{"Right"} << "3-3";
        QTest::newRow("left collapses a selection to its start")
            << "abcdef" << 1 << QStringList{"S+Right", "S+Right", "Left"} << "1-1";
        // The caret at 5 is on the second line. End moves to 8, then Shift+Home selects back to
        // that line's start at 4.
        QTest::newRow("home and end of a line") << "abc\r\ndefg" << 5 << QStringList{"End", "S+Home"} << "4-8";
        QTest::newRow("page down to the last line") << "a\r\nb\r\nc" << 0 << QStringList{"PgDown"} << "4-4";
        QTest::newRow("typing changes nothing") << "abc" << 1 << QStringList{"X", "Backspace", "Delete"} << "1-1";
    }
    void keyboard()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        CPEditVw pane;
        pane.OnInitialUpdate();
        // The pane gets a size so that page and line movement has a viewport to work in.
        pane.resize(400, 300);
        pane.setResultText(text);
        pane.setSelection(caret, caret);
        const QMap<QString, Qt::Key> names{
            {"Right", Qt::Key_Right},     {"Left", Qt::Key_Left}, {"Up", Qt::Key_Up},
            {"Down", Qt::Key_Down},       {"Home", Qt::Key_Home}, {"End", Qt::Key_End},
            {"PgDown", Qt::Key_PageDown}, {"X", Qt::Key_X},       {"Backspace", Qt::Key_Backspace},
            {"Delete", Qt::Key_Delete}};
        for (QString k : keys) {
            Qt::KeyboardModifiers mods;
            // The prefixes are parsed only in the order "S+" then "C+", so a key written "C+S+..."
            // would fail the lookup below.
            if (k.startsWith("S+")) {
                mods |= Qt::ShiftModifier;
                k.remove(0, 2);
            }
            if (k.startsWith("C+")) {
                mods |= Qt::ControlModifier;
                k.remove(0, 2);
            }
            QVERIFY2(names.contains(k), qPrintable(k));
            QTest::keyClick(&pane, names.value(k), mods);
        }
        QCOMPARE(selectionOf(pane), after);
        // The displayed text must still be the loaded text with CR LF folded, so no key edits it.
        QCOMPARE(pane.shownText(), QString(text).replace("\r\n", "\n"));
    }

    void mouse()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.resize(500, 300);
        pane.show();
        // Mouse hits need a laid-out, exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.setResultText("select some_word here\r\nsecond line\r\nthird line");
        const int half = QFontMetrics(pane.font()).height() / 2;
        // Offsets each position one pixel right and half a line down from the point pointOf
        // returns, so a click lands inside that character's line.
        auto at = [&](long pos) { return pane.pointOf(pos) + QPoint(1, half); };
        QWidget* vp = pane.viewport();

        QTest::mouseClick(vp, Qt::LeftButton, {}, at(3));
        QCOMPARE(selectionOf(pane), QStringLiteral("3-3"));
        // Drag from line 1 into line 2.
        QTest::mousePress(vp, Qt::LeftButton, {}, at(25));
        // This move is built by hand so that it carries the held left button, which makes it a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at(38)), vp->mapToGlobal(QPointF(at(38))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, at(38));
        // Lines start at 0, 22 and 34, so 25 is the 'o' of "second" and 38 is just after "thir".
        QCOMPARE(selectionOf(pane), QStringLiteral("25-38"));
        QCOMPARE(pane.selectedText(), QStringLiteral("ond line\nthir"));
        // Shift-click moves the end and keeps the start.
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, at(30));
        QCOMPARE(selectionOf(pane), QStringLiteral("25-30"));
        // A double click selects the word under the pointer.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, at(10));
        // The underscore counts as part of the word.
        QCOMPARE(pane.selectedText(), QStringLiteral("some_word"));
        // A click past the end of a line puts the caret at its end.
        QTest::mouseClick(vp, Qt::LeftButton, {}, at(23) + QPoint(200, 0));
        // Position 23 is on "second line", so the far-right click lands at that line's end, 33.
        QCOMPARE(selectionOf(pane), QStringLiteral("33-33"));
    }

    // Held below the text, a drag goes on scrolling and selecting.
    void dragBelowTheTextScrolls()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.resize(400, 200);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("line %1\n").arg(i, 3, 10, QLatin1Char('0'));
        pane.setResultText(text);
        QWidget* vp = pane.viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(1, 5));
        const QPoint below(10, vp->height() + 20);
        QMouseEvent move(QEvent::MouseMove, QPointF(below), vp->mapToGlobal(QPointF(below)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        const long caret = pane.caretPosition();
        // No further events are sent, so moving more than 8 positions, one line, shows that a
        // timer keeps extending the selection while the pointer stays below.
        QTRY_VERIFY(pane.caretPosition() > caret + 8);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
        const long stopped = pane.caretPosition();
        // After the release, the caret must stay put, which shows the auto-scroll stopped.
        QTest::qWait(120);
        QCOMPARE(pane.caretPosition(), stopped);
        QCOMPARE(pane.selectionRange().start, 0L);
        QVERIFY(pane.firstVisibleLine() > 0);
    }

    void copyAcrossLines()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.setResultBytes("ab\r\nc\xe9\r\nd");
        // Positions are a0 b1 LF2 c3 é4 LF5 d6; the invalid byte is shown as é, and 1-6 copies
        // "b", the line end, "c", "é" and the next line end.
        pane.setSelection(1, 6);
        QApplication::clipboard()->clear();
        pane.CopySelection();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b\nc\u00e9\n"));
        // The copy keeps its text when the pane's is replaced.
        pane.setResultText(QStringLiteral("other"));
        // The clipboard holds its own copy, so replacing the pane text does not change it.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b\nc\u00e9\n"));
    }

    void copyOfAHugeSelection()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        std::string bytes;
        for (int i = 0; i < 200000; ++i)
            bytes += "0123456789 row of a large result, about fifty bytes\r\n";
        const long lines = 200000;
        pane.setResultBytes(std::move(bytes));
        pane.SelectAll();
        QVERIFY(pane.IsAllSelected());
        pane.CopySelection();
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied.size(), pane.characterCount());
        // Each CR LF became exactly one LF in the copy.
        QCOMPARE(copied.count(QLatin1Char('\n')), lines);
        // The large copy is cleared so it does not stay on the clipboard.
        QApplication::clipboard()->clear();
    }

    // A search through more than a few megabytes lets the window paint and
    // timers run between its slices, and shows the match.
    void longSearchKeepsTheWindowAlive()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.resize(600, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        guitest::FakeFindDialog dialog;
        RecordingReporter reporter;
        pane.setFindDialogRunner(&dialog);
        pane.setReporter(&reporter);
        std::string bytes;
        const std::string row =
            "00000000 SYSTEM ordinary row text of a long report, about a hundred bytes long.....\r\n";
        // Rows are added until the text reaches 12 MiB.
        while (bytes.size() < (std::size_t(12) << 20))
            bytes += row;
        // Number of full rows, which is the 0-based line index of the "Needle" line added next.
        const long matchLine = long(bytes.size() / row.size());
        bytes += "the Needle is here\r\nlast\r\n";
        pane.setResultBytes(std::move(bytes));
        int ticks = 0;
        QTimer timer;
        // A zero-interval timer only fires when the event loop runs, so ticks counts how often the
        // search handed control back.
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(0);
        // The search string is set directly on the finder, bypassing the dialog, and match case is
        // off, so "NEEDLE" finds "Needle".
        pane.finder().m_strFind = "NEEDLE";
        pane.FindNext();
        timer.stop();
        QVERIFY(ticks > 0);
        QCOMPARE(pane.selectedText(), QStringLiteral("Needle"));
        QVERIFY(reporter.messages.empty());
        QVERIFY(pane.firstVisibleLine() <= matchLine);
        // The first visible line is at or above the match, and the caret's point is above the
        // viewport bottom, so the match was scrolled into view.
        QVERIFY(pane.pointOf(pane.caretPosition()).y() < pane.viewport()->height());
    }

    void textReplacedDuringASearch()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        RecordingReporter reporter;
        pane.setReporter(&reporter);
        pane.setResultBytes(std::string(std::size_t(12) << 20, 'x'));
        // The single shot fires at the first event-loop turn inside the search and replaces the
        // text while the search is still running.
        QTimer::singleShot(0, &pane, [&] { pane.setResultText(QStringLiteral("new text")); });
        pane.finder().m_strFind = "absent";
        pane.FindNext();
        // Given up quietly: no message about the old text, the new one intact.
        QVERIFY(reporter.messages.empty());
        QCOMPARE(pane.shownText(), QStringLiteral("new text"));
        // The new text starts with the caret at 0.
        QCOMPARE(selectionOf(pane), QStringLiteral("0-0"));
    }

    void highlightedLines()
    {
        CPEditVw pane;
        pane.OnInitialUpdate();
        pane.resize(400, 200);
        pane.setResultText(QStringLiteral("ok\nERROR at line 2\nok"));
        const QColor red(255, 0, 0);
        pane.setLineHighlight([](long line) { return line == 1; }, red);
        const QImage image = pane.viewport()->grab().toImage();
        const int h = QFontMetrics(pane.font()).height();
        // Samples are taken near the right edge, away from the short text, at the vertical middle
        // of each line, with lines h pixels tall from the top.
        const int x = image.width() - 5;
        QCOMPARE(image.pixelColor(x, h + h / 2), red);
        QCOMPARE(image.pixelColor(x, h / 2), pane.palette().color(QPalette::Base));
        QCOMPARE(image.pixelColor(x, 2 * h + h / 2), pane.palette().color(QPalette::Base));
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
        // DoModal runs its own event loop, so this timer acts on the open dialog. It first checks
        // that the members were loaded into the controls, then edits them and accepts.
        QTimer::singleShot(0, &dlg, [&] {
            QCOMPARE(dlg.findWhatEdit()->text(), QStringLiteral("old"));
            QCOMPARE(dlg.matchCaseCombo()->currentIndex(), 1);
            dlg.findWhatEdit()->setText(QStringLiteral("  new text  "));
            dlg.matchCaseCombo()->setCurrentIndex(0);
            dlg.accept();
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        // On accept, the edit text is copied back as typed, spaces included.
        QCOMPARE(dlg.m_strFindWhat, QStringLiteral("  new text  "));
        QCOMPARE(dlg.m_nMatchCase, 0);

        QTimer::singleShot(0, &dlg, [&] {
            dlg.findWhatEdit()->setText(QStringLiteral("dropped"));
            dlg.reject();
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Rejected));
        // A rejected dialog leaves the members as they were, so the text typed before reject is
        // dropped.
        QCOMPARE(dlg.m_strFindWhat, QStringLiteral("  new text  "));
    }
};

// Creates the QApplication that the widgets, clipboard and timers need, then runs each private
// slot as a test.
QTEST_MAIN(TestResultPane)
#include "test_resultpane.moc"
