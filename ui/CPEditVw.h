// The result pane: read-only, unwrapped, fixed-pitch text of the last run,
// with Find, Find next, Copy and Select all. Its text only ever changes by
// whole replacement.
#pragma once

#include "ui/logic/FindLogic.h"

#include <QPlainTextEdit>

#include <memory>
#include <string>

class QMenu;

namespace pellix::ui {

class CPEditVw : public QPlainTextEdit, private TextSearchTarget {
    Q_OBJECT
public:
    explicit CPEditVw(QWidget* parent = nullptr);
    ~CPEditVw() override;

    // Read-only, no wrap, empty, font and background.
    void OnInitialUpdate();

    // Replaces the whole text: bytes as the run produces them (CR LF line
    // ends), decoded for display; or text that is already decoded.
    void setResultBytes(std::string_view bytes);
    void setResultText(QString text);
    // What Save result as writes: the bytes as the run read them, or the
    // shown text as UTF-8 when it did not come from bytes.
    QByteArray resultBytes() const;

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
    // The shown text as the search sees it (one character per position).
    const QString& shownText() const { return m_text; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TextRange selection() override;
    long textLength() override;
    std::optional<TextRange> find(std::string_view needle, long from, long to, bool matchCase) override;
    void select(TextRange range) override;

    QString m_text;
    QByteArray m_bytes;
    bool m_fromBytes = false;
    QMenu* m_actionsMenu = nullptr;
    std::unique_ptr<FindDialogRunner> m_ownFindDialog;
    ResultFinder m_finder;
};

// One line end per position: CR LF and a lone CR become LF, so that
// positions in the control and in the search copy agree.
void NormalizeLineEnds(std::string& utf8);
void NormalizeLineEnds(QString& text);

} // namespace pellix::ui
