// The result pane: read-only, unwrapped, fixed-pitch text of the last run,
// with Find, Find next, Copy and Select all. Its text only ever changes by
// whole replacement.
//
// The text is kept once, as the bytes of the run with an index of line
// starts (ResultText); only the lines on the screen are decoded, laid out
// and painted, so a result of hundreds of megabytes opens at the speed of
// reading it.
#pragma once

#include "ui/logic/FindLogic.h"
#include "ui/logic/ResultText.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QTextLayout;

namespace pellix::ui {

class CPEditVw : public QAbstractScrollArea, private TextSearchTarget {
    Q_OBJECT
public:
    explicit CPEditVw(QWidget* parent = nullptr);
    ~CPEditVw() override;

    // Read-only, no wrap, empty, font and background.
    void OnInitialUpdate();

    // Replaces the whole text: bytes as the run produces them (CR LF line
    // ends), decoded for display; or text that is already decoded.
    void setResultBytes(std::string bytes);
    void setResultText(const QString& text);

    void SelectAll();
    void CopySelection();
    void ShowFindDialog();
    void FindNext();
    void SearchText();

    bool IsAllSelected() const;
    bool HasSelection() const;
    bool IsTextEmpty() const;

    // The frame's menu 139, shown on a right-button press.
    void setActionsMenu(QMenu* menu) { m_actionsMenu = menu; }
    // Replacements for the Find dialog and the message box (tests).
    void setFindDialogRunner(FindDialogRunner* runner);
    void setReporter(Reporter* reporter);

    ResultFinder& finder() { return m_finder; }

    // The text as given (the bytes of the run, CR LF line ends), and its
    // index.
    const std::string& resultBytes() const { return m_text->bytes(); }
    const ResultText& resultText() const { return *m_text; }
    // The same, shared: for reading it away from the window's thread.
    std::shared_ptr<const ResultText> sharedResultText() const { return m_text; }
    // The shown text as the search sees it (one character per position);
    // decodes the whole text, so meant for small texts and tests.
    QString shownText() const;
    QString toPlainText() const { return shownText(); }

    // Positions as the search counts them; the anchor stays where the
    // selection began and the caret moves.
    long characterCount() const { return m_text->length(); }
    TextRange selectionRange() const;
    void setSelection(long anchor, long caret);
    QString selectedText() const;
    long caretPosition() const { return m_caret; }
    bool isReadOnly() const { return true; }
    bool wrapsLines() const { return false; }

    // A stale text (the previous result, while a run makes the next) is
    // drawn greyed, in the palette's disabled text colour; a new text is
    // never stale.
    void setStale(bool stale);
    bool isStale() const { return m_stale; }
    // The colour the text is drawn in now.
    QColor textColor() const;
    // The error lines of the text (ErrorLines.h), ascending; found once for
    // each new text and drawn on a background of their own.
    const std::vector<long>& errorLines() const { return m_errorLines; }
    bool HasErrorLine() const { return !m_errorLines.empty(); }
    // Next error and Previous error: selects the nearest error line after
    // (before) the caret, wrapping round the text, and scrolls it into view.
    // False when the text has none.
    bool SelectErrorLine(bool forward);

    // Whole lines drawn on a background of their own (error lines): the
    // predicate is asked for each line painted.
    void setLineHighlight(std::function<bool(long line)> highlighted, const QColor& background);
    // Scrolls so that a line is on the screen.
    void ensureLineVisible(long line);
    long firstVisibleLine() const;
    // Where the character at `pos` begins on the viewport, at the top of its
    // line.
    QPoint pointOf(long pos) const;

signals:
    void textChanged();
    void selectionChanged();
    void cursorPositionChanged();
    // Just before the right-button menu opens: the text position under the
    // pointer (the caret when the keyboard asked), for commands on that place.
    void actionsMenuRequested(long pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    TextRange selection() override;
    long textLength() override;
    std::optional<TextRange> find(std::string_view needle, long from, long to, bool matchCase) override;
    void select(TextRange range) override;
    bool searchAbandoned() override { return m_searchAbandoned; }

    // A line, or for a very long line the stretch around the visible
    // columns, laid out: `column` is the line column of its first character
    // and `x` where that column starts.
    struct LineLayout;
    std::unique_ptr<LineLayout> layoutLine(long line) const;
    QString lineText(long line) const;
    int visibleLines() const;
    int textX() const;
    long positionAt(const QPoint& point) const;
    double caretX(long pos) const;
    long movedPosition(long pos, int key, bool word) const;
    void moveCaret(long pos, bool keepAnchor);
    void changeSelection(long anchor, long caret);
    void ensureCaretVisible();
    void updateScrollBars();
    void replaceText(std::shared_ptr<const ResultText> text);
    void offerSelection(bool primary);
    // The error lines on their background, tinted from the pane's own.
    void highlightErrorLines();

    std::shared_ptr<const ResultText> m_text;
    long m_anchor = 0;
    long m_caret = 0;
    double m_goalX = -1; // kept while moving up and down
    bool m_dragging = false;
    QPoint m_dragPoint;       // the pointer while dragging, for scrolling on
    QBasicTimer m_autoScroll; // while it is held outside the text
    int m_lineHeight = 16;
    int m_charWidth = 8;
    std::vector<long> m_errorLines;
    std::function<bool(long)> m_highlighted;
    QColor m_highlightBackground;
    quint64 m_generation = 0;
    bool m_searchAbandoned = false;
    bool m_stale = false;

    QMenu* m_actionsMenu = nullptr;
    std::unique_ptr<FindDialogRunner> m_ownFindDialog;
    ResultFinder m_finder;
};

} // namespace pellix::ui
