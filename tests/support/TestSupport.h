// Small helpers shared by the tests: scratch folders, files, environment.
#pragma once

#include "catalogue/TaskCatalogue.h"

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

// The fields of a catalogue task a test sets.
struct TaskFields {
    std::string category, label, sqlFile7, sqlFile8, promptName, description;
};

// Appends a task to `cat`; returns its index.
inline int appendTask(pellix::TaskCatalogue& cat, const TaskFields& f)
{
    pellix::TaskRecord& t = cat.tasks[cat.taskCount];
    setField(t.category, f.category);
    setField(t.label, f.label);
    setField(t.sqlFile7, f.sqlFile7);
    setField(t.sqlFile8, f.sqlFile8);
    setField(t.promptName, f.promptName);
    setField(t.description, f.description);
    return cat.taskCount++;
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

// PATH with `dir` in front: where a test's fake client lives, since
// pellix-cmd never looks in the current directory.
std::string pathWith(const QString& dir);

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
