// Catalogue builders and fakes shared by the run tests.
#pragma once

#include "base/Reporter.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "run/TaskArguments.h"
#include "run/TaskRun.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runtest {

using testsupport::setField;

inline int addTask(pellix::TaskCatalogue& cat, const std::string& promptName, const std::string& sql8 = "task8.sql",
                   const std::string& sql7 = "task7.sql", const std::string& category = "Cat",
                   const std::string& label = "Task")
{
    return testsupport::appendTask(cat, {category, label, sql7, sql8, promptName, ""});
}

inline void addPrompt(pellix::TaskCatalogue& cat, const std::string& name, const std::string& kind,
                      const std::string& title = "Title", const std::string& label1 = "L1",
                      const std::string& label2 = "L2")
{
    pellix::PromptRecord& p = cat.prompts[cat.promptCount++];
    setField(p.name, name);
    setField(p.kind, kind);
    setField(p.title, title);
    setField(p.label1, label1);
    setField(p.label2, label2);
}

// The dialogs of a test: answers given in advance ("" entries are answers,
// nullopt a cancel); every call is recorded as "kind|title|label1|label2".
class FakeDialogs final : public pellix::PromptDialogs {
public:
    std::deque<std::optional<std::string>> answers;
    QStringList calls;

    std::optional<std::string> askOneParameter(std::string_view title, std::string_view label) override
    {
        calls << QString::fromStdString("one|" + std::string(title) + "|" + std::string(label));
        return next();
    }
    std::optional<std::pair<std::string, std::string>> askTwoParameters(std::string_view title, std::string_view label1,
                                                                        std::string_view label2) override
    {
        calls << QString::fromStdString("two|" + std::string(title) + "|" + std::string(label1) + "|" +
                                        std::string(label2));
        auto a = next();
        if (!a)
            return std::nullopt;
        auto b = next();
        if (!b)
            return std::nullopt;
        return std::make_pair(*a, *b);
    }
    std::optional<std::string> askQuery(std::string_view title) override
    {
        calls << QString::fromStdString("query|" + std::string(title));
        return next();
    }

private:
    std::optional<std::string> next()
    {
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A run host that records what the run does to the window.
class FakeHost final : public pellix::RunHost {
public:
    std::optional<int> selection;
    FakeDialogs dialogs;
    pellix::RecordingReporter messages;
    QStringList events; // "status:..", "cursor+", "cursor-", "result:.."
    std::string result;
    bool resultSet = false;
    int ticks = 0;
    std::function<bool()> cancelWhen; // asked at every tick; true cancels
    int cursorDepth = 0;
    int maxCursorDepth = 0;
    std::vector<long> elapsed; // every showElapsed, in order

    std::optional<int> selectedItemData() override { return selection; }
    pellix::PromptDialogs& promptDialogs() override { return dialogs; }
    void setStatusText(const std::string& text) override { events << QString::fromStdString("status:" + text); }
    void beginWaitCursor() override
    {
        events << "cursor+";
        maxCursorDepth = std::max(maxCursorDepth, ++cursorDepth);
    }
    void endWaitCursor() override
    {
        events << "cursor-";
        --cursorDepth;
    }
    void setResultText(const std::string& text) override
    {
        events << "result";
        result = text;
        resultSet = true;
    }
    pellix::Reporter& reporter() override { return messages; }
    pellix::WindowHandle messageOwner() override { return this; }
    bool waitTick() override
    {
        ++ticks;
        return cancelWhen && cancelWhen();
    }
    void showElapsed(long seconds) override { elapsed.push_back(seconds); }
};

// The CONNECT line as the client gets it: between "set define off" and "set
// define on" when the user or the password (of a login that is not
// external) holds SQL*Plus's substitution character.
inline QByteArray loginLines(const QByteArray& connectLine, const std::string& user, const std::string& password)
{
    const bool external = !user.empty() && user[0] == '/';
    if (external || (user.find('&') == std::string::npos && password.find('&') == std::string::npos))
        return connectLine;
    return "set define off \r\n" + connectLine + "set define on \r\n";
}

inline std::unique_ptr<pellix::TaskCatalogue> newCatalogue() { return std::make_unique<pellix::TaskCatalogue>(); }

} // namespace runtest
