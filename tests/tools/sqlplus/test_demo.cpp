// Every demo task through the whole pipeline: `pellix --run` in a scratch
// copy of the demo working directory, with the demo registry file naming the
// demo Oracle home, whose bin/sqlplus is the stand-in. Each task's output
// must hold no ORA- or SP2- line beyond those the task is meant to show.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// Label is the second quoted field of a line after [TASK]; prompt is the second field of the
// earlier catalogue line whose first field equals the task line's fifth, or "*NONE" when no
// earlier line has it.
struct Task {
    QString label;
    QString prompt;
};

// The quoted fields of a catalogue line.
QStringList fields(const QByteArray& line)
{
    QStringList out;
    // Splitting at every quote puts quoted text at the odd indices: `"A","B",x` gives "", A, ",",
    // B, ",x", so A and B are kept.
    const QList<QByteArray> parts = line.split('"');
    // The i + 1 bound drops a field whose closing quote is missing: `"A","B` splits into four
    // parts and yields only A.
    for (int i = 1; i + 1 < parts.size(); i += 2)
        out << QString::fromLatin1(parts[i]);
    return out;
}

} // namespace

// initTestCase copies the demo working directory into m_dir and reads its catalogue into m_tasks;
// every other slot runs pellix in that same copy, so run files and output from earlier runs share
// it. --run gets a task's position in m_tasks, so the slots rely on that order matching the one
// pellix reads from the same Pellix.ini.
class TestDemo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once by initTestCase, which QtTest runs before any _data function indexes into it.
    QList<Task> m_tasks;

    // Returns standard output only; standard error is not read. After 120 seconds only a warning
    // is logged, and the exit code and whatever output was read so far are still returned.
    QByteArray pellix(const QStringList& args, int* exitCode = nullptr, const QString& password = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PELLIX_REGISTRY", PELLIX_BINARY_DIR "/demo/registry.reg");
        // The run script calls sqlplus by its bare name, as on Windows: the
        // demo home's bin comes first on PATH.
        env.insert("PATH", PELLIX_BINARY_DIR "/demo/home/bin:" + env.value("PATH"));
        // Clearing these keeps values from the calling shell out of the run, so the Oracle home
        // comes only from the registry and PATH set above.
        env.remove("ORACLE_HOME");
        env.remove("TNS_ADMIN");
        // The variable is removed first and set again only for a non-empty password, so an empty
        // argument means no password at all.
        env.remove("PELLIX_PASSWORD");
        if (!password.isEmpty())
            env.insert("PELLIX_PASSWORD", password);
        env.remove("PELLIX_INITIAL_PASSWORD");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(builtProgram("pellix"), args);
        // Closing standard input at once gives any prompt end of input instead of a wait until the
        // timeout.
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            qWarning("pellix did not finish");
        if (exitCode)
            *exitCode = p.exitCode();
        return p.readAllStandardOutput();
    }

    // The same run as CSV: one table per underline of the text, as many
    // fields as the underline has columns on every line, and each row's
    // first value taken from the text.
    void checkCsvExport(QStringList args, const QByteArray& text)
    {
        // args is taken by value, so adding --format csv leaves the caller's list unchanged.
        args << "--format"
             << "csv";
        int code = -1;
        const QList<QList<QByteArray>> tables = readCsv(pellix(args, &code));
        QCOMPARE(code, 0);
        // An underline is a whole line of dash groups separated by blanks; "----- ----------"
        // counts as 2 columns.
        static const QRegularExpression underline("^-+( +-+)*$", QRegularExpression::MultilineOption);
        QList<int> widths;
        QString previous;
        for (auto it = underline.globalMatch(QString::fromLatin1(text)); it.hasNext();) {
            const QString line = it.next().captured(0);
            // Only consecutive identical underlines merge, so each page's repeat does not add a
            // table.
            if (line != previous) // a page break repeats the same underline
                widths << int(line.split(' ', Qt::SkipEmptyParts).size());
            previous = line;
        }
        // The CSV run must give exactly one table per distinct underline found in the text run.
        QCOMPARE(int(tables.size()), int(widths.size()));
        for (int t = 0; t < tables.size(); ++t) {
            // Each table must have at least its first record, which the text checks below skip.
            QVERIFY(tables[t].size() >= 1);
            for (const QByteArray& record : tables[t]) {
                const QList<QByteArray> cells = splitCsvRecord(record);
                QCOMPARE(int(cells.size()), widths[t]);
                // The address test works because the loop binds record to the list's own elements;
                // the first record and empty first cells are not looked up in the text.
                if (&record != &tables[t].front() && !cells[0].isEmpty())
                    QVERIFY2(text.contains(cells[0]), cells[0].constData());
            }
        }
    }

    static QList<QList<QByteArray>> readCsv(const QByteArray& csv)
    {
        // Starts with one open table. A blank line outside quotes opens the next one;
        // "a\nb\n\nc\n" gives [[a, b], [c]].
        QList<QList<QByteArray>> tables{{}};
        QByteArray record;
        bool quoted = false;
        for (char c : csv) {
            // Quote characters stay in the record and only flip the state, so a newline inside a
            // quoted value is kept as data and does not end the record.
            if (c == '"')
                quoted = !quoted;
            if (c == '\n' && !quoted) {
                if (record.isEmpty())
                    tables.append(QList<QByteArray>());
                else
                    tables.back().append(record);
                record.clear();
                continue;
            }
            record += c;
        }
        // A blank line at the very end opens a table that gets no record; it is dropped here.
        if (tables.back().isEmpty())
            tables.removeLast();
        return tables;
    }

    static QList<QByteArray> splitCsvRecord(const QByteArray& record)
    {
        // Starts with one empty cell, so an empty record yields one empty cell and n unquoted
        // commas yield n + 1 cells.
        QList<QByteArray> cells{{}};
        bool quoted = false;
        for (int i = 0; i < record.size(); ++i) {
            const char c = record[i];
            if (c == '"') {
                // Inside quotes a doubled quote is one literal quote: `"a,""b""",c` gives the
                // cells `a,"b"` and `c`.
                if (quoted && i + 1 < record.size() && record[i + 1] == '"')
                    cells.back() += record[++i];
                else
                    quoted = !quoted;
            } else if (c == ',' && !quoted) {
                cells.append(QByteArray());
            } else {
                cells.back() += c;
            }
        }
        return cells;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Runs write their files in the working directory, so they work on a scratch copy of the
        // demo tree rather than the source tree.
        copyTree(PELLIX_SOURCE_DIR "/demo/work", m_dir.path());
        QFile ini(m_dir.filePath("Pellix.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        bool inTasks = false;
        QMap<QString, QString> kinds;
        while (!ini.atEnd()) {
            const QByteArray line = ini.readLine();
            // readLine keeps the newline, so 200 bytes allows 199 characters of text.
            QVERIFY2(line.size() <= 200, "a catalogue line is longer than 199 characters");
            // Every line from the first [TASK] on counts as a task line; lines before it with five
            // or more quoted fields map their first field to their second.
            if (line.startsWith("[TASK]"))
                inTasks = true;
            const QStringList f = fields(line);
            if (!inTasks && f.size() >= 5)
                kinds[f[0]] = f[1];
            if (inTasks && f.size() >= 6)
                m_tasks.append({f[1], kinds.value(f[4], "*NONE")});
        }
        // At least 20 tasks must be read; fewer points to a parse that stopped early.
        QVERIFY(m_tasks.size() >= 20);
    }

    void catalogueIsListed()
    {
        int code = -1;
        const QByteArray list = pellix({"--list"}, &code);
        QCOMPARE(code, 0);
        for (const Task& t : m_tasks)
            QVERIFY2(list.contains("\t" + t.label.toUtf8() + "\n"), qPrintable(t.label));
    }

    void everyTaskRuns_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("version");
        // Each task gets two rows, named like "3 Label (8.x)", one for each client version passed
        // to --client-version.
        for (int i = 0; i < m_tasks.size(); ++i)
            for (const char* v : {"8.x", "7.x"})
                QTest::newRow(qPrintable(QString("%1 %2 (%3)").arg(i).arg(m_tasks[i].label, v))) << i << QString(v);
    }

    void everyTaskRuns()
    {
        QFETCH(int, index);
        QFETCH(QString, version);
        const Task& t = m_tasks[index];
        QStringList args{"--run", QString::number(index), "--client-version", version};
        // Each prompt kind gets its arguments. *DLG1PAR picks APP_DATA for tablespace labels, UNDO
        // for parameter labels and SCOTT for all others.
        if (t.prompt == "*DLG1PAR")
            args << "--arg1"
                 << (t.label.contains("tablespace")  ? "APP_DATA"
                     : t.label.contains("parameter") ? "UNDO"
                                                     : "SCOTT");
        else if (t.prompt == "*DLG2PAR")
            args << "--arg1"
                 << "APP_OWNER"
                 << "--arg2"
                 << "INDEX";
        else if (t.prompt == "*DLGQRY")
            args << "--query"
                 << "select username, account_status\nfrom dba_users where username like 'S%'";
        int code = -1;
        const QByteArray out = pellix(args, &code);
        QCOMPARE(code, 0);
        QVERIFY2(!out.trimmed().isEmpty(), "empty result");
        // No connect banner may appear in a task's output.
        QVERIFY2(!out.contains("Connected."), out.constData());
        // With MultilineOption the anchor matches at the start of every line, so an error anywhere
        // in the output fails the run.
        static const QRegularExpression bad("^(ORA-|SP2-|ERROR)", QRegularExpression::MultilineOption);
        QVERIFY2(!bad.match(QString::fromLatin1(out)).hasMatch(), out.constData());
        // Only the 8.x rows run the CSV check, with the same arguments as the text run.
        if (version == "8.x")
            checkCsvExport(args, out);
    }

    // The demo's reports group their rows: each department once with its
    // total, each tablespace's files with their sum, and grand totals.
    void reportsBreakAndCompute_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("employees by department")
            << "Employees by department"
            << QStringList{"\n                            Employees by department\n\nDepartment",
                           "\nACCOUNTING     KING",
                           "\n               CLARK",
                           "\n**************",
                           "\nTotal",
                           "\n\nRESEARCH"};
        QTest::newRow("data files") << "Data files" << QStringList{"\n" + QString(30, '*'), "\nTotal"};
    }

    void reportsBreakAndCompute()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, expected);
        // If two tasks share a label, the last one wins.
        int index = -1;
        for (int i = 0; i < m_tasks.size(); ++i)
            if (m_tasks[i].label == label)
                index = i;
        QVERIFY(index >= 0);
        int code = -1;
        const QByteArray out = pellix({"--run", QString::number(index)}, &code);
        QCOMPARE(code, 0);
        for (const QString& e : expected)
            QVERIFY2(out.contains(e.toUtf8()), qPrintable("missing '" + e + "' in:\n" + out));
        // The break prints ACCOUNTING once in the employees report; the data files report must not
        // contain it.
        QCOMPARE(out.count("ACCOUNTING"), label.startsWith("Employees") ? 1 : 0);
    }

    // The answers a DBA relies on, pinned on the mimic's rows that show each
    // case: what must be listed, and what must not.
    void tasksAnswerRight_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("unexpected");
        // The expected strings are whole output lines, padding included, so any change in a
        // column's width or alignment fails the row.
        QTest::newRow("a full tablespace, temp and undo")
            << "Free space by tablespace" << QStringList{}
            << QStringList{"APP_HIST                       PERMANENT          1,000          1,000          1,000"
                           "              0  100.0",
                           "TEMP                           TEMPORARY", "UNDOTBS1                       UNDO"}
            << QStringList{};
        QTest::newRow("unusable partitions, not N/A indexes")
            << "Unusable indexes" << QStringList{}
            << QStringList{"alter index \"APP_OWNER\".\"ORD_CUST_IX\" rebuild;",
                           "alter index \"APP_OWNER\".\"ORD_DATE_IX\" rebuild partition \"P2024_05\";",
                           "alter index \"APP_OWNER\".\"ORD_STATUS_IX\" rebuild subpartition \"P2024_05_OPEN\";"}
            << QStringList{"\"ORD_DATE_IX\" rebuild;", "\"ORD_STATUS_IX\" rebuild;", "P2024_04", "SHIPPED"};
        QTest::newRow("blocked sessions with their blocker")
            << "Blocking sessions (10g+)" << QStringList{}
            << QStringList{"    25 APP_USER             enq: TX - row lock contention          1,260      23 APP_USER"
                           "             INACTIVE APP_OWNER.ORD",
                           "    31 REPORTING", "alter system kill session '23,918' immediate;"}
            << QStringList{"kill session '25,"};
        QTest::newRow("sessions with their statement and blocker")
            << "User sessions (10g+)" << QStringList{}
            << QStringList{"7h35uxf5uhmm1      23", "enq: TX - row lock contention"} << QStringList{"PMON"};
        QTest::newRow("locked and expiring accounts")
            << "Locked or expired accounts" << QStringList{}
            << QStringList{"ETL_LOAD                       EXPIRED(GRACE)                                     "
                           "2024-06-10 12:00",
                           "WEB_RO                         LOCKED(TIMED)                    2024-06-03 08:47"}
            << QStringList{"SCOTT", "APP_USER"};
        QTest::newRow("without Oracle's own accounts")
            << "Accounts to look at (12c+)" << QStringList{} << QStringList{"ETL_LOAD", "WEB_RO", "OLD_BATCH"}
            << QStringList{"OUTLN", "DBSNMP"};
        QTest::newRow("a department without staff")
            << "Employees by department" << QStringList{}
            << QStringList{"OPERATIONS     (no staff)", "SALES          BLAKE"} << QStringList{};
        QTest::newRow("its salaries") << "Salaries by department" << QStringList{}
                                      << QStringList{"OPERATIONS              0", "ACCOUNTING              3"}
                                      << QStringList{};
        QTest::newRow("changed by ALTER SYSTEM")
            << "Changed parameters" << QStringList{}
            << QStringList{"undo_retention                           1800", "SYSTEM_MOD"}
            << QStringList{"optimizer_mode"};
        QTest::newRow("temp files") << "Data files" << QStringList{} << QStringList{"temp01.dbf"} << QStringList{};
        QTest::newRow("temp files of a tablespace")
            << "Files of a tablespace" << QStringList{"--arg1", "TEMP"} << QStringList{"/u01/oradata/DEMO/temp01.dbf"}
            << QStringList{"app_data"};
        QTest::newRow("compile statements and errors")
            << "Invalid objects" << QStringList{}
            << QStringList{"alter package \"APP_OWNER\".\"BILLING\" compile body;",
                           "alter view \"SCOTT\".\"EMP_V\" compile;", "PL/SQL: ORA-00942"}
            << QStringList{};
        QTest::newRow("partition names") << "Largest segments" << QStringList{}
                                         << QStringList{"WRH$_ACTIVE_1729384112_0", "P2024_05"} << QStringList{};
        QTest::newRow("objects of every type") << "Objects of a user" << QStringList{"--arg1", "SCOTT", "--arg2", "%"}
                                               << QStringList{"PK_DEPT", "EMP_V"} << QStringList{};
        QTest::newRow("objects of every type, ALL")
            << "Objects of a user" << QStringList{"--arg1", "SCOTT", "--arg2", "ALL"} << QStringList{"PK_DEPT", "EMP_V"}
            << QStringList{};
        // These three rows pass a quote in --arg1: O'BRIEN and the longer quoted value must list
        // none of the named roles, while SCOTT still lists CONNECT and RESOURCE but not DBA.
        QTest::newRow("a quote in a parameter")
            << "Roles of a user" << QStringList{"--arg1", "O'BRIEN"} << QStringList{} << QStringList{"CONNECT"};
        QTest::newRow("a quote that tries to widen the query")
            << "Roles of a user" << QStringList{"--arg1", "X'_OR_'1'='1"} << QStringList{}
            << QStringList{"CONNECT", "DBA"};
        QTest::newRow("a plain parameter still matches") << "Roles of a user" << QStringList{"--arg1", "SCOTT"}
                                                         << QStringList{"CONNECT", "RESOURCE"} << QStringList{"DBA"};
    }

    void tasksAnswerRight()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, unexpected);
        int index = -1;
        for (int i = 0; i < m_tasks.size(); ++i)
            if (m_tasks[i].label == label)
                index = i;
        QVERIFY2(index >= 0, qPrintable("no task " + label));
        int code = -1;
        // Row arguments come after --run and the index.
        const QByteArray out = pellix(QStringList{"--run", QString::number(index)} + args, &code);
        QCOMPARE(code, 0);
        static const QRegularExpression bad("^(ORA-|SP2-|ERROR)", QRegularExpression::MultilineOption);
        QVERIFY2(!bad.match(QString::fromLatin1(out)).hasMatch(), out.constData());
        for (const QString& e : expected)
            QVERIFY2(out.contains(e.toLatin1()), qPrintable("missing '" + e + "' in:\n" + out));
        for (const QString& u : unexpected)
            QVERIFY2(!out.contains(u.toLatin1()), qPrintable("unexpected '" + u + "' in:\n" + out));
    }

    // The catalogue stays within the loader's capacities.
    void catalogueFitsItsTables()
    {
        // These bounds are the most tasks and the longest label the catalogue loader takes.
        QVERIFY(m_tasks.size() <= 200);
        for (const Task& t : m_tasks)
            QVERIFY2(t.label.size() <= 99, qPrintable(t.label));
    }

    // The alias whose file is missing reads as a database that cannot be reached.
    void missingDatabase()
    {
        int code = -1;
        const QByteArray out = pellix({"--run", "0", "--alias", "ARCHIVE"}, &code);
        // An alias whose database file is missing exits with 1 and prints the message below.
        QCOMPARE(code, 1);
        QVERIFY2(out.contains("The database cannot be reached"), out.constData());
        // The failed run must not create the missing database file.
        QVERIFY(!QFile::exists(PELLIX_BINARY_DIR "/demo/data/archive.db"));
    }

    void otherAliasAndUser()
    {
        int code = -1;
        QByteArray out = pellix({"--run", "0", "--alias", "DEMO.WORLD"}, &code);
        QCOMPARE(code, 0);
        QVERIFY(out.contains("DEMO"));
        // With a wrong password the output starts with ERROR: and carries ORA-01017; the exit code
        // is not checked here.
        out = pellix({"--run", "0"}, &code, "wrong");
        QVERIFY2(out.startsWith("ERROR:") && out.contains("\nORA-01017: invalid username/password; logon denied"),
                 out.constData());
        // Passing --user with its password must log on as that user.
        out = pellix({"--run", "0", "--user", "SCOTT"}, &code, "TIGER");
        QCOMPARE(code, 0);
        QVERIFY2(out.contains("ARCHIVELOG"), out.constData());
    }

    // Run files never stay behind except the output file.
    void runLeavesOnlyTheOutput()
    {
        pellix({"--run", "0"});
        // The batch file, the script and the flag file are gone after the run, while __PELX.txt
        // stays.
        QVERIFY(!QFile::exists(m_dir.filePath("__PELX.bat")));
        QVERIFY(!QFile::exists(m_dir.filePath("__PELX.sql")));
        QVERIFY(!QFile::exists(m_dir.filePath("_pflag.txt")));
        QVERIFY(QFile::exists(m_dir.filePath("__PELX.txt")));
    }
};

// A guiless main runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
