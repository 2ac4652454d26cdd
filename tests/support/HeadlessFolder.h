// What the tests of the real `pellix` program share: a scratch folder with
// the headless catalogue fixture, a fake Oracle home whose sqlplus is the
// test's script, the registry file naming it, and the environment that
// points pellix at them (and at nothing of the user's).
#pragma once

#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <initializer_list>

namespace testsupport {

// Exit code (-1 after a crash) and both output channels of one program run.
struct ProgramOutcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class HeadlessFolder {
public:
    // `files`: the fixture files of tests/data/run/headless the test needs.
    HeadlessFolder(const QByteArray& fakeSqlPlus, std::initializer_list<const char*> files)
    {
        for (const char* f : files)
            dir.write(f, readFile(QStringLiteral(PELLIX_TEST_DATA "/run/headless/") + f));
        const QString home = dir.file("oracle");
        dir.write("oracle/bin/sqlplus", fakeSqlPlus);
        QFile::setPermissions(home + "/bin/sqlplus", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir.write("pellix.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\r\n"
                                "\"ORACLE_SID\"=\"DEMO\"\r\n"
                                "\"ORACLE_HOME\"=\"" +
                                    home.toUtf8() + "\"\r\n");
        env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"ORACLE_HOME", "TNS_ADMIN", "PELLIX_PASSWORD", "PELLIX_INITIAL_PASSWORD",
                              "PELLIX_JOURNAL_DAYS", "PELLIX_JOURNAL_MB"})
            env.remove(v);
        env.insert("PELLIX_REGISTRY", dir.file("pellix.reg"));
        env.insert("PATH", home + "/bin:" + env.value("PATH"));
    }

    // `program`: another copy of pellix than the built one.
    void start(QProcess& p, const QStringList& args, const QString& program = {})
    {
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program.isEmpty() ? builtProgram("pellix") : program, args);
        p.closeWriteChannel();
    }

    ProgramOutcome run(const QStringList& args, const QString& program = {},
                       QProcess::ProcessChannelMode channels = QProcess::SeparateChannels)
    {
        QProcess p;
        p.setProcessChannelMode(channels);
        start(p, args, program);
        if (!p.waitForFinished(120000))
            qFatal("pellix did not end");
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }

    ScratchDir dir;
    QProcessEnvironment env;
};

// Gone, or a zombie waiting for its parent.
inline bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace testsupport
