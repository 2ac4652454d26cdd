// The filter box above the task tree, and the pane that holds both. Typing
// narrows the tree to the tasks whose label or category holds the text; Esc
// clears it and gives the keys back to the tree.
#pragma once

#include <QLineEdit>
#include <QWidget>

namespace pellix::ui {

class CPTreeVw;

class CTreeFilterBox : public QLineEdit {
    Q_OBJECT
public:
    CTreeFilterBox(CPTreeVw* tree, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CPTreeVw* m_tree;
};

// The left pane of the main window: the filter box over the tree.
class CTreePane : public QWidget {
    Q_OBJECT
public:
    // Takes `tree` as its child.
    CTreePane(CPTreeVw* tree, QWidget* parent = nullptr);

    CTreeFilterBox* filterBox() const { return m_filter; }
    CPTreeVw* tree() const { return m_tree; }

private:
    CPTreeVw* m_tree;
    CTreeFilterBox* m_filter;
};

} // namespace pellix::ui
