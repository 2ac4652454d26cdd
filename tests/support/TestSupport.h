// Small helpers shared by the tests: scratch folders, files, environment.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <optional>
#include <string>

namespace testsupport {

// Fills a fixed catalogue field the way the loader does: NUL-padded, cut to fit.
template <std::size_t N>
void setField(char (&field)[N], const std::string& value)
{
    std::memset(field, 0, N);
    std::strncpy(field, value.c_str(), N - 1);
}

// Writes bytes exactly as given (no line-end translation).
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Changes the current directory for the lifetime of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const QString& dir);
    ~ScopedCwd();

private:
    QByteArray m_old;
};

// A scratch folder that is the current directory while it lives.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const { writeFile(file(name), bytes); }

private:
    QTemporaryDir m_dir;
    ScopedCwd m_cwd;
};

// Copies the files under `from` to `to`, folders made as needed; the
// copies keep their permissions (programs stay executable).
bool copyTree(const QString& from, const QString& to);

// Path of a built program (pellix, pellix-cmd, pellix-sqlplus) in the build tree.
QString builtProgram(const QString& name);

// The environment pellix-sqlplus runs in for a test: aliases from
// `tnsAdmin`/tnsnames.ora only (no Oracle home, no TWO_TASK).
QProcessEnvironment standInEnvironment(const QString& tnsAdmin);

} // namespace testsupport
