// The helpers every layer shares: line ends and the string helpers.
#include "base/LineEnds.h"
#include "base/Strings.h"

#include <QString>
#include <QTest>

using namespace pellix;

class TestStrings : public QObject {
    Q_OBJECT
private slots:
    // Only a CR directly followed by LF folds in both modes. For "a\r\r\nb", the default mode
    // turns the first CR into LF and CR LF into LF, giving "a\n\nb"; with LoneCr::Keep only the CR
    // LF folds, giving "a\r\nb".
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("newline"); // a lone CR ends a line
        QTest::addColumn<QByteArray>("keep");    // a lone CR stays
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n") << QByteArray("a\nb\n");
        QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\nb") << QByteArray("a\rb");
        QTest::newRow("CR at the end") << QByteArray("a\r") << QByteArray("a\n") << QByteArray("a\r");
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArray("a\n\nb") << QByteArray("a\r\nb");
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << QByteArray("a\n\nb") << QByteArray("a\n\rb");
        QTest::newRow("none") << QByteArray("abc") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
        // The explicit length keeps the NUL inside the data, so the conversion must carry on past
        // it.
        QTest::newRow("NUL kept") << QByteArray("a\0\r\nb", 5) << QByteArray("a\0\nb", 4) << QByteArray("a\0\nb", 4);
    }
    void lineEnds()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, newline);
        QFETCH(QByteArray, keep);
        std::string s = text.toStdString();
        NormalizeLineEnds(s);
        QCOMPARE(QByteArray::fromStdString(s), newline);
        // The string is refilled from text because NormalizeLineEnds rewrote it in place.
        s = text.toStdString();
        NormalizeLineEnds(s, LoneCr::Keep);
        QCOMPARE(QByteArray::fromStdString(s), keep);
        // The same rule on the window's UTF-16 text.
        QString q = QString::fromLatin1(text);
        // The pointer overload rewrites the buffer and returns the new length; q keeps its old
        // size unless truncated to it. This overload is checked against the default,
        // lone-CR-ends-a-line results.
        q.truncate(qsizetype(NormalizeLineEnds(q.data(), std::size_t(q.size()))));
        QCOMPARE(q, QString::fromLatin1(newline));
    }

    // Each row pairs an input with its trimmed form; an empty expected result also means the input
    // counts as blank.
    void trimAndBlank_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::newRow("all six blanks") << QByteArray(" \t\r\n\v\fx y\f\v\n\r\t ") << QByteArray("x y");
        QTest::newRow("none") << QByteArray("xy") << QByteArray("xy");
        QTest::newRow("blank only") << QByteArray(" \t ") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // A byte outside ASCII is not a blank, so nothing is trimmed here.
        QTest::newRow("NBSP is no blank") << QByteArray("\xA0x\xA0") << QByteArray("\xA0x\xA0");
    }
    void trimAndBlank()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, trimmed);
        const std::string s = text.toStdString();
        QCOMPARE(QByteArray::fromStdString(std::string(trim(s))), trimmed);
        // isBlankText agrees with trim: text is blank exactly when trimming leaves nothing.
        QCOMPARE(isBlankText(s), trimmed.isEmpty());
    }

    // Only ASCII letters change case; bytes above 0x7F, digits, the underscore and the space come
    // back unchanged.
    void caseIsAsciiOnly()
    {
        QCOMPARE(toUpper("sys_42 x\xC3\xA9"), std::string("SYS_42 X\xC3\xA9"));
        QCOMPARE(toLower("SYS_42 X\xC3\x89"), std::string("sys_42 x\xC3\x89"));
        QCOMPARE(toUpper(""), std::string());
    }
};

QTEST_MAIN(TestStrings)
#include "test_strings.moc"
