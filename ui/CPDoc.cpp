/*
 * Stores the document's title and emits titleChanged on every set, even when unchanged.
 */
#include "ui/CPDoc.h"

namespace pellix {

void CPDoc::SetTitle(const QString& title)
{
    m_title = title;
    emit titleChanged(m_title);
}

} // namespace pellix
