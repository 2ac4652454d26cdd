// How the task tree reads: a label the pane cuts short shows whole in its
// tooltip, the width that shows every label, and no focus frame on an item
// that is not selected (which would read as a selection).
#include "support/GuiTestSupport.h"
#include "ui/CPDoc.h"
#include "ui/CPTreeVw.h"

#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using namespace pellix;
using pellix::ui::CPTreeVw;

namespace {

const QString kLong = QStringLiteral("Sessions waiting on a lock held by another session, with the object");

struct TreeLook {
    guitest::OwnSession own;
    CPDoc doc;
    CPTreeVw tree{own.session()};

    TreeLook()
    {
        guitest::addTask(*own.catalogue, "Database", "Tablespaces");
        guitest::addTask(*own.catalogue, "Database", kLong.toStdString());
        guitest::addTask(*own.catalogue, "Locks and the sessions that hold or wait on them", "Locks");
        tree.OnInitialUpdate(doc);
        tree.expandAll();
    }
    QTreeWidgetItem* find(const QString& text)
    {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
};

// Records how each item is asked to be drawn.
class DrawRecorder final : public QProxyStyle {
public:
    struct Draw {
        QString text;
        bool focus;
        bool selected;
    };
    mutable QList<Draw> draws;
    DrawRecorder() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ItemViewItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
                draws.append({item->text, bool(item->state & State_HasFocus), bool(item->state & State_Selected)});
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

class TestTreeLook : public QObject {
    Q_OBJECT
private slots:
    void cutLabelTooltip_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width"); // 0: the tree's labelsWidth()
        QTest::addColumn<bool>("cut");
        QTest::newRow("short task, narrow tree") << "Tablespaces" << 200 << false;
        QTest::newRow("long task, narrow tree") << kLong << 200 << true;
        QTest::newRow("long folder, narrow tree") << "Locks and the sessions that hold or wait on them" << 200 << true;
        QTest::newRow("long task, wide tree") << kLong << 1200 << false;
        QTest::newRow("long task, labels width") << kLong << 0 << false;
        QTest::newRow("long folder, labels width") << "Locks and the sessions that hold or wait on them" << 0 << false;
    }
    void cutLabelTooltip()
    {
        QFETCH(QString, label);
        QFETCH(int, width);
        QFETCH(bool, cut);
        TreeLook t;
        // Short enough that the vertical scroll bar shows: the labels' width allows for it.
        t.tree.resize(width ? width : t.tree.labelsWidth(), 70);
        t.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        QTreeWidgetItem* item = t.find(label);
        QVERIFY(item);
        t.tree.scrollToItem(item);
        const QPoint at = t.tree.visualItemRect(item).center();
        QCOMPARE(t.tree.cutLabelAt(at), cut ? label : QString());
        if (!cut)
            return;
        // The real tooltip event shows it.
        QHelpEvent help(QEvent::ToolTip, at, t.tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(t.tree.viewport(), &help);
        QCOMPARE(QToolTip::text(), label);
        QToolTip::hideText();
    }

    void noTooltipBelowTheItems()
    {
        TreeLook t;
        t.tree.resize(120, 400);
        t.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        QCOMPARE(t.tree.cutLabelAt(QPoint(5, 395)), QString());
    }

    // The first item is the keyboard's current item as soon as the tree has
    // the focus, without being selected; it is drawn without a focus frame.
    // A selected item keeps it.
    void focusFrameOnlyOnTheSelection()
    {
        TreeLook t;
        auto* recorder = new DrawRecorder;
        recorder->setParent(&t.tree);
        t.tree.setStyle(recorder);
        t.tree.collapseAll();
        t.tree.show();
        t.tree.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t.tree));
        t.tree.setFocus(Qt::TabFocusReason);
        QVERIFY(t.tree.hasFocus());
        QCOMPARE(t.tree.currentItem(), t.tree.topLevelItem(0));
        QVERIFY(t.tree.selectedItems().isEmpty());

        recorder->draws.clear();
        t.tree.viewport()->repaint();
        bool drewFirst = false;
        for (const auto& d : recorder->draws) {
            drewFirst = drewFirst || d.text == QLatin1String("Database");
            QVERIFY2(!(d.focus && !d.selected), qPrintable(d.text));
        }
        QVERIFY(drewFirst);

        // Selecting (quietly: no run) moves the frame to a selected item.
        {
            const QSignalBlocker quiet(&t.tree);
            t.tree.expandAll();
            t.tree.setCurrentItem(t.find(QStringLiteral("Tablespaces")));
        }
        recorder->draws.clear();
        t.tree.viewport()->repaint();
        bool framedSelection = false;
        for (const auto& d : recorder->draws) {
            framedSelection = framedSelection || (d.text == QLatin1String("Tablespaces") && d.focus && d.selected);
            QVERIFY2(!(d.focus && !d.selected), qPrintable(d.text));
        }
        QVERIFY(framedSelection);

        // The database dialog's OK removes the selection and leaves the current item.
        {
            const QSignalBlocker quiet(&t.tree);
            t.tree.clearSelection();
        }
        QCOMPARE(t.tree.currentItem(), t.find(QStringLiteral("Tablespaces")));
        recorder->draws.clear();
        t.tree.viewport()->repaint();
        QVERIFY(!recorder->draws.isEmpty());
        for (const auto& d : recorder->draws)
            QVERIFY2(!d.focus, qPrintable(d.text));
    }
};

QTEST_MAIN(TestTreeLook)
#include "test_tree_look.moc"
