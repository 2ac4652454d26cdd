// `pellix --help` and the manual page pellix.1 say the same: the same
// options, the environment variables the help names, the same exit statuses.
#include "support/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Runs the built program with --help and allows it 60 s; a timeout or a nonzero exit stops the
// whole test program through qFatal, so every slot relies on a real help text. The result is
// stdout only, decoded as UTF-8.
QString helpText()
{
    QProcess p;
    p.start(testsupport::builtProgram("pellix"), {"--help"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pellix --help failed");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The manual's text with roff's escaped hyphens made plain.
QString manualText()
{
    // The page is read from the build tree. Once "\-\-run" becomes "--run", kOption can find it.
    return QString::fromUtf8(testsupport::readFile(PELLIX_BINARY_DIR "/packaging/man/pellix.1"))
        .replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

QString section(const QString& manual, const QString& name)
{
    // The header must be a whole line, so "EXIT STATUS" does not match "EXIT STATUSES". A missing
    // section gives an empty string, in which no option or variable is found.
    const qsizetype start = manual.indexOf("\n.SH " + name + "\n");
    if (start < 0)
        return {};
    // The search starts one past the header's newline, so the header itself is not found again;
    // the section ends before the next ".SH", or at the end of the page for the last section.
    const qsizetype end = manual.indexOf("\n.SH ", start + 1);
    return manual.mid(start, end < 0 ? -1 : end - start);
}

QStringList matches(const QString& text, const QString& pattern, int group = 0)
{
    QStringList found;
    // MultilineOption lets ^ and $ match at each line, which the exit-status pattern of the manual
    // needs.
    auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(group);
    // Duplicates are removed and the list sorted, so two lists can be compared whatever the order
    // or repetition of the names in each text.
    found.removeDuplicates();
    found.sort();
    return found;
}

// The lookbehind skips matches that follow a word character or a hyphen: "--last-folder=x" yields
// "--last-folder", "-h," yields "-h", and the "-empty" in "non-empty" is not taken.
const QString kOption = QStringLiteral("(?<![\\w-])(--?[a-z][a-z0-9]*(?:-[a-z0-9]+)*)");

} // namespace

class TestManual : public QObject {
    Q_OBJECT
private slots:
    void everyOptionOfTheHelpIsInTheManual()
    {
        const QStringList help = matches(helpText(), kOption, 1);
        // These checks keep an empty or changed help text from passing with nothing to compare.
        QVERIFY(help.contains("--run"));
        QVERIFY(help.contains("-h"));
        // In this direction only the OPTIONS section counts, so an option named only elsewhere in
        // the page is still reported missing.
        const QStringList manual = matches(section(manualText(), "OPTIONS"), kOption, 1);
        QStringList missing;
        for (const QString& o : help)
            if (!manual.contains(o))
                missing << o;
        QVERIFY2(missing.isEmpty(), qPrintable("not in pellix.1: " + missing.join(' ')));
    }
    void everyOptionOfTheManualIsInTheHelp()
    {
        const QStringList help = matches(helpText(), kOption, 1);
        QStringList extra;
        // This direction scans the whole page, so an option-like word in any section must appear
        // in the help.
        for (const QString& o : matches(manualText(), kOption, 1))
            if (!help.contains(o))
                extra << o;
        QVERIFY2(extra.isEmpty(), qPrintable("not in pellix --help: " + extra.join(' ')));
    }
    void environment()
    {
        // A variable is an upper-case word with at least one underscore, such as PELLIX_PASSWORD;
        // "SQL" alone is not taken.
        const QStringList help = matches(helpText(), "\\b([A-Z][A-Z0-9]*_[A-Z0-9_]+)\\b", 1);
        QVERIFY(help.contains("PELLIX_PASSWORD"));
        const QString manual = section(manualText(), "ENVIRONMENT");
        for (const QString& v : help)
            QVERIFY2(manual.contains(".B " + v + "\n") || manual.contains(".BR " + v + " "), qPrintable(v));
    }
    void exitStatuses()
    {
        const QString help = helpText();
        // Only the text from "Exit codes:" onward is searched; each status is a number followed by
        // a space and a lower-case word.
        const QStringList fromHelp = matches(help.mid(help.indexOf("Exit codes:")), "\\b(\\d+) [a-z]", 1);
        const QStringList fromManual = matches(section(manualText(), "EXIT STATUS"), "^\\.B (\\d+)$", 1);
        QCOMPARE(fromManual, fromHelp);
        // Six distinct statuses are expected.
        QCOMPARE(fromHelp.size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestManual)
#include "test_manual.moc"
