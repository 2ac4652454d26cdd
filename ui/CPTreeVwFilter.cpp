// The tree's filter: which items show while the filter box holds a text.
#include "ui/CPTreeVw.h"

#include "ui/logic/TreeFilter.h"

namespace pellix::ui {

void CPTreeVw::setFilterText(const QString& text)
{
    applyFilter(text.toStdString());
    emit filterApplied();
}

void CPTreeVw::applyFilter(const std::string& filter)
{
    const bool empty = IsEmptyTreeFilter(filter);
    if (empty && !m_filtering)
        return;
    // Only items are hidden and folders opened: the selection never changes
    // here, since a change of selection runs a task.
    if (!m_filtering) {
        m_openBeforeFilter.clear();
        for (int f = 0; f < topLevelItemCount(); ++f)
            m_openBeforeFilter.push_back(topLevelItem(f)->isExpanded());
        m_selectedBeforeFilter = selectedItems().value(0);
        m_filtering = true;
    }
    if (empty) {
        // The tree as it was: every item, the folders open or closed as
        // before. A task chosen meanwhile stays chosen and in view.
        for (int f = 0; f < topLevelItemCount(); ++f) {
            QTreeWidgetItem* folder = topLevelItem(f);
            folder->setHidden(false);
            for (int k = 0; k < folder->childCount(); ++k)
                folder->child(k)->setHidden(false);
            folder->setExpanded(std::size_t(f) < m_openBeforeFilter.size() && m_openBeforeFilter[std::size_t(f)]);
        }
        m_filtering = false;
        QTreeWidgetItem* selected = selectedItems().value(0);
        if (selected && selected != m_selectedBeforeFilter && selected->parent())
            selected->parent()->setExpanded(true);
        if (selected)
            scrollToItem(selected);
        m_selectedBeforeFilter = nullptr;
        return;
    }
    for (int f = 0; f < topLevelItemCount(); ++f) {
        QTreeWidgetItem* folder = topLevelItem(f);
        const std::string category = folder->text(0).toStdString();
        bool any = false;
        for (int k = 0; k < folder->childCount(); ++k) {
            QTreeWidgetItem* task = folder->child(k);
            const bool keep = TaskMatchesTreeFilter(filter, category, task->text(0).toStdString());
            task->setHidden(!keep);
            any = any || keep;
        }
        folder->setHidden(!any);
        if (any)
            folder->setExpanded(true);
    }
}

bool CPTreeVw::selectionHiddenByFilter() const
{
    return m_filtering && selectedItems().isEmpty() && !selectionModel()->selectedIndexes().isEmpty();
}

} // namespace pellix::ui
