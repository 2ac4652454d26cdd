// A fleet run's test bed: the real pellix-cmd on each alias's batch and a
// scripted fake client that logs its start (with its folder) and end, so
// tests see the order of results, the bound on clients alive at once, the
// private folders and the cancel.
#pragma once

#include "run/FleetRun.h"
#include "support/RunFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace fleettest {

using pellix::FleetOptions;
using pellix::RunScriptValues;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

// The alias is read back from the CONNECT line. DOWN* is unreachable, SLOW*
// takes longer than the others, HANG* never ends; every client holds on for
// a moment so that runs overlap.
const QByteArray kFakeClient =
    "#!/bin/sh\n"
    "log=\"$FLEET_TEST_LOG\"\n"
    "alias=$(sed -n 's/^connect [^@]*@\\([^;]*\\);.*/\\1/p' __PELX.sql)\n"
    "echo \"start $alias $(pwd)\" >> \"$log\"\n"
    "case $alias in\n"
    "DOWN*) echo 'ERROR: ORA-12500: TNS:listener failed to start a dedicated server process' ;;\n"
    "HANG*) echo $$ >> \"$log.hang\"; exec sleep 60 ;;\n"
    "SLOW*) sleep 0.6; echo \"Result of $alias ($4)\" ;;\n"
    "*) sleep 0.2; echo \"Result of $alias ($4)\" ;;\n"
    "esac\n"
    "echo \"end $alias\" >> \"$log\"\n";

// Private folders go under a runtime folder of the test, so none can hide.
struct Fixture {
    Fixture()
        : runtime(dir.file("runtime")), path("PATH", testsupport::pathWith(dir.file("bin"))),
          xdg("XDG_RUNTIME_DIR", runtime.toStdString()), log("FLEET_TEST_LOG", dir.file("log").toStdString())
    {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::writeExecutable(dir.file("bin/sqlplus"), kFakeClient);
        dir.write("task.sql", "select 1 from dual;\r\n");
        values.userName = "SYSTEM";
        values.password = "secret";
        values.sqlFile = "task.sql";
        values.sqlPlusProgram = "sqlplus";
        values.argument1 = "ARG";
        options.run.interpreter = testsupport::builtProgram("pellix-cmd").toStdString();
    }

    // Most clients alive at once, from the start and end lines of the log.
    int mostAlive() const
    {
        int alive = 0, most = 0;
        for (const QByteArray& line : readFile(dir.file("log")).split('\n')) {
            alive += line.startsWith("start ") ? 1 : line.startsWith("end ") ? -1 : 0;
            most = std::max(most, alive);
        }
        return most;
    }
    QStringList runFolders() const { return QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    ScratchDir dir;
    QString runtime;
    ScopedEnv path, xdg, log;
    RunScriptValues values;
    FleetOptions options;
};

} // namespace fleettest
