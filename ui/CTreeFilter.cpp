#include "ui/CTreeFilter.h"

#include "ui/CPTreeVw.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace pellix::ui {

CTreeFilterBox::CTreeFilterBox(CPTreeVw* tree, QWidget* parent) : QLineEdit(parent), m_tree(tree)
{
    setObjectName(QStringLiteral("treeFilter"));
    setPlaceholderText(QStringLiteral("Filter tasks (Ctrl+L)"));
    setToolTip(QStringLiteral("Show only the tasks whose name or category holds this text; Esc clears it"));
    setClearButtonEnabled(true);
    // Reached by Ctrl+L or the mouse; Tab keeps switching between the tree
    // and the result pane.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QLineEdit::textChanged, m_tree, &CPTreeVw::setFilterText);
}

void CTreeFilterBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        clear();
        m_tree->setFocus(Qt::OtherFocusReason);
        return;
    // Enter and Down go on to the narrowed tree, without choosing a task.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        m_tree->setFocus(Qt::OtherFocusReason);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

CTreePane::CTreePane(CPTreeVw* tree, QWidget* parent)
    : QWidget(parent), m_tree(tree), m_filter(new CTreeFilterBox(tree, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filter);
    layout->addWidget(m_tree, 1);
}

} // namespace pellix::ui
