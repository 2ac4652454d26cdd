// Makes the README's screenshot: the main window on the demo, with the
// result of one task, grabbed offscreen into a PNG file. Run it through
// scripts/screenshot.sh, which prepares the demo working folder.
#include "app/CPMainFrm.h"
#include "catalogue/Session.h"
#include "ui/CPDoc.h"
#include "ui/CPTreeVw.h"

#include <QApplication>
#include <QPixmap>
#include <QTreeWidgetItem>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pellix-screenshot OUTPUT.png TASK-LABEL\n");
        return 2;
    }
    QApplication app(argc, argv);
    pellix::CPDoc doc;
    pellix::CPMainFrm frame(pellix::processSession());
    frame.OnInitialUpdate(doc);
    frame.resize(1100, 640);
    frame.show();
    QCoreApplication::processEvents();

    const QString label = QString::fromLocal8Bit(argv[2]);
    QTreeWidgetItem* task = nullptr;
    pellix::ui::CPTreeVw* tree = frame.m_pTreeView;
    for (int i = 0; i < tree->topLevelItemCount() && !task; ++i) {
        QTreeWidgetItem* folder = tree->topLevelItem(i);
        for (int k = 0; k < folder->childCount() && !task; ++k)
            if (folder->child(k)->text(0) == label)
                task = folder->child(k);
    }
    if (!task) {
        std::fprintf(stderr, "pellix-screenshot: no task labelled %s\n", argv[2]);
        return 1;
    }
    task->parent()->setExpanded(true);
    tree->setCurrentItem(task); // runs it
    QCoreApplication::processEvents();
    if (!frame.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "pellix-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
