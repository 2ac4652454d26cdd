// Find and Find next of the result pane, over a small text-search interface
// so that the algorithm runs (and is tested) without a widget.
#pragma once

#include "base/Reporter.h"

#include <optional>
#include <string>
#include <string_view>

namespace pellix {

struct TextRange {
    long start = 0;
    long end = 0;
    bool operator==(const TextRange&) const = default;
};

// What the search needs of the control that shows the text. Positions are
// character positions of the control (a line end counts as one).
class TextSearchTarget {
public:
    virtual ~TextSearchTarget() = default;
    virtual TextRange selection() = 0; // start not after end
    virtual long textLength() = 0;
    // The first match of `needle` (UTF-8) lying wholly within [from, to], or nullopt.
    virtual std::optional<TextRange> find(std::string_view needle, long from, long to, bool matchCase) = 0;
    virtual void select(TextRange range) = 0;
    // True when the last find gave up because the text was replaced while
    // it ran; the search then ends quietly.
    virtual bool searchAbandoned() { return false; }
};

// The two fields of the Find dialog.
struct FindChoice {
    std::string findWhat; // UTF-8, as typed
    int matchCase = -1;   // 0 "No", 1 "Yes", -1 no choice
};

// Runs the Find dialog preset with `preset`; nullopt when it was cancelled.
class FindDialogRunner {
public:
    virtual ~FindDialogRunner() = default;
    virtual std::optional<FindChoice> run(const FindChoice& preset) = 0;
};

// "The string "abc" cannot be found"
std::string NotFoundMessage(std::string_view needle);

// The + 1 rule: a selection one character short of the text counts as all.
bool IsAllSelected(TextRange selection, long textLength);

class ResultFinder {
public:
    ResultFinder(TextSearchTarget& target, FindDialogRunner& dialog, Reporter& reporter, WindowHandle owner)
        : m_target(&target), m_dialog(&dialog), m_reporter(&reporter), m_owner(owner)
    {
    }

    void setDialog(FindDialogRunner& dialog) { m_dialog = &dialog; }
    void setReporter(Reporter& reporter) { m_reporter = &reporter; }

    void ShowFindDialog();
    void FindNext();
    void SearchText();

    // The last confirmed search string and match-case choice; they live as
    // long as the pane and survive every change of its text.
    std::string m_strFind;
    int m_nMatchCase = 0;

private:
    TextSearchTarget* m_target;
    FindDialogRunner* m_dialog;
    Reporter* m_reporter;
    WindowHandle m_owner;
};

} // namespace pellix
