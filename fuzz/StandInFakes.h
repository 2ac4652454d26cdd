// A database for the stand-in's front end that needs no file and no server:
// every SELECT answers with columns and rows derived from the statement's
// own text, so the formatter sees varied layouts; anything with "error" in
// it fails with an ORA error, and other statements report success.
#pragma once

#include "tools/sqlplus/Engine.h"
#include "tools/sqlplus/Session.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace fuzzsupport {

class FakeEngine final : public pellix::sqlplus::Engine {
public:
    pellix::sqlplus::ExecResult execute(const std::string& statement, pellix::sqlplus::RowSink& sink) override
    {
        using namespace pellix::sqlplus;
        ExecResult r;
        std::string lower = statement;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find("error") != std::string::npos) {
            r.error = EngineError{"ORA-00942", "table or view does not exist", long(statement.size() / 2)};
            return r;
        }
        const auto selectAt = lower.find("select");
        if (selectAt == std::string::npos) {
            r.verb = "Table created.";
            return r;
        }
        // Columns: one per word after SELECT (at most 6), kinds by the word's first letter.
        std::vector<ColumnInfo> cols;
        std::vector<std::string> words;
        std::string word;
        for (std::size_t i = selectAt + 6; i <= statement.size() && cols.size() < 6; ++i) {
            const char c = i < statement.size() ? statement[i] : ' ';
            if (c == ' ' || c == ',' || c == '\t') {
                if (!word.empty()) {
                    ColumnInfo info;
                    info.name = word;
                    const unsigned char k = static_cast<unsigned char>(word[0]);
                    info.kind = k % 3 == 0 ? ColumnKind::Number : k % 3 == 1 ? ColumnKind::Text : ColumnKind::Date;
                    info.declaredWidth = int(k % 5 == 0 ? 0 : k % 40);
                    cols.push_back(info);
                    words.push_back(word);
                    word.clear();
                }
            } else {
                word += c;
            }
        }
        sink.columns(cols);
        const long long rows = static_cast<long long>(statement.size() % 23);
        std::vector<std::string> texts(cols.size());
        std::vector<FieldValue> values(cols.size());
        for (long long row = 0; row < rows; ++row) {
            for (std::size_t c = 0; c < cols.size(); ++c) {
                const std::string& w = words[c];
                if (cols[c].kind == ColumnKind::Number)
                    texts[c] =
                        std::to_string((row * 7919 + static_cast<long long>(w.size()) * 104729) % 2000003 - 1000000) +
                        (row % 3 ? ".25" : "");
                else
                    texts[c] = w.substr(0, std::size_t(row) % (w.size() + 1)) + std::string(std::size_t(row), 'x');
                values[c].data = texts[c].data();
                values[c].size = texts[c].size();
                values[c].isNull = (row + static_cast<long long>(c)) % 5 == 4;
            }
            sink.row(values.data(), values.size());
        }
        r.kind = ExecResult::Kind::Query;
        r.rowCount = rows;
        return r;
    }
    std::string userName() const override { return "SYSTEM"; }
    void commit() override {}
};

inline pellix::sqlplus::Connector fakeConnector()
{
    return [](const std::string& alias, const pellix::sqlplus::Credentials& cred) {
        pellix::sqlplus::ConnectOutcome out;
        if (alias.empty())
            out.failure = pellix::sqlplus::ConnectFailure::NoAlias;
        else if (alias == "DOWN")
            out.failure = pellix::sqlplus::ConnectFailure::Unreachable;
        else if (!cred.external && cred.password != "tulipan")
            out.failure = pellix::sqlplus::ConnectFailure::BadLogin;
        else
            out.engine = std::make_unique<FakeEngine>();
        return out;
    };
}

} // namespace fuzzsupport
