// What the fault tests share: a fake Oracle home whose client is a shell
// script, the real `pellix --run` started with chosen limits or as another
// user, and checks that nothing of a run is left behind.
#pragma once

#include "run/RunTestSupport.h"
#include "support/RunFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faulttest {

using testsupport::kRunFiles;
using testsupport::noChildLeft;
using testsupport::presentRunFiles;
using testsupport::writeExecutable;

// Every regular file under `dir` whose bytes hold `secret`.
inline QStringList filesHolding(const QString& dir, const QByteArray& secret)
{
    QStringList out;
    QDir d(dir);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!fi.isFile() || fi.size() > 200 * 1024 * 1024)
            continue;
        if (testsupport::readFile(fi.filePath()).contains(secret))
            out << fi.fileName();
    }
    return out;
}

// A Pellix installation for the real program: Pellix.ini with one task that
// runs task.sql, and an Oracle home whose bin/sqlplus is `client` (a shell
// script body). The folder is world-readable so that another user can run
// from it.
struct Installation {
    QString root;    // holds home/ and, by default, the working directory
    QString workDir; // where Pellix.ini and the run files live

    Installation(const QString& rootDir, const QByteArray& client, const QString& work = {})
        : root(rootDir), workDir(work.isEmpty() ? rootDir + "/work" : work)
    {
        QDir().mkpath(workDir);
        writeExecutable(root + "/home/bin/sqlplus", "#!/bin/sh\n" + client);
        testsupport::writeFile(workDir + "/Pellix.ini",
                               "[DLGBOX]\r\n\"ONE\",\"*DLG1PAR\",\"T\",\"Value\",\"\"\r\n"
                               "[TASK]\r\n"
                               "\"Cat\",\"Plain\",\"task.sql\",\"task.sql\",\"*NONE\",\"d\"\r\n"
                               "\"Cat\",\"One\",\"task.sql\",\"task.sql\",\"ONE\",\"d\"\r\n");
        testsupport::writeFile(workDir + "/task.sql", "select 1 from dual;\r\n");
        testsupport::writeFile(root + "/registry.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\r\n"
                                                       "\"ORACLE_SID\"=\"DEMO\"\r\n");
        for (const QString& d : {root, root + "/home", root + "/home/bin", workDir})
            QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const QString& f : {workDir + "/Pellix.ini", workDir + "/task.sql", root + "/registry.reg"})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    QProcessEnvironment environment(const QByteArray& password = "s3cret-pw") const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORACLE_HOME", root + "/home");
        env.insert("PELLIX_REGISTRY", root + "/registry.reg");
        env.insert("PELLIX_PASSWORD", QString::fromLatin1(password));
        env.insert("PATH", root + "/home/bin:" + env.value("PATH"));
        env.remove("TNS_ADMIN");
        // The faults here are those of the run files, which the journal's own
        // (said on stderr) would hide; the journal's faults have their tests.
        env.insert("PELLIX_JOURNAL", "off");
        return env;
    }
};

inline const QByteArray kPassword = "s3cret-pw";

// The in-process run: the real core and the real pellix-cmd, a test host,
// and a client script in the current directory, put on PATH.
struct Fixture {
    testsupport::ScopedEnv clientPath{"PATH", testsupport::pathWith(QDir::currentPath())};
    std::unique_ptr<pellix::TaskCatalogue> cat = runtest::newCatalogue();
    pellix::ConnectionSettings conn;
    pellix::ClientEnvironment env;
    pellix::TaskArguments args;
    runtest::FakeHost host;
    pellix::RunOptions options;

    explicit Fixture(const QByteArray& client = "printf 'Connected.\\nDATA\\n'\n")
    {
        conn.databaseAlias = "DEMO";
        conn.userName = "SYSTEM";
        conn.password = kPassword.toStdString();
        env.sqlPlusProgram = "fakeplus";
        host.selection = runtest::addTask(*cat, "*NONE", "task.sql");
        options.interpreter = testsupport::builtProgram("pellix-cmd").toStdString();
        testsupport::writeFile("task.sql", "select 1 from dual;\r\n");
        setClient(client);
    }
    void setClient(const QByteArray& body) { writeExecutable("fakeplus", "#!/bin/sh\n" + body); }
    pellix::RunReport run()
    {
        host = runtest::FakeHost{};
        host.selection = 0;
        return pellix::RunSelectedTask(host, *cat, conn, env, args, options);
    }
};

inline bool isRoot() { return ::geteuid() == 0; }

// Drops to an unprivileged user in the child before exec (for root only).
inline void becomeNobody()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(97);
}

// Copies of pellix and pellix-cmd in `root`/app that another user may run,
// with `root` reachable by that user. Returns the copy of pellix, or empty.
inline QString programsForNobody(const QString& root)
{
    QDir().mkpath(root + "/app");
    for (const char* name : {"pellix", "pellix-cmd"})
        if (!QFile::copy(testsupport::builtProgram(name), root + "/app/" + name))
            return {};
    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                        QFile::ReadGroup | QFile::ExeGroup;
    for (const QString& f : {root + "/app", root + "/app/pellix", root + "/app/pellix-cmd", root})
        QFile::setPermissions(f, shared);
    return root + "/app/pellix";
}

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts `program` with `args` in `workDir`; `setup` runs in the child just
// before exec (limits, another user). `started` runs once the process is up.
// A run that has not ended after two minutes counts as a hang: it is killed
// and reported as not finished.
inline ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workDir,
                             const QProcessEnvironment& env, std::function<void()> setup = {},
                             std::function<void(QProcess&)> started = {})
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setWorkingDirectory(workDir);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    if (setup)
        p.setChildProcessModifier(setup);
    p.start();
    ProgramRun r;
    if (!p.waitForStarted(30000))
        return r;
    if (started)
        started(p);
    r.finished = p.waitForFinished(120000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(10000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace faulttest
