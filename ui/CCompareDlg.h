// Two results side by side, line against line, with the lines that differ
// highlighted; F8 and Shift+F8 go to the next and the previous change.
#pragma once

#include "journal/Journal.h"
#include "run/FleetCompare.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPlainTextEdit;

namespace pellix::ui {

// One row of the side-by-side view: a line on either side, or a gap where
// the other side has lines this one has not.
struct CompareRow {
    QString left, right;
    bool leftPresent = true, rightPresent = true;
    bool changed = false;
};

// Rows of two texts as CompareLines pairs them: common lines side by side;
// in a changed block the removed lines face the added ones, the shorter side
// padded with gaps.
std::vector<CompareRow> CompareRows(std::string_view left, std::string_view right);

// One side of a comparison: its heading and the result bytes as a run read them.
struct CompareSide {
    QString caption;
    std::string text;
};

class CCompareDlg final : public QDialog {
    Q_OBJECT
public:
    // Two runs of the journal, each headed by its id, time, task and alias.
    CCompareDlg(const JournalRun& left, const JournalRun& right, QWidget* parent = nullptr);
    // Any two results, as a fleet's databases' results.
    CCompareDlg(const CompareSide& left, const CompareSide& right, QWidget* parent = nullptr);

    void nextChange();
    void previousChange();
    // The first row of each block of changed rows.
    const std::vector<int>& changeStarts() const { return m_changeStarts; }
    int currentRow() const;
    QPlainTextEdit* leftView() const { return m_left; }
    QPlainTextEdit* rightView() const { return m_right; }

private:
    void goToRow(int row);

    QPlainTextEdit* m_left;
    QPlainTextEdit* m_right;
    QLabel* m_summary;
    std::vector<int> m_changeStarts;
};

} // namespace pellix::ui
