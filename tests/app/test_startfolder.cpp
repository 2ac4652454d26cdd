// The folder `pellix` starts in: plain (the current folder), --last-folder
// (the remembered catalogue folder, else home) and --demo (the user's copy of
// an installed demo), through the real program with private XDG folders.
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using testsupport::readFile;
using testsupport::ScratchDir;

namespace {

// Owner read, write and execute only: the mode expected of each folder the program creates.
constexpr QFile::Permissions kPrivateDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// Owner read and write only: the mode expected of each file the program writes.
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

// The category is the first field of the task, and --list prints it, so the listing shows which
// folder was used. The catalogue lines end in CRLF.
QByteArray catalogue(const QByteArray& category)
{
    return "Test catalogue\r\n[DLGBOX]\r\n[TASK]\r\n\"" + category +
           "\",\"Tablespaces\",\"sql7\\tbs.sql\","
           "\"sql8\\tbs.sql\",\"*NONE\",\"Free space\"\r\n";
}

// The exact --list output for catalogue(category): the category, then a tab, index 0, a tab and
// the task title.
QByteArray listing(const QByteArray& category) { return category + "\n\t0\tTablespaces\n"; }

// Group and other bits are kept in the mask, so a folder left readable by others fails the
// comparison with kPrivateDir.
QFile::Permissions modeOf(const QString& path)
{
    // Only the owner's bits: Qt adds the "user" bits of the running user.
    return QFileInfo(path).permissions() &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

struct Outcome {
    // Stays -1 when the process did not exit normally, for example on a crash.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A user with a home, private XDG folders and an Oracle client (the demo's
// home of the build tree), and a program that may be copied elsewhere.
struct User {
    ScratchDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DemoUser replaces this with the installed copy of the program.
    QString program = testsupport::builtProgram("pellix");

    User()
    {
        // Only the home is created here; the config and data folders are left for the program to
        // create, so their modes show what it sets.
        QDir().mkpath(home());
        env.insert("HOME", home());
        env.insert("XDG_CONFIG_HOME", dir.file("config"));
        env.insert("XDG_DATA_HOME", dir.file("data"));
        env.insert("PELLIX_REGISTRY", PELLIX_BINARY_DIR "/demo/registry.reg");
        // The demo's bin folder is put first so its client is found before any other on PATH.
        env.insert("PATH", PELLIX_BINARY_DIR "/demo/home/bin:" + env.value("PATH"));
        // The display variables are removed so that a plain run cannot open a window and ends with
        // status 2. The client and password variables are removed so each run depends only on the
        // values set here.
        for (const char* v : {"ORACLE_HOME", "TNS_ADMIN", "PELLIX_PASSWORD", "PELLIX_INITIAL_PASSWORD", "DISPLAY",
                              "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
    }
    QString home() const { return dir.file("home"); }
    QString folder(const QString& name, const QByteArray& category) const
    {
        dir.write(name + "/Pellix.ini", catalogue(category));
        return dir.file(name);
    }
    // Stdin is closed so a prompt reads end of file instead of waiting. A run taking more than 120
    // s stops the whole test program.
    Outcome run(const QStringList& args, const QString& cwd)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd);
        p.start(program, args);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            qFatal("pellix did not end");
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    // The window remembers its folder before it finds that there is no
    // display (or, in a laid-out installation, no window module).
    void openWindowIn(const QString& cwd)
    {
        // Without arguments the program tries to open its window.
        const Outcome o = run({}, cwd);
        QCOMPARE(o.exitCode, 2);
        QVERIFY(o.err.contains("no graphical display") || o.err.contains("pellix-window.so cannot be loaded"));
    }
    QString lastFolderFile() const { return dir.file("config/pellix/last-folder"); }
};

// The program and its demo laid out as an installation lays them out:
// <prefix>/<bindir>/pellix and <prefix>/<datadir>/pellix/demo.
struct Installed {
    QString prefix;
    QString demo;
    // prefix is declared before demo, so demo can be built from it in the initializer list.
    explicit Installed(const ScratchDir& dir)
        : prefix(dir.file("usr")), demo(prefix + "/" PELLIX_INSTALL_DATADIR "/pellix/demo")
    {
        const QString bin = prefix + "/" PELLIX_INSTALL_BINDIR;
        QDir().mkpath(bin);
        bool ok = true;
        // The copy comes before "&& ok", so every copy is tried even after a failure; qFatal
        // follows only after all of them.
        for (const char* p : {"pellix", "pellix-cmd"})
            ok = QFile::copy(testsupport::builtProgram(p), bin + "/" + p) && ok;
        // The catalogue comes from the source tree, and the client home and data from the build
        // tree.
        ok = testsupport::copyTree(PELLIX_SOURCE_DIR "/demo/work", demo + "/work") && ok;
        ok = testsupport::copyTree(PELLIX_BINARY_DIR "/demo/home", demo + "/home") && ok;
        ok = testsupport::copyTree(PELLIX_BINARY_DIR "/demo/data", demo + "/data") && ok;
        if (!ok)
            qFatal("the installation cannot be laid out");
    }
    QString program() const { return prefix + "/" PELLIX_INSTALL_BINDIR "/pellix"; }
};

// A user of that installation whose own client settings, which must not
// take the demo elsewhere, lead nowhere.
struct DemoUser : User {
    // The base part is built first, so dir already exists when the installation is laid out inside
    // it.
    const Installed inst{dir};
    DemoUser()
    {
        program = inst.program();
        // These settings point at paths that do not exist; the demo runs succeed anyway, so they
        // use the installation's own client home.
        env.insert("ORACLE_HOME", dir.file("no-such-home"));
        env.insert("TNS_ADMIN", dir.file("no-such-admin"));
        env.insert("PELLIX_REGISTRY", dir.file("no-such.reg"));
    }
};

} // namespace

class TestStartFolder : public QObject {
    Q_OBJECT
private slots:
    void theWindowRemembersItsCatalogueFolder();
    void startFolder_data();
    void startFolder();
    void demoOnFirstUse();
    void lastFolderIsTheDemo();
    void demoKeepsTheUsersCopy();
    void demoWithoutXdgDataHome();
    void demoNotInstalled();
    void usageErrors_data();
    void usageErrors();
};

void TestStartFolder::theWindowRemembersItsCatalogueFolder()
{
    User u;
    const QString a = u.folder("a", "Alpha");
    u.openWindowIn(a);
    // The remembered folder is stored as its encoded file-name bytes and a newline; the file and
    // both config folders must be private to the owner.
    QCOMPARE(readFile(u.lastFolderFile()), QFile::encodeName(a) + "\n");
    QCOMPARE(modeOf(u.lastFolderFile()), kPrivateFile);
    QCOMPARE(modeOf(u.dir.file("config/pellix")), kPrivateDir);
    QCOMPARE(modeOf(u.dir.file("config")), kPrivateDir);

    // A folder without a catalogue is not remembered, nor is a headless run.
    QDir().mkpath(u.dir.file("empty"));
    u.openWindowIn(u.dir.file("empty"));
    QCOMPARE(u.run({"--list"}, u.folder("b", "Beta")).exitCode, 0);
    QCOMPARE(readFile(u.lastFolderFile()), QFile::encodeName(a) + "\n");
}

void TestStartFolder::startFolder_data()
{
    QTest::addColumn<QString>("remembered"); // "a" (kept), "gone" (removed afterwards), "bad" (not a path), ""
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("listed");
    QTest::newRow("last folder") << "a" << QStringList{"--last-folder", "--list"} << listing("Alpha");
    // Without --last-folder the run stays in b even though a is remembered.
    QTest::newRow("plain stays in the current folder") << "a" << QStringList{"--list"} << listing("Beta");
    QTest::newRow("nothing remembered: home") << "" << QStringList{"--last-folder", "--list"} << listing("Home");
    QTest::newRow("remembered folder gone: home")
        << "gone" << QStringList{"--last-folder", "--list"} << listing("Home");
    // The memory holds "a", a relative name, and the listing falls back to the home.
    QTest::newRow("unreadable memory: home") << "bad" << QStringList{"--last-folder", "--list"} << listing("Home");
}

void TestStartFolder::startFolder()
{
    QFETCH(QString, remembered);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, listed);
    User u;
    // The home holds a catalogue of its own, so a fallback to it shows as "Home" in the listing.
    u.folder("home", "Home");
    const QString b = u.folder("b", "Beta");
    if (!remembered.isEmpty()) {
        const QString a = u.folder("a", "Alpha");
        u.openWindowIn(a);
        if (remembered == "gone")
            QVERIFY(QDir(a).removeRecursively());
        if (remembered == "bad")
            u.dir.write("config/pellix/last-folder", "a\n");
    }
    // Every row runs in b, so "Beta" means the current folder was kept.
    const Outcome o = u.run(args, b);
    QCOMPARE(o.err, QByteArray());
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(o.out, listed);
}

void TestStartFolder::demoOnFirstUse()
{
    DemoUser u;
    Outcome o = u.run({"--demo", "--list"}, u.home());
    QCOMPARE(o.err, QByteArray());
    QCOMPARE(o.exitCode, 0);
    QVERIFY2(o.out.startsWith("Database\n\t0\tDatabase and instance\n"), o.out.constData());
    QVERIFY(o.out.contains("Storage\n\t4\tTablespaces\n"));

    const QString copy = u.dir.file("data/pellix/demo");
    // On first use the installed catalogue is copied byte for byte into XDG_DATA_HOME/pellix/demo.
    QCOMPARE(readFile(copy + "/Pellix.ini"), readFile(PELLIX_SOURCE_DIR "/demo/work/Pellix.ini"));
    QCOMPARE(modeOf(u.dir.file("data/pellix")), kPrivateDir);
    QCOMPARE(modeOf(copy), kPrivateDir);
    QCOMPARE(modeOf(copy + "/sql8"), kPrivateDir);
    QCOMPARE(modeOf(copy + "/Pellix.ini"), kPrivateFile);
    const QString registry = u.dir.file("data/pellix/demo-registry.reg");
    QCOMPARE(modeOf(registry), kPrivateFile);
    // The registry written next to the copy points ORACLE_HOME at the installation's demo home, so
    // the user's own setting, which leads nowhere, is not used.
    QVERIFY(readFile(registry).contains("\"ORACLE_HOME\"=\"" + QFile::encodeName(u.inst.demo) + "/home\"\r\n"));
    // No entry named demo.* or .demo.*, hidden ones included, may be left in the scratch root.
    QVERIFY(QDir(u.dir.path()).entryList({".demo.*", "demo.*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    // The data folder holds only the copy and its registry.
    QCOMPARE(QDir(u.dir.file("data/pellix")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"demo", "demo-registry.reg"}));

    // A task runs against the demo database, in the copy.
    o = u.run({"--demo", "--run", "4"}, u.home());
    QCOMPARE(o.exitCode, 0);
    QVERIFY2(o.out.contains("SYSTEM"), o.out.constData());
    // The result file stays in the copy, but the batch, SQL and flag files are gone after the run.
    QVERIFY(QFileInfo::exists(copy + "/__PELX.txt"));
    QCOMPARE(QDir(copy).entryList({"__PELX.bat", "__PELX.sql", "_pflag.txt"}, QDir::Files), QStringList());
}

void TestStartFolder::lastFolderIsTheDemo()
{
    DemoUser u;
    // A --list run does not write last-folder, and neither does the window in the home below.
    const Outcome demo = u.run({"--demo", "--list"}, u.home());
    QCOMPARE(demo.exitCode, 0);
    u.openWindowIn(u.home()); // a window in a folder without a catalogue changes nothing
    QVERIFY(!QFileInfo::exists(u.lastFolderFile()));
    const QString elsewhere = u.folder("elsewhere", "Elsewhere");
    // The exit code is not checked: only the folder that the window mode writes to memory matters.
    u.run({"--demo"}, elsewhere); // the window, without its module here
    // The remembered folder is the user's copy of the demo, not the folder the program started in.
    QCOMPARE(readFile(u.lastFolderFile()), QFile::encodeName(u.dir.file("data/pellix/demo")) + "\n");
    // This runs in the scratch root, so a listing equal to the demo's can only come from the
    // remembered folder.
    const Outcome o = u.run({"--last-folder", "--list"}, u.dir.path());
    QCOMPARE(o.err, QByteArray());
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(o.out, demo.out);
}

void TestStartFolder::demoKeepsTheUsersCopy()
{
    DemoUser u;
    QCOMPARE(u.run({"--demo", "--list"}, u.home()).exitCode, 0);
    u.dir.write("data/pellix/demo/Pellix.ini", catalogue("Mine"));
    const Outcome o = u.run({"--demo", "--list"}, u.home());
    QCOMPARE(o.exitCode, 0);
    // A later --demo run keeps the user's edited catalogue rather than copying the installed one
    // again.
    QCOMPARE(o.out, listing("Mine"));
}

void TestStartFolder::demoWithoutXdgDataHome()
{
    DemoUser u;
    u.env.insert("XDG_DATA_HOME", "relative/data"); // ignored, as the XDG rules say
    QCOMPARE(u.run({"--demo", "--list"}, u.home()).exitCode, 0);
    // The copy falls back to HOME/.local/share.
    QVERIFY(QFileInfo::exists(u.home() + "/.local/share/pellix/demo/Pellix.ini"));
    // The run is in the home, so a relative path would have been created under it.
    QVERIFY(!QFileInfo::exists(u.home() + "/relative"));
}

void TestStartFolder::demoNotInstalled()
{
    DemoUser u;
    // Without its catalogue the installed demo counts as not installed.
    QVERIFY(QFile::remove(u.inst.demo + "/work/Pellix.ini"));
    const Outcome o = u.run({"--demo", "--list"}, u.home());
    QCOMPARE(o.exitCode, 3);
    QCOMPARE(o.out, QByteArray());
    QCOMPARE(o.err,
             "pellix: the demo is not installed (" + QFile::encodeName(u.inst.demo) + "/work/Pellix.ini is missing)\n");
    // A failed --demo creates no copy.
    QVERIFY(!QFileInfo::exists(u.dir.file("data/pellix/demo")));
}

void TestStartFolder::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("both") << QStringList{"--demo", "--last-folder", "--list"}
                          << QByteArray("--demo and --last-folder exclude each other");
    QTest::newRow("value") << QStringList{"--last-folder=x"} << QByteArray("option --last-folder takes no value");
    // --demo after --list is reported as an unknown argument.
    QTest::newRow("not first") << QStringList{"--list", "--demo"} << QByteArray("unknown argument '--demo'");
}

void TestStartFolder::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, err);
    User u;
    const Outcome o = u.run(args, u.home());
    QCOMPARE(o.exitCode, 2);
    // Each usage error prints "pellix: " with the message, then a hint line pointing to --help.
    QCOMPARE(o.err, "pellix: " + err + "\nTry 'pellix --help'.\n");
    // No data folder is created, so nothing is written before the arguments have been checked.
    QVERIFY(!QFileInfo::exists(u.dir.file("data")));
}

QTEST_GUILESS_MAIN(TestStartFolder)
#include "test_startfolder.moc"
