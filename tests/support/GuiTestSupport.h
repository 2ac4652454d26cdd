// Fakes and fixtures shared by the window tests: dialogs that answer from a
// script, a fake SQL*Plus, and a working directory Pellix can start in.
#pragma once

#include "catalogue/ClientEnvironment.h"
#include "catalogue/Session.h"
#include "catalogue/TaskCatalogue.h"
#include "support/TestSupport.h"
#include "ui/CPTreeVw.h"
#include "ui/dialogs/CFleetDlg.h"
#include "ui/logic/FindLogic.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace guitest {

using testsupport::setField;

// A test's own catalogue, client and connection, handed to the window as
// its session; nothing process-wide is touched.
struct OwnSession {
    std::unique_ptr<pellix::TaskCatalogue> catalogue = std::make_unique<pellix::TaskCatalogue>();
    pellix::ClientEnvironment environment;
    pellix::ConnectionSettings connection;
    pellix::Session session() { return pellix::Session{*catalogue, environment, connection}; }
};

inline int addTask(pellix::TaskCatalogue& cat, const std::string& category, const std::string& label,
                   const std::string& sql = "task.sql", const std::string& prompt = "*NONE",
                   const std::string& description = "")
{
    return testsupport::appendTask(cat, {category, label, sql, sql, prompt, description});
}

// The Find dialog of a test: answers "text|matchCase", or "!" for Cancel.
class FakeFindDialog final : public pellix::FindDialogRunner {
public:
    std::deque<QString> answers;
    QStringList presets; // "text|matchCase" as each run was preset

    std::optional<pellix::FindChoice> run(const pellix::FindChoice& preset) override
    {
        presets << QString::fromStdString(preset.findWhat) + QLatin1Char('|') + QString::number(preset.matchCase);
        if (answers.empty())
            return std::nullopt;
        const QString a = answers.front();
        answers.pop_front();
        if (a == QLatin1String("!"))
            return std::nullopt;
        const qsizetype bar = a.lastIndexOf(QLatin1Char('|'));
        return pellix::FindChoice{a.left(bar).toStdString(), a.mid(bar + 1).toInt()};
    }
};

class NoPrompts final : public pellix::PromptDialogs {
public:
    std::optional<std::string> askOneParameter(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view, std::string_view,
                                                                        std::string_view) override
    {
        return std::nullopt;
    }
    std::optional<std::string> askQuery(std::string_view) override { return std::nullopt; }
};

// The tree's dialogs, recorded instead of shown.
class FakeTaskDialogs final : public pellix::ui::TaskDialogs {
public:
    NoPrompts noPrompts;
    std::optional<pellix::ConnectionSettings> chosen; // nullopt: the user cancels
    std::optional<pellix::FleetChoice> fleet;         // nullopt: the user cancels
    QStringList calls;

    pellix::PromptDialogs& prompts() override { return noPrompts; }
    bool chooseDatabase(QWidget*, pellix::ConnectionSettings& conn, const pellix::ClientEnvironment&) override
    {
        calls << QStringLiteral("choose");
        if (!chosen)
            return false;
        conn = *chosen;
        return true;
    }
    std::optional<pellix::FleetChoice> chooseFleet(QWidget*, const std::vector<std::string>&,
                                                   const pellix::ConnectionSettings&) override
    {
        calls << QStringLiteral("fleet");
        return fleet;
    }
    void showDescription(QWidget*, const pellix::TaskRecord& task, pellix::Reporter&) override
    {
        calls << QStringLiteral("description|") + QString::fromUtf8(task.label);
    }
    void showSql(QWidget*, const pellix::TaskRecord& task, int version, pellix::Reporter&) override
    {
        calls << QStringLiteral("sql|") + QString::fromUtf8(task.label) + QLatin1Char('|') + QString::number(version);
    }
};

// A SQL*Plus stand-in for the tests: a shell script in `dir` that prints
// "Connected." and then whatever `body` prints.
inline void writeFakeClient(const QString& path, const QByteArray& body)
{
    testsupport::writeFile(path, "#!/bin/sh\necho Connected.\n" + body);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace guitest
