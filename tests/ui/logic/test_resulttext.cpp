// The result pane's text without a widget: the line index, the decoding of
// each line, positions against bytes, and the sliced search measured against
// a plain search of the whole shown text.
#include "base/TextDecode.h"
#include "ui/logic/ResultText.h"

#include <QStringList>
#include <QtTest>

using namespace pellix;

namespace {

// The shown text as the pane built it before it kept an index: UTF-8 where
// valid, else Windows-1252, then CR LF and lone CR as LF.
QString wholeShownText(const QByteArray& bytes)
{
    // CR LF must be replaced before lone CR; the other order would turn each CR LF into two LF and
    // add an empty line.
    QString text = QString::fromStdString(DecodeForDisplay(bytes.toStdString()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The reference search runs over the whole shown text. It gives no match for an empty needle, for
// a range outside the text or for from after to.
std::optional<TextRange> referenceFind(const QString& shown, const QString& needle, long from, long to, bool matchCase)
{
    if (needle.isEmpty() || from < 0 || to > shown.size() || from > to)
        return std::nullopt;
    // Cutting the view at to means a match must end at or before to. In the rows text, "gamma"
    // spans 40 to 45, so a range ending at 43 finds nothing and one ending at 45 finds 40-45.
    const qsizetype at =
        QStringView(shown).first(to).indexOf(needle, from, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return TextRange{long(at), long(at + needle.size())};
}

ResultSearch::Fallback qtFallback(const QString& needle, bool matchCase)
{
    // The fallback decodes the string it is given as UTF-8 and searches all of it with Qt, so its
    // range is in UTF-16 units counted from the start of that string.
    return [needle, matchCase](std::string_view shown) -> std::optional<TextRange> {
        const qsizetype at = QString::fromUtf8(shown.data(), qsizetype(shown.size()))
                                 .indexOf(needle, 0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (at < 0)
            return std::nullopt;
        return TextRange{long(at), long(at + needle.size())};
    };
}

QString rangeText(std::optional<TextRange> r)
{
    // A range prints as "start-end" and a miss as "none", so a failing QCOMPARE shows both results
    // readably.
    return r ? QStringLiteral("%1-%2").arg(r->start).arg(r->end) : QStringLiteral("none");
}

} // namespace

class TestResultText : public QObject {
    Q_OBJECT
private slots:
    void lineIndex_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // Empty bytes still make one empty line, not zero lines.
        QTest::newRow("empty") << QByteArray() << QStringList{""};
        QTest::newRow("no line end") << QByteArray("abc") << QStringList{"abc"};
        // A line end at the very end of the bytes leaves a final empty line.
        QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << QStringList{"ab", "cd", ""};
        QTest::newRow("LF") << QByteArray("ab\ncd") << QStringList{"ab", "cd"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b", ""};
        // The first CR is lone and ends "a"; the CR LF after it ends an empty line, so the lines
        // are "a", "" and "b".
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("empty lines") << QByteArray("\r\n\n\r") << QStringList{"", "", "", ""};
        // Each line is decoded on its own: the first is valid UTF-8, while the second is not and
        // reads as Windows-1252, where 0xE9 is é and 0x80 is the euro sign.
        QTest::newRow("UTF-8 and Windows-1252 lines") << QByteArray("Connect\xc3\xa9.\r\nConnect\xe9. \x80\r\n")
                                                      << QStringList{"Connect\u00e9.", "Connect\u00e9. \u20ac", ""};
        // The explicit size of 4 keeps the NUL byte and the "b" after it in the input.
        QTest::newRow("NUL kept") << QByteArray("a\0b\n", 4) << QStringList{QString(QChar(u'a')) + QChar(0) + "b", ""};
    }
    void lineIndex()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        ResultText text;
        text.assign(bytes.toStdString());
        QCOMPARE(text.bytes(), bytes.toStdString());
        QStringList got;
        for (long l = 0; l < text.lineCount(); ++l) {
            got << QString::fromStdString(text.lineDisplay(l));
            // lineLength counts UTF-16 units of the decoded line, and the start of each line must
            // map back to that line.
            QCOMPARE(text.lineLength(l), long(got.last().size()));
            QCOMPARE(text.lineOf(text.lineStart(l)), l);
        }
        QCOMPARE(got, lines);
        const QString shown = wholeShownText(bytes);
        // The length matches the whole shown text, so each line end, CR LF included, counts as one
        // position.
        QCOMPARE(text.length(), long(shown.size()));
        QCOMPARE(QString::fromStdString(text.displayText(0, text.length())), shown);
        long longest = 0;
        for (const QString& l : lines)
            longest = std::max(longest, long(l.size()));
        QCOMPARE(text.longestLine(), longest);
    }

    // Every position maps to a byte and back, and every range of positions
    // reads as the same range of the whole shown text.
    void positions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII and CR LF") << QByteArray("one\r\ntwo\r\n\r\nthree");
        QTest::newRow("two-, three- and four-byte characters")
            << QByteArray("\xc3\xa9t\xc3\xa9\r\n\xe2\x82\xac 5\r\n\xf0\x9f\x98\x80x\xf0\x9f\x98\x80\n");
        QTest::newRow("invalid bytes amid valid ones") << QByteArray("\xe9\xc3\xa9\x80\r\n\xf0\x9f\x98\r\nz");
        // This row is 20000 q's, é, LF and "end", 20005 positions, so the sampling step below is
        // 20005 / 200 = 100.
        QTest::newRow("long line") << QByteArray(20000, 'q') + "\xc3\xa9\r\nend";
    }
    void positions()
    {
        QFETCH(QByteArray, bytes);
        ResultText text;
        text.assign(bytes.toStdString());
        const QString shown = wholeShownText(bytes);
        QCOMPARE(text.length(), long(shown.size()));
        // About 200 positions are sampled, with a step of at least 1 for short texts.
        const long step = std::max(1L, text.length() / 200);
        for (long pos = 0; pos <= text.length(); pos += step) {
            // A four-byte character shows as a surrogate pair of two UTF-16 units, and no position
            // may fall between the halves.
            if (pos < shown.size() && shown.at(pos).isLowSurrogate())
                continue; // no position between the halves of a pair
            const std::size_t byte = text.byteOf(pos);
            QCOMPARE(text.posOfByte(byte), pos);
            // The inner stride of step * 7 + 1 keeps the range ends from always landing on the
            // outer step's positions.
            for (long to = pos; to <= text.length(); to += step * 7 + 1) {
                if (to < shown.size() && shown.at(to).isLowSurrogate())
                    continue;
                QCOMPARE(QString::fromStdString(text.displayText(pos, to)), shown.mid(pos, to - pos));
            }
        }
        // The end position maps to the byte count, one past the last byte.
        QCOMPARE(text.byteOf(text.length()), std::size_t(bytes.size()));
    }

    // The search in bytes, in slices of any size, finds what a search of the
    // whole shown text finds.
    void search_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: the end
        const QByteArray rows = "row 1 alpha\r\nrow 2 BETA\r\nrow 3 beta\r\nrow 4 gamma\r\n";
        QTest::newRow("ASCII, any case") << rows << "beta" << false << 0 << -1;
        QTest::newRow("ASCII, with case") << rows << "beta" << true << 0 << -1;
        // "alpha" starts at 6, so a search from 7 begins inside the only match.
        QTest::newRow("from inside a match") << rows << "alpha" << false << 7 << -1;
        QTest::newRow("range ends inside the match") << rows << "gamma" << false << 0 << 43;
        QTest::newRow("range ends right after the match") << rows << "gamma" << false << 0 << 45;
        QTest::newRow("not there") << rows << "delta" << false << 0 << -1;
        QTest::newRow("empty string") << rows << "" << false << 0 << -1;
        // The shown text ends lines with LF alone, so a needle with LF can match across a line
        // end, while one with CR matches nothing.
        QTest::newRow("string across a line end") << rows << "alpha\nrow" << false << 0 << -1;
        QTest::newRow("CR LF in the string matches nothing") << rows << "alpha\r\nrow" << false << 0 << -1;
        // Positions count UTF-16 units: é takes one and the four-byte character two, so the first
        // "abc" starts at 4.
        QTest::newRow("after multi-byte characters")
            << QByteArray("\xc3\xa9\xf0\x9f\x98\x80 abc\r\nx ABC") << "abc" << true << 6 << -1;
        QTest::newRow("non-ASCII, any case")
            << QByteArray("x \xc3\x89T\xc3\x89 y") << "\u00e9t\u00e9" << false << 0 << -1;
        QTest::newRow("non-ASCII, with case")
            << QByteArray("x \xc3\x89T\xc3\x89 \xc3\xa9t\xc3\xa9") << "\u00e9t\u00e9" << true << 0 << -1;
        QTest::newRow("non-ASCII in Windows-1252 text")
            << QByteArray("x \xe9t\xe9 y \xc3\xa9t\xc3\xa9") << "\u00e9t\u00e9" << true << 0 << -1;
        // The expected range comes from Qt's case-insensitive search, so the sliced search must
        // fold the Kelvin sign and the long s to k and s just as Qt does.
        QTest::newRow("Kelvin sign folds to k") << QByteArray("mar\xe2\x84\xaa ok") << "mark" << false << 0 << -1;
        QTest::newRow("long s folds to s") << QByteArray("ca\xc5\xbf"
                                                         "e")
                                           << "case" << false << 0 << -1;
        QTest::newRow("Kelvin sign with case") << QByteArray("mar\xe2\x84\xaa mark") << "mark" << true << 0 << -1;
        QTest::newRow("one long line") << QByteArray(5000, 'x') + "NeedlE" + QByteArray(300, 'y') << "needle" << false
                                       << 0 << -1;
        QTest::newRow("Kelvin sign amid a long line")
            << QByteArray(50, 'a') + "mar\xe2\x84\xaa" + QByteArray(50, 'a') << "mark" << false << 0 << -1;
        // The explicit size of 8 keeps the NUL byte, and the needle after it must still be found.
        QTest::newRow("NUL in the text") << QByteArray("a\0needle", 8) << "NEEDLE" << false << 0 << -1;
        QByteArray big;
        for (int i = 0; i < 3000; ++i)
            big += "0000 ordinary row text\r\n";
        QTest::newRow("near the end of many lines") << big + "last NEEDLE row\r\n"
                                                    << "needle" << false << 0 << -1;
    }
    void search()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, needle);
        QFETCH(bool, matchCase);
        QFETCH(int, from);
        QFETCH(int, to);
        ResultText text;
        text.assign(bytes.toStdString());
        const QString shown = wholeShownText(bytes);
        // A to of -1 searches up to the end of the text.
        const long end = to < 0 ? text.length() : to;
        const QString expected = rangeText(referenceFind(shown, needle, from, end, matchCase));
        // The result must not depend on the budget, whether a step covers one unit, seven or
        // nearly all the text.
        for (std::size_t budget : {std::size_t(1), std::size_t(7), std::size_t(1) << 20}) {
            // A new search is built for each budget, because each one runs to its end.
            ResultSearch search(text, needle.toStdString(), from, end, matchCase, qtFallback(needle, matchCase));
            int slices = 0;
            // step returns true once the search is done; each false return counts one more slice.
            while (!search.step(budget))
                ++slices;
            QCOMPARE(rangeText(search.result()), expected);
            // With a budget of 1, more than two LF bytes and a one-line needle, the search must
            // take more than one step, which shows the work really is sliced.
            if (budget == 1 && needle.size() > 0 && !needle.contains(QLatin1Char('\n')) && bytes.count('\n') > 2)
                QVERIFY(slices > 0);
        }
    }
};

// Only a QCoreApplication is created, since these tests need no widgets.
QTEST_GUILESS_MAIN(TestResultText)
#include "test_resulttext.moc"
