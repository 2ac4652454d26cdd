#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <unistd.h>

namespace testsupport {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

std::string pathWith(const QString& dir) { return (dir + ":" + qgetenv("PATH")).toStdString(); }

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedCwd::ScopedCwd(const QString& dir)
{
    char buf[4096];
    if (::getcwd(buf, sizeof buf))
        m_old = buf;
    if (::chdir(QFile::encodeName(dir).constData()) != 0)
        qFatal("cannot enter %s", qPrintable(dir));
}

ScopedCwd::~ScopedCwd()
{
    if (!m_old.isEmpty() && ::chdir(m_old.constData()) != 0)
        qWarning("cannot return to %s", m_old.constData());
}

ScratchDir::ScratchDir() : m_cwd(m_dir.path()) {}

bool copyTree(const QString& from, const QString& to)
{
    bool ok = true;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        ok = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(file, target) && ok;
    }
    return ok;
}

QString builtProgram(const QString& name)
{
    const QString base = QStringLiteral(PELLIX_BINARY_DIR);
    for (const QString& sub : {QStringLiteral("/bin/"), QStringLiteral("/")}) {
        const QString p = base + sub + name;
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return base + QStringLiteral("/") + name;
}

QProcessEnvironment standInEnvironment(const QString& tnsAdmin)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TNS_ADMIN", tnsAdmin);
    env.remove("ORACLE_HOME");
    env.remove("TWO_TASK");
    return env;
}

} // namespace testsupport
