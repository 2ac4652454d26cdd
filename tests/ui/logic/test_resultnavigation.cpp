// Finding one's way without a widget: which result lines are errors, where
// Next error and Previous error go, the count the status bar shows, which
// tasks the tree filter keeps, and the commands' keys and enable rule.
#include "ui/logic/CommandIds.h"
#include "ui/logic/CommandRules.h"
#include "ui/logic/CommandTable.h"
#include "ui/logic/ErrorLines.h"
#include "ui/logic/ResultText.h"
#include "ui/logic/TreeFilter.h"

#include <QStringList>
#include <QtTest>

using namespace pellix;

namespace {

// Splits a space-separated list of numbers into line indices; an empty or all-blank string gives
// an empty vector, so a row can say "no error lines" with "".
std::vector<long> toLines(const QString& list)
{
    std::vector<long> lines;
    for (const QString& n : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        lines.push_back(n.toLong());
    return lines;
}

// Stands in for the panes with fixed answers: a task is selected, nothing is selected, the text is
// not empty and no task is running. Only HasErrorLine varies, through errors, so each enableRule
// row tests that one input.
struct Panes final : PaneQueries {
    bool errors = false;
    bool IsTaskSelected() override { return true; }
    bool IsAllSelected() override { return false; }
    bool HasSelection() override { return false; }
    bool IsTextEmpty() override { return false; }
    bool IsTaskRunning() override { return false; }
    bool HasErrorLine() override { return errors; }
};

} // namespace

class TestResultNavigation : public QObject {
    Q_OBJECT
private slots:
    // As these rows pin it, a line is an error only when it starts in its first byte with one of
    // the upper-case prefixes ORA-, SP2-, TNS-, PLS- or ERROR. "ORA-" alone counts, while a
    // leading blank, lower case, a prefix later in the line or "ORA" without its hyphen does not.
    void errorLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("error");
        QTest::newRow("ORA") << QByteArray("ORA-00942: table or view does not exist") << true;
        QTest::newRow("SP2") << QByteArray("SP2-0734: unknown command beginning \"bogus\"") << true;
        QTest::newRow("TNS") << QByteArray("TNS-12541: TNS:no listener") << true;
        QTest::newRow("PLS") << QByteArray("PLS-00201: identifier 'X' must be declared") << true;
        QTest::newRow("ERROR at line") << QByteArray("ERROR at line 1:") << true;
        QTest::newRow("ERROR alone") << QByteArray("ERROR") << true;
        QTest::newRow("prefix only") << QByteArray("ORA-") << true;
        QTest::newRow("indented") << QByteArray(" ORA-00942: table or view does not exist") << false;
        QTest::newRow("in the middle") << QByteArray("last error: ORA-01555") << false;
        QTest::newRow("lower case") << QByteArray("ora-00942") << false;
        QTest::newRow("Error, mixed case") << QByteArray("Error: none") << false;
        QTest::newRow("no hyphen") << QByteArray("ORACLE_HOME=/opt/oracle") << false;
        QTest::newRow("too short") << QByteArray("ORA") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("row count") << QByteArray("2 rows selected.") << false;
    }
    void errorLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, error);
        // The view is built from data and size rather than from a C string, so the empty row gives
        // a view of length 0.
        QCOMPARE(IsErrorLine(std::string_view(line.constData(), std::size_t(line.size()))), error);
    }

    // One pass over the index of a result: every line end counts, the last
    // line without an end too, and a byte that is not UTF-8 changes nothing.
    void findErrorLines_data()
    {
        // text holds the raw result bytes; lines holds the expected zero-based indices of the
        // error lines, separated by spaces.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lines");
        QTest::newRow("none") << QByteArray("Connected.\r\n\r\nno rows selected\r\n") << "";
        QTest::newRow("empty text") << QByteArray() << "";
        QTest::newRow("SQL error") << QByteArray("select * from nothing\r\n              *\r\nERROR at line 1:\r\n"
                                                 "ORA-00942: table or view does not exist\r\n\r\n")
                                   << "2 3";
        QTest::newRow("first and last, no end") << QByteArray("SP2-0640: Not connected\r\nok\r\nTNS-12541") << "0 2";
        // LF, lone CR and CR LF each end one line: "a" is 0, "ORA-1" 1, "b" 2 and "PLS-2" 3, so
        // the errors are "1 3".
        QTest::newRow("lone LF and CR") << QByteArray("a\nORA-1\rb\r\nPLS-2") << "1 3";
        QTest::newRow("Windows-1252 around") << QByteArray("caf\xe9\r\nERROR \xe9\r\n") << "1";
    }
    void findErrorLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, lines);
        // The index is filled by assign, and FindErrorLines reads it in one pass, as the comment
        // above says.
        ResultText t;
        t.assign(text.toStdString());
        QCOMPARE(FindErrorLines(t), toLines(lines));
    }

    // Next error goes to the nearest error line after the caret's, Previous
    // error before it, both wrapping; the caret's own line counts only while
    // nothing is selected.
    void nextErrorLine_data()
    {
        // errors is a sorted list of error line indices in toLines form; line is the caret's line.
        QTest::addColumn<QString>("errors");
        QTest::addColumn<long>("line");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("inclusive");
        QTest::addColumn<long>("expected"); // -1: none
        QTest::newRow("no errors") << "" << 0L << true << true << -1L;
        QTest::newRow("no errors, back") << "" << 5L << false << false << -1L;
        QTest::newRow("next after") << "3 7 12" << 4L << true << false << 7L;
        QTest::newRow("next from an error") << "3 7 12" << 7L << true << false << 12L;
        QTest::newRow("next, own line counts") << "3 7 12" << 7L << true << true << 7L;
        QTest::newRow("next from the top") << "3 7 12" << 0L << true << true << 3L;
        QTest::newRow("next wraps") << "3 7 12" << 12L << true << false << 3L;
        QTest::newRow("next wraps past the end") << "3 7 12" << 40L << true << true << 3L;
        QTest::newRow("previous before") << "3 7 12" << 10L << false << false << 7L;
        QTest::newRow("previous from an error") << "3 7 12" << 7L << false << false << 3L;
        QTest::newRow("previous, own line counts") << "3 7 12" << 7L << false << true << 7L;
        QTest::newRow("previous wraps") << "3 7 12" << 3L << false << false << 12L;
        QTest::newRow("previous wraps from the top") << "3 7 12" << 0L << false << true << 12L;
        QTest::newRow("previous from below all") << "3 7 12" << 99L << false << false << 12L;
        // With a single error line and the caret on it, wrapping returns that same line, in both
        // directions.
        QTest::newRow("single, next") << "5" << 5L << true << false << 5L;
        QTest::newRow("single, previous") << "5" << 5L << false << false << 5L;
        QTest::newRow("line 0 first") << "0 4" << 0L << true << true << 0L;
        QTest::newRow("line 0 then on") << "0 4" << 0L << true << false << 4L;
    }
    void nextErrorLine()
    {
        QFETCH(QString, errors);
        QFETCH(long, line);
        QFETCH(bool, forward);
        QFETCH(bool, inclusive);
        QFETCH(long, expected);
        const std::optional<long> got = NextErrorLine(toLines(errors), line, forward, inclusive);
        // value_or(-1) turns "no line" into the -1 the expected column uses.
        QCOMPARE(got.value_or(-1), expected);
    }

    void containsErrorLine()
    {
        const std::vector<long> lines = toLines("0 3 7 12");
        QString hits;
        for (long line = 0; line < 14; ++line)
            if (ContainsErrorLine(lines, line))
                hits += QString::number(line) + ' ';
        QCOMPARE(hits, QStringLiteral("0 3 7 12 "));
        QVERIFY(!ContainsErrorLine({}, 0));
    }

    void errorCountText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // A count of zero yields the empty string, so the status bar shows nothing rather than "0
        // errors".
        QTest::newRow("none") << 0 << "";
        // Only a count of one takes the singular.
        QTest::newRow("one") << 1 << "1 error";
        QTest::newRow("two") << 2 << "2 errors";
        QTest::newRow("many") << 1234 << "1234 errors";
    }
    void errorCountText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ErrorCountText(std::size_t(count))), text);
    }

    void treeFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("kept");
        // A task is kept when the filter, with its outer blanks dropped and case ignored, appears
        // inside the category or inside the label. Blanks alone keep every task.
        QTest::newRow("empty keeps all") << ""
                                         << "Storage"
                                         << "Tablespaces" << true;
        QTest::newRow("blanks keep all") << "  \t"
                                         << "Storage"
                                         << "Tablespaces" << true;
        QTest::newRow("in the label") << "space"
                                      << "Storage"
                                      << "Tablespaces" << true;
        QTest::newRow("in the category") << "stor"
                                         << "Storage"
                                         << "Data files" << true;
        QTest::newRow("case ignored, label") << "TABLESPACE"
                                             << "Storage"
                                             << "Files of a tablespace" << true;
        QTest::newRow("case ignored, category") << "sEcUrItY"
                                                << "Security"
                                                << "Users" << true;
        QTest::newRow("outer blanks dropped") << "  users "
                                              << "Security"
                                              << "Users" << true;
        QTest::newRow("inner blank kept") << "of a"
                                          << "Objects"
                                          << "Objects of a user" << true;
        QTest::newRow("inner blank must match") << "ofa"
                                                << "Objects"
                                                << "Objects of a user" << false;
        QTest::newRow("neither") << "lock"
                                 << "Storage"
                                 << "Data files" << false;
        // The category and label are matched one at a time and never as one joined text, so
        // "storagedata" matches neither.
        QTest::newRow("not across the two") << "storagedata"
                                            << "Storage"
                                            << "Data files" << false;
        QTest::newRow("longer than the texts") << "Tablespaces and more"
                                               << "Storage"
                                               << "Tablespaces" << false;
        // A non-ASCII filter typed in the same case as the label matches; no row here depends on
        // case folding outside ASCII.
        QTest::newRow("non-ASCII as typed")
            << QString::fromUtf8("caf\u00e9") << "Divers" << QString::fromUtf8("Le caf\u00e9") << true;
        QTest::newRow("empty category and label") << "x"
                                                  << ""
                                                  << "" << false;
    }
    void treeFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, category);
        QFETCH(QString, label);
        QFETCH(bool, kept);
        QCOMPARE(TaskMatchesTreeFilter(filter.toStdString(), category.toStdString(), label.toStdString()), kept);
        // The emptiness test must agree with Qt's trimmed(), so a filter of tabs and spaces counts
        // as empty.
        QCOMPARE(IsEmptyTreeFilter(filter.toStdString()), filter.trimmed().isEmpty());
    }

    // The new commands' keys collide with none of the others.
    void keys_data()
    {
        // key is a key name as commandForKey reads it; command 0 means that no command has this
        // key.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("command");
        QTest::newRow("F8") << "F8" << ID_NEXT_ERROR;
        QTest::newRow("Shift+F8") << "Shift+F8" << ID_PREV_ERROR;
        QTest::newRow("Ctrl+L") << "Ctrl+L" << ID_FILTER_TREE;
        // The modifiers must match exactly: F8 with Ctrl, and L with no modifier, map to no
        // command.
        QTest::newRow("Ctrl+F8 is none") << "Ctrl+F8" << 0;
        QTest::newRow("L alone is none") << "L" << 0;
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(int, command);
        QCOMPARE(commandForKey(key.toStdString()), command);
    }

    void keysAreUnique()
    {
        QStringList seen;
        for (const CommandDef& c : commandTable()) {
            // Commands with no keys are skipped.
            if (!c.keys)
                continue;
            // A command's keys are one Latin-1 string of key names separated by semicolons. Each
            // name must appear at most once across the whole table, and a failure prints the
            // repeated name.
            for (const QString& k : QString::fromLatin1(c.keys).split(QLatin1Char(';'))) {
                QVERIFY2(!seen.contains(k), qPrintable(k));
                seen << k;
            }
        }
    }

    void menuTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        // In the expected text, the character after & is the menu mnemonic, and the key name
        // follows a tab.
        QTest::newRow("next") << ID_NEXT_ERROR << "Next &error\tF8";
        QTest::newRow("previous") << ID_PREV_ERROR << "Pre&vious error\tShift+F8";
        QTest::newRow("filter") << ID_FILTER_TREE << "Fi&lter tasks\tCtrl+L";
    }
    void menuTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        const CommandDef* c = commandDef(id);
        // QVERIFY ends the row here when the id is not in the table, before the null pointer is
        // dereferenced.
        QVERIFY(c);
        // commandText is called with false as its second argument.
        QCOMPARE(QString::fromStdString(commandText(*c, false)), text);
    }

    // Next and Previous error follow the result's error lines; the filter is
    // always there. All three have a rule, so a run greys them with the rest.
    void enableRule_data()
    {
        // errors becomes Panes::errors, the only pane answer that differs between rows.
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("errors");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("next, errors") << ID_NEXT_ERROR << true << true;
        QTest::newRow("next, none") << ID_NEXT_ERROR << false << false;
        QTest::newRow("previous, errors") << ID_PREV_ERROR << true << true;
        QTest::newRow("previous, none") << ID_PREV_ERROR << false << false;
        QTest::newRow("filter, none") << ID_FILTER_TREE << false << true;
        // Result find stays enabled without error lines, given the other fixed answers of Panes.
        QTest::newRow("find does not care") << ID_RESULT_FIND << false << true;
    }
    void enableRule()
    {
        QFETCH(int, id);
        QFETCH(bool, errors);
        QFETCH(bool, enabled);
        Panes p;
        p.errors = errors;
        QCOMPARE(IsCommandEnabled(id, p), enabled);
        // Every id in the rows, the find command included, must have an update rule.
        QVERIFY(HasUpdateRule(id));
    }
};

// No QApplication is created, so the functions under test must run without one.
QTEST_APPLESS_MAIN(TestResultNavigation)
#include "test_resultnavigation.moc"
