// What the fault tests share: a fake Oracle home whose client is a shell
// script, the real `pellix --run` started with chosen limits or as another
// user, and checks that nothing of a run is left behind.
#pragma once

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
        testsupport::writeFile(workDir + "/Pellix.ini", "[DLGBOX]\r\n\"ONE\",\"*DLG1PAR\",\"T\",\"Value\",\"\"\r\n"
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
