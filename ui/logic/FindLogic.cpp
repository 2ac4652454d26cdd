/*
 * Runs the result pane's Find through a TextSearchTarget. ShowFindDialog stores a confirmed choice
 * and searches with it, and FindNext repeats that search. SearchText looks from the selection's
 * end to the end of the text, then wraps from the start.
 */
#include "ui/logic/FindLogic.h"

namespace pellix {

std::string NotFoundMessage(std::string_view needle)
{
    std::string text = "The string \"";
    text += needle;
    text += "\" cannot be found";
    return text;
}

// A selection {0, 9} over a text of length 10 gives 9 - 0 + 1 = 10, which counts as all.
bool IsAllSelected(TextRange selection, long textLength) { return selection.end - selection.start + 1 >= textLength; }

void ResultFinder::ShowFindDialog()
{
    std::optional<FindChoice> choice = m_dialog->run(FindChoice{m_strFind, m_nMatchCase});
    // Cancel keeps the stored string and case choice, and no search runs.
    if (!choice)
        return;
    m_strFind = choice->findWhat;
    m_nMatchCase = choice->matchCase;
    SearchText();
}

void ResultFinder::FindNext()
{
    // With no stored string yet, Find next opens the dialog instead.
    if (!m_strFind.empty())
        SearchText();
    else
        ShowFindDialog();
}

void ResultFinder::SearchText()
{
    // Only 1 means match case; both 0 and -1 search without case.
    const bool matchCase = m_nMatchCase == 1;
    const TextRange sel = m_target->selection();
    const long length = m_target->textLength();

    // The wrapped range ends at the old selection end, so a selected
    // occurrence takes part in the search and is found again.
    std::optional<TextRange> match = m_target->find(m_strFind, sel.end, length, matchCase);
    if (!match && !m_target->searchAbandoned())
        match = m_target->find(m_strFind, 0, sel.end, matchCase);
    // An abandoned search is checked after both passes, and it ends without any message.
    if (m_target->searchAbandoned())
        return;
    if (match) {
        m_target->select(*match);
        return;
    }
    // A string found in neither pass is reported with the error caption.
    m_reporter->showMessage(m_owner, kCaptionError, NotFoundMessage(m_strFind));
}

} // namespace pellix
