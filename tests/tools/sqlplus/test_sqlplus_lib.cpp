// The stand-in's library pieces alone: number layout, format models, START
// arguments, substitution, line kinds, tnsnames.ora and error mapping.
#include "tools/sqlplus/DateFormat.h"
#include "tools/sqlplus/NumberFormat.h"
#include "tools/sqlplus/Script.h"
#include "tools/sqlplus/SetOptions.h"
#include "tools/sqlplus/Sha256.h"
#include "tools/sqlplus/SqliteEngine.h"
#include "tools/sqlplus/Tns.h"

#include <sqlite3.h>

#include <QtTest>

using namespace pellix::sqlplus;

// Qt Test cases for the library functions on their own; none of them opens a database or touches a
// file. Each _data slot feeds the slot of the same name one row at a time, and the row name
// appears in any failure report.
class TestSqlPlusLib : public QObject {
    Q_OBJECT

private slots:
    // Rows give the raw text, the column width and the exact text expected. A value that fits
    // prints as plain digits, with no trailing zeros and no leading zero. A value that does not
    // fit switches to exponent form sized to the width.
    void defaultNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << "800" << 10 << "800";
        QTest::newRow("ten digits fit") << "1234567890" << 10 << "1234567890";
        // 12345678901 needs eleven places, so it becomes 1.2346E+10, exactly ten characters. The
        // "tiny" row becomes 1.2300E-11 the same way.
        QTest::newRow("eleven digits") << "12345678901" << 10 << "1.2346E+10";
        QTest::newRow("negative") << "-123456789" << 10 << "-123456789";
        QTest::newRow("no leading zero") << "0.5" << 10 << ".5";
        QTest::newRow("negative fraction") << "-0.25" << 10 << "-.25";
        // "3." takes two of the ten places, so pi is rounded to the eight decimals left.
        QTest::newRow("rounded to fit") << "3.14159265358979" << 10 << "3.14159265";
        QTest::newRow("float text") << "1250.0" << 10 << "1250";
        QTest::newRow("tiny") << "0.0000000000123" << 10 << "1.2300E-11";
        QTest::newRow("zero") << "0" << 10 << "0";
        // When even the exponent form cannot fit in 3 places, the whole width is filled with '#'.
        QTest::newRow("nothing fits") << "123456" << 3 << "###";
        // Text that is not a number passes through unchanged.
        QTest::newRow("not a number") << "abc" << 10 << "abc";
    }
    void defaultNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(formatNumberDefault(text.toStdString(), width)), shown);
    }

    // Unless S, MI or FM is used, each output is one character wider than its model; the extra
    // leading place holds a possible minus. For example, "9999" with -42 gives "  -42", five
    // characters.
    void numberModels_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // "999,999.99" has ten characters and "   1,234.50" has eleven: the digits 1234 fill the
        // right of the integer part, and the comma falls between the 1 and the 234.
        QTest::newRow("groups") << "999,999.99" << 1234.5 << "   1,234.50";
        // With only two digits, the group separator falls in the blank leading part and is printed
        // as a blank, giving "      12" in eight places.
        QTest::newRow("small with groups") << "999,999" << 12.0 << "      12";
        QTest::newRow("negative") << "9999" << -42.0 << "  -42";
        // A 0 in the model forces a digit where a 9 would leave a blank. So 0.5 keeps its zero
        // under "0.00", but its integer part is blank under "999.99".
        QTest::newRow("leading zero") << "0.00" << 0.5 << " 0.50";
        QTest::newRow("fraction only") << "999.99" << 0.5 << "    .50";
        // A zero value still shows a single 0 in the units place.
        QTest::newRow("zero integer") << "999" << 0.0 << "   0";
        // 123 needs three digits but "99" has only two, so the width of three (two digits plus the
        // sign place) is filled with '#'.
        QTest::newRow("overflow") << "99" << 123.0 << "###";
        // The minus goes before the dollar sign, and the dollar sign adds no extra width beyond
        // its own place.
        QTest::newRow("dollar") << "$9,999.00" << -1234.5 << "-$1,234.50";
        // FM drops the leading padding, while the 0 in ".90" still forces the second decimal.
        QTest::newRow("fill mode") << "FM999.90" << 3.5 << "3.50";
        // MI moves the sign to the end, leaving three digit places and no leading sign place.
        QTest::newRow("trailing minus") << "999MI" << -5.0 << "  5-";
        // S gives positive values an explicit plus in the sign place.
        QTest::newRow("leading sign") << "S999" << 5.0 << "  +5";
        // Rounding 9.96 to one decimal carries into a new integer digit; the result, 10.0, still
        // fits the two integer places.
        QTest::newRow("rounding") << "99.9" << 9.96 << " 10.0";
    }
    void numberModels()
    {
        QFETCH(QString, model);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // The ok flag must hold before a model is applied.
        NumberModel m = parseNumberModel(model.toStdString());
        QVERIFY(m.ok);
        QCOMPARE(QString::fromStdString(applyNumberModel(value, m)), shown);
    }

    // An unknown letter element, an empty model or an unknown element after digits each leave ok
    // false.
    void badNumberModels()
    {
        QVERIFY(!parseNumberModel("A10").ok);
        QVERIFY(!parseNumberModel("").ok);
        QVERIFY(!parseNumberModel("99X").ok);
    }

    // 5 March 2024 was a Tuesday, which the Dy element must produce; HH12 with PM turns hour 14
    // into "02 PM".
    void dates()
    {
        auto d = parseIsoDate("2024-03-05 14:07:09");
        QVERIFY(d);
        QCOMPARE(QString::fromStdString(formatDate(*d, kDefaultDateFormat)), QString("05-MAR-24"));
        QCOMPARE(QString::fromStdString(formatDate(*d, "Dy DD Mon YYYY HH12:MI PM")),
                 QString("Tue 05 Mar 2024 02:07 PM"));
        // FM removes the blank padding after Month and the leading zero of DD; text in double
        // quotes is copied without its quotes.
        QCOMPARE(QString::fromStdString(formatDate(*d, "FMMonth DD, \"week\" YYYY")), QString("March 5, week 2024"));
        // Dates are checked against the length of the month, so 30 February fails, as does text
        // that is not a date at all.
        QVERIFY(!parseIsoDate("2024-02-30"));
        QVERIFY(!parseIsoDate("hello"));
        // Parsing with the default model gives a date at midnight, and the two-digit year 24 is
        // read as 2024.
        auto p = parseDate("05-MAR-24", kDefaultDateFormat);
        QVERIFY(p);
        QCOMPARE(QString::fromStdString(toIso(*p)), QString("2024-03-05 00:00:00"));
        QVERIFY(!parseDate("31-FEB-24", kDefaultDateFormat));
    }

    // Runs of blanks separate words, and single or double quotes group words. A doubled quote
    // inside a quoted word stands for one quote; a quote inside an unquoted word is kept as it is.
    void startArguments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("plain") << "a b  c" << QStringList{"a", "b", "c"};
        QTest::newRow("single quotes") << "'a b' c" << QStringList{"a b", "c"};
        // The two blanks inside the quotes survive, while the outer quotes are removed.
        QTest::newRow("doubled quote") << "'select ''A''  from dual'" << QStringList{"select 'A'  from dual"};
        QTest::newRow("double quotes") << "\"x \"\"y\"\"\" z" << QStringList{"x \"y\"", "z"};
        QTest::newRow("quote inside word") << "it's" << QStringList{"it's"};
        // Blank input gives an empty list, not a list holding one empty word.
        QTest::newRow("empty") << "   " << QStringList{};
    }
    void startArguments()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, args);
        QStringList got;
        for (const std::string& a : splitStartArguments(line.toStdString()))
            got << QString::fromStdString(a);
        QCOMPARE(got, args);
    }

    // Every row runs against the defines 1=ONE and who=Ada, with '&' as the prefix and a backslash
    // as the escape. The changed column says whether any substitution happened.
    void substitution_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("changed");
        QTest::newRow("positional") << "where x = &1"
                                    << "where x = ONE" << true;
        // A period ends the name and is consumed, so "&who.s" becomes "Ada" followed by "s".
        QTest::newRow("name with period") << "&who.s"
                                          << "Adas" << true;
        QTest::newRow("double ampersand") << "&&who"
                                          << "Ada" << true;
        // An ampersand followed by a blank starts no name, so nothing changes and the flag stays
        // false.
        QTest::newRow("lone ampersand") << "a & b"
                                        << "a & b" << false;
        // An undefined name goes to the prompt callback, which here returns "?" plus the name;
        // this still counts as a change.
        QTest::newRow("undefined") << "[&nobody]"
                                   << "[?nobody]" << true;
        // Names match regardless of case.
        QTest::newRow("case") << "&WHO"
                              << "Ada" << true;
        QTest::newRow("none") << "select 1"
                              << "select 1" << false;
        // An escape before '&' is removed and the ampersand is kept as text, while the unescaped
        // &who is still replaced.
        QTest::newRow("escaped") << "Tom \\& Jerry \\&who &who"
                                 << "Tom & Jerry &who Ada" << true;
        // A backslash not followed by the prefix stays in the text.
        QTest::newRow("escape alone") << "a \\ b"
                                      << "a \\ b" << false;
    }
    void substitution()
    {
        QFETCH(QString, line);
        QFETCH(QString, result);
        QFETCH(bool, changed);
        Defines d;
        d.set("1", "ONE");
        d.set("who", "Ada");
        bool ch = false;
        // The lambda answers prompts for undefined names, and &ch receives the changed flag.
        auto got = substitute(
            line.toStdString(), '&', d, [](const std::string& n) { return "?" + n; }, &ch, '\\');
        QCOMPARE(QString::fromStdString(got), result);
        QCOMPARE(ch, changed);
    }

    // The first "&&x" prompts once and defines X. The second "&&x" and the plain "&x" then reuse
    // that value, so three references cause one prompt. The define is found under the upper-case
    // name, and a null flag pointer is accepted.
    void doubleAmpersandDefines()
    {
        Defines d;
        int asked = 0;
        auto prompt = [&](const std::string&) {
            ++asked;
            return std::string("v");
        };
        substitute("&&x &&x &x", '&', d, prompt, nullptr);
        QCOMPARE(asked, 1);
        QCOMPARE(QString::fromStdString(d.get("X").value_or("")), QString("v"));
    }

    // Every SET option answers to its SQL*Plus abbreviations, and the
    // longer option wins where one abbreviation starts another.
    void setOptionAbbreviations_data()
    {
        // An empty expected option means no match.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("option");
        QTest::newRow("num") << "num"
                             << "NUMWIDTH";
        QTest::newRow("numf") << "NUMF"
                              << "NUMFORMAT";
        QTest::newRow("trim") << "trim"
                              << "TRIMOUT";
        QTest::newRow("trims") << "TRIMS"
                               << "TRIMSPOOL";
        QTest::newRow("wra") << "wra"
                             << "WRAP";
        QTest::newRow("ver") << "ver"
                             << "VERIFY";
        // RECSEP matches exactly as written, even though it is also the start of RECSEPCHAR.
        QTest::newRow("recsepchar") << "recsepchar"
                                    << "RECSEPCHAR";
        QTest::newRow("recsep") << "recsep"
                                << "RECSEP";
        QTest::newRow("ti") << "ti"
                            << "TIME";
        QTest::newRow("timi") << "timi"
                              << "TIMING";
        // "nu" is shorter than any accepted abbreviation, so findSetOption returns null.
        QTest::newRow("too short") << "nu"
                                   << "";
        QTest::newRow("unknown") << "xyzzy"
                                 << "";
    }
    void setOptionAbbreviations()
    {
        QFETCH(QString, word);
        QFETCH(QString, option);
        const SetOption* o = findSetOption(word.toStdString());
        // A null result becomes an empty name so it can be compared with the no-match rows.
        QCOMPARE(QString(o ? o->name : ""), option);
    }

    // Unquoted user names fold to lower case. A name in double quotes keeps its case and loses the
    // quotes. A lone quote character is not a quoted name and stays as it is.
    void postgresUserFolding_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("folded");
        QTest::newRow("dialog capitals") << "HELD"
                                         << "held";
        QTest::newRow("mixed") << "Held_2"
                               << "held_2";
        QTest::newRow("quoted keeps case") << "\"Held\""
                                           << "Held";
        QTest::newRow("lone quote") << "\""
                                    << "\"";
    }
    void postgresUserFolding()
    {
        QFETCH(QString, user);
        QFETCH(QString, folded);
        QCOMPARE(QString::fromStdString(foldPostgresUser(user.toStdString())), folded);
    }

    // Every SET line is a command except SET TRANSACTION, which is SQL. CREATE of a procedure is a
    // Block while CREATE TABLE is plain Sql, and an unrecognized first word is a command.
    void lineKinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::newRow("blank") << "   " << int(LineKind::Blank);
        QTest::newRow("dash comment") << "-- hello" << int(LineKind::Comment);
        QTest::newRow("rem") << "REM hello" << int(LineKind::Comment);
        QTest::newRow("remark") << "remark x" << int(LineKind::Comment);
        QTest::newRow("closed comment") << "/* x */" << int(LineKind::Comment);
        // A comment opened but not closed on its line has its own kind, separate from a closed
        // comment.
        QTest::newRow("open comment") << "/* x" << int(LineKind::CommentOpen);
        // A slash alone on the line, even with blanks around it, runs the buffer.
        QTest::newRow("slash") << " / " << int(LineKind::RunBuffer);
        QTest::newRow("select") << "select 1" << int(LineKind::Sql);
        QTest::newRow("with") << "WITH a AS (select 1)" << int(LineKind::Sql);
        QTest::newRow("create table") << "create table t (x int)" << int(LineKind::Sql);
        QTest::newRow("create procedure") << "create or replace procedure p" << int(LineKind::Block);
        QTest::newRow("begin") << "BEGIN" << int(LineKind::Block);
        QTest::newRow("set option") << "set pagesize 0" << int(LineKind::Command);
        QTest::newRow("set transaction") << "set transaction read only" << int(LineKind::Sql);
        QTest::newRow("unknown") << "frobnicate" << int(LineKind::Command);
    }
    void lineKinds()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QCOMPARE(int(classifyLine(line.toStdString())), kind);
    }

    // The word must be at least the minimum length (4 here), must be a case-insensitive prefix of
    // the full name, and must be no longer than the full name.
    void abbreviations()
    {
        QVERIFY(matchesAbbrev("feed", "FEEDBACK", 4));
        QVERIFY(matchesAbbrev("FEEDBACK", "FEEDBACK", 4));
        QVERIFY(!matchesAbbrev("fee", "FEEDBACK", 4));
        QVERIFY(!matchesAbbrev("feedbackx", "FEEDBACK", 4));
    }

    // Lines starting with '#' are skipped even when they hold '=' and parentheses. "A, B.WORLD"
    // gives one descriptor two aliases, and C uses the compact form with no blanks.
    void tnsnames()
    {
        const std::string text = "# comment with = sign (and parens)\n"
                                 "A, B.WORLD =\n"
                                 " (DESCRIPTION =\n"
                                 "   (ADDRESS = (PROTOCOL = sqlite)(FILE = data/a.db))\n"
                                 "   (CONNECT_DATA = (SERVICE_NAME = svc)))\n"
                                 "C=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=h)(PORT=1521)))\n";
        // Aliases match regardless of case.
        auto a = resolveAlias(text, "a");
        QVERIFY(a);
        QCOMPARE(QString::fromStdString(a->value("PROTOCOL").value_or("")), QString("sqlite"));
        QCOMPARE(QString::fromStdString(a->value("FILE").value_or("")), QString("data/a.db"));
        QCOMPARE(QString::fromStdString(a->value("SERVICE_NAME").value_or("")), QString("svc"));
        QVERIFY(resolveAlias(text, "b.world"));
        // The whole alias must match, so "B" does not find "B.WORLD".
        QVERIFY(!resolveAlias(text, "B"));
        auto c = resolveAlias(text, "C");
        QVERIFY(c);
        QCOMPARE(QString::fromStdString(c->value("PORT").value_or("")), QString("1521"));
        // Text from a comment never becomes an alias, and an empty alias finds nothing.
        QVERIFY(!resolveAlias(text, "COMMENT WITH"));
        QVERIFY(!resolveAlias(text, ""));
        // Unbalanced parentheses and a long run of opening parentheses both give no descriptor
        // instead of a partial one.
        QVERIFY(!resolveAlias("((((( = ))", "X"));
        QVERIFY(!resolveAlias(std::string(5000, '('), "X"));
    }

    // Each SQLite message maps to one ORA line. Names taken from the message are upper-cased, and
    // for columns and NOT NULL they are quoted part by part.
    void errorMapping_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ora");
        QTest::newRow("table") << "no such table: emp"
                               << "ORA-00942: table or view does not exist";
        QTest::newRow("column") << "no such column: e.sal"
                                << "ORA-00904: \"E\".\"SAL\": invalid identifier";
        QTest::newRow("unique") << "UNIQUE constraint failed: dept.deptno"
                                << "ORA-00001: unique constraint (DEPT.DEPTNO) violated";
        QTest::newRow("not null") << "NOT NULL constraint failed: t.x"
                                  << "ORA-01400: cannot insert NULL into (\"T\".\"X\")";
        QTest::newRow("foreign key") << "FOREIGN KEY constraint failed"
                                     << "ORA-02291: integrity constraint violated - parent key not found";
        QTest::newRow("exists") << "table t already exists"
                                << "ORA-00955: name is already used by an existing object";
        QTest::newRow("incomplete") << "incomplete input"
                                    << "ORA-00921: unexpected end of SQL command";
        // A message that is already an ORA line passes through unchanged.
        QTest::newRow("own ORA") << "ORA-01722: invalid number"
                                 << "ORA-01722: invalid number";
    }
    void errorMapping()
    {
        QFETCH(QString, message);
        QFETCH(QString, ora);
        // The third argument is the error position, held fixed here; oraLine gives the code
        // together with its text.
        QCOMPARE(QString::fromStdString(mapSqliteError(SQLITE_ERROR, message.toStdString(), 3).oraLine()), ora);
    }

    // The same syntax message maps by position: offset 0 gives ORA-00900, and an offset further
    // into the statement gives ORA-00933.
    void syntaxErrorsByPosition()
    {
        QCOMPARE(QString::fromStdString(mapSqliteError(SQLITE_ERROR, "near \"x\": syntax error", 0).code),
                 QString("ORA-00900"));
        QCOMPARE(QString::fromStdString(mapSqliteError(SQLITE_ERROR, "near \"x\": syntax error", 12).code),
                 QString("ORA-00933"));
    }

    // sysdate and user become function calls and minus becomes EXCEPT. The same words inside
    // single quotes, after a qualifier such as x.user, or inside double quotes are left alone.
    void oracleWords()
    {
        std::vector<long> origin;
        const std::string in = "select sysdate, user, 'sysdate' from t minus select x.user from \"USER\"";
        const std::string out = rewriteOracleWords(in, &origin);
        QCOMPARE(QString::fromStdString(out),
                 QString("select sysdate(), user(), 'sysdate' from t EXCEPT select x.user from \"USER\""));
        // origin holds, for each output byte, the offset of the input byte it came from, so it has
        // exactly as many entries as the output.
        QCOMPARE(origin.size(), out.size());
        // The two inserted "()" pairs move "from t" from input offset 32 to output offset 36, and
        // origin[36] must still be 32.
        QCOMPARE(origin[out.find("from t")], long(in.find("from t")));
    }

    // Oracle's q-quoted literals keep a quote inside as it is.
    void qQuotedLiterals_data()
    {
        // An opening [ or { is closed by ] or }, and any other delimiter is closed by itself.
        // Quotes inside the literal are doubled in the plain literal that replaces it.
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("brackets") << "select q'[O'BRIEN]' from dual"
                                  << "select 'O''BRIEN' from dual";
        QTest::newRow("capital Q, braces") << "x = Q'{a]'b}'"
                                           << "x = 'a]''b'";
        QTest::newRow("same character") << "x = q'#it's#'"
                                        << "x = 'it''s'";
        QTest::newRow("empty") << "x = q'[]'"
                               << "x = ''";
        // A q that ends a longer word does not start a q-quoted literal.
        QTest::newRow("word ending in q") << "select seq'x' from t"
                                          << "select seq'x' from t";
        // A q-quoted literal that is never closed is left as written.
        QTest::newRow("not closed") << "x = q'[abc"
                                    << "x = q'[abc";
    }

    void qQuotedLiterals()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        std::vector<long> origin;
        const std::string result = rewriteOracleWords(in.toStdString(), &origin);
        QCOMPARE(QString::fromStdString(result), out);
        // The origin map must match the output length even when a literal shrinks.
        QCOMPARE(origin.size(), result.size());
    }

    // The expected hex strings are fixed known-answer values, and toHex writes a digest in lower
    // case.
    void passwordHashing()
    {
        // RFC 7914 test vector for PBKDF2-HMAC-SHA256.
        Digest d = pbkdf2Sha256("passwd", "salt", 1);
        QCOMPARE(QString::fromStdString(toHex(d.data(), d.size())),
                 QString("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
        // RFC 7914 again, many iterations: hashes stored by any conforming
        // implementation stay readable.
        d = pbkdf2Sha256("Password", "NaCl", 80000);
        QCOMPARE(QString::fromStdString(toHex(d.data(), d.size())),
                 QString("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"));
        // sha256 is applied to a plain string.
        d = sha256("abc");
        QCOMPARE(QString::fromStdString(toHex(d.data(), d.size())),
                 QString("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // constantTimeEqual is false both for different content and for different lengths.
        QVERIFY(constantTimeEqual("abc", "abc"));
        QVERIFY(!constantTimeEqual("abc", "abd"));
        QVERIFY(!constantTimeEqual("abc", "abcd"));
    }
};

QTEST_GUILESS_MAIN(TestSqlPlusLib)
#include "test_sqlplus_lib.moc"
