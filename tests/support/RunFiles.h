// Checks on what a run leaves behind, shared by the run and fault tests.
#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/wait.h>

namespace testsupport {

// The four files of a run, in the current directory.
inline const QStringList kRunFiles = {"__PELX.bat", "__PELX.sql", "_pflag.txt", "__PELX.txt"};

// A script or program any user may run (fault tests run Pellix as another user).
inline void writeExecutable(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, content);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// The run files present in `dir`, a dangling link included.
inline QStringList presentRunFiles(const QString& dir = ".")
{
    QStringList out;
    for (const QString& f : kRunFiles)
        if (QFileInfo::exists(dir + "/" + f) || QFileInfo(dir + "/" + f).isSymLink())
            out << f;
    return out;
}

// True when this process has no child left, running or unreaped.
inline bool noChildLeft()
{
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace testsupport
