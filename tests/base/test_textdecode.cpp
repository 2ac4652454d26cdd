/*
 * Checks DecodeForDisplay, which returns UTF-8 for display. Valid UTF-8 passes through, and other
 * bytes are read as Windows-1252, as each row's bytes and expected text show.
 */
#include "base/TextDecode.h"

#include <QtTest>

using namespace pellix;

class TestTextDecode : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
};

void TestTextDecode::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("Connected.\r\n") << QString("Connected.\r\n");
    QTest::newRow("utf-8") << QByteArray("Connect\xC3\xA9.") << QString::fromUtf8("Connect\xC3\xA9.");
    QTest::newRow("windows-1252") << QByteArray("Connect\xE9.") << QString::fromUtf8("Connect\xC3\xA9.");
    QTest::newRow("euro sign") << QByteArray("\x80") << QString(QChar(0x20AC));
    // A byte with no Windows-1252 character comes out as the code point of the same value.
    QTest::newRow("undefined byte") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("quotes") << QByteArray("\x93q\x94") << QString::fromUtf8("\xE2\x80\x9Cq\xE2\x80\x9D");
    // Valid and invalid bytes can share one string; each is judged on its own.
    QTest::newRow("mixed") << QByteArray("\xE9 \xC3\xA9") << QString::fromUtf8("\xC3\xA9 \xC3\xA9");
    // A cut sequence, an overlong form and an encoded surrogate are not valid UTF-8, so their
    // bytes are read one by one as Windows-1252.
    QTest::newRow("cut sequence") << QByteArray("a\xC3") << QString::fromUtf8("a\xC3\x83");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString::fromUtf8("\xC3\x80\xC2\xAF");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf8("\xC3\xAD\xC2\xA0\xE2\x82\xAC");
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString::fromUtf8("a\0b", 3);
}

void TestTextDecode::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const std::string out = DecodeForDisplay(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // fromUtf8 is given the length, so a NUL inside the output is compared too.
    QCOMPARE(QString::fromUtf8(out.data(), qsizetype(out.size())), text);
}

QTEST_GUILESS_MAIN(TestTextDecode)
#include "test_textdecode.moc"
