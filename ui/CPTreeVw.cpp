#include "ui/CPTreeVw.h"

#include "base/TextDecode.h"
#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "journal/RunRecorder.h"
#include "run/RunSignals.h"
#include "ui/CPDoc.h"
#include "ui/CPEditVw.h"
#include "ui/MessageBoxReporter.h"
#include "ui/Resources.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/logic/RunStatus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <algorithm>

namespace pellix::ui {

namespace {

// The tree shows lines between its items, lines at the root and the +/-
// buttons, as the classic tree control does. The desktop's style usually
// draws no lines, so the branch area alone is drawn by Qt's Windows style.
class TreeLinesStyle final : public QProxyStyle {
public:
    TreeLinesStyle() : m_lines(QStyleFactory::create(QStringLiteral("Windows"))) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorBranch && m_lines) {
            m_lines->drawPrimitive(element, option, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    std::unique_ptr<QStyle> m_lines;
};

// The keyboard's current item is framed even when it is not selected (the
// first folder, as soon as the tree has the focus), which reads as a
// selection that runs nothing. Only a selected item shows the frame.
class SelectedFocusDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        if (!(opt.state & QStyle::State_Selected))
            opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

QString displayText(std::string_view bytes) { return QString::fromStdString(DecodeForDisplay(bytes)); }

class QtTaskDialogs final : public TaskDialogs {
public:
    explicit QtTaskDialogs(QWidget* owner) : m_prompts(owner) {}
    PromptDialogs& prompts() override { return m_prompts; }
    void setPromptRecall(PromptRecall recall) override { m_prompts.setRecall(std::move(recall)); }
    bool chooseDatabase(QWidget* owner, ConnectionSettings& conn, const ClientEnvironment& env) override
    {
        return ChooseDatabaseDialog(owner, conn, env);
    }
    void showDescription(QWidget* owner, const TaskRecord& task, Reporter& reporter) override
    {
        ShowTaskDescriptionDialog(owner, task, reporter);
    }
    void showSql(QWidget* owner, const TaskRecord& task, int clientVersionIndex, Reporter& reporter) override
    {
        ShowTaskSqlDialog(owner, task, clientVersionIndex, reporter);
    }

private:
    QtPromptDialogs m_prompts;
};

} // namespace

// While a run waits for its child the window keeps repainting but takes no
// input: every user input event is dropped, except Esc, which asks the run
// to stop. Closing the run's window asks the same, and the window closes
// once the run has ended (its files gone, its child ended); closing any
// other window is refused, since the run still holds the input.
class RunInputBlocker final : public QObject {
public:
    bool cancelRequested = false;
    bool closeRequested = false;

    // `runWindow`: the window whose close box cancels the run.
    void install(QWidget* runWindow)
    {
        m_runWindow = runWindow;
        if (!m_installed)
            qApp->installEventFilter(this);
        m_installed = true;
    }
    void remove()
    {
        if (m_installed)
            qApp->removeEventFilter(this);
        m_installed = false;
    }
    bool installed() const { return m_installed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                cancelRequested = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
        case QEvent::MouseMove:
        case QEvent::StatusTip: // the run's own text stays in the status bar
            return true;
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            if (isRunWindow(watched)) {
                cancelRequested = true;
                closeRequested = true;
            }
            return true;
        default:
            return false;
        }
    }

private:
    // The close box reaches the window system's window first, then the widget.
    bool isRunWindow(QObject* watched) const
    {
        if (!m_runWindow)
            return false;
        return watched == m_runWindow || (m_runWindow->windowHandle() && watched == m_runWindow->windowHandle());
    }

    bool m_installed = false;
    QPointer<QWidget> m_runWindow;
};

// A message box in the middle of a run (the interpreter did not start, the
// files were left) needs the input the run otherwise refuses.
class CPTreeVw::GuardedReporter final : public Reporter {
public:
    explicit GuardedReporter(CPTreeVw& view) : m_view(view) {}
    void showMessage(WindowHandle owner, std::string_view caption, std::string_view text) override
    {
        const bool blocking = m_view.m_blocker->installed();
        m_view.m_blocker->remove();
        m_view.m_reporter->showMessage(owner, caption, text);
        if (blocking)
            m_view.m_blocker->install(m_view.window());
    }

private:
    CPTreeVw& m_view;
};

QString DocumentTitleFor(const std::string& databaseAlias)
{
    return QStringLiteral("The current database is ") + displayText(databaseAlias) + QStringLiteral(" (user SYSTEM)");
}

CPTreeVw::CPTreeVw(const Session& session, QWidget* parent)
    : QTreeWidget(parent), m_session(session), m_ownDialogs(std::make_unique<QtTaskDialogs>(this)),
      m_dialogs(m_ownDialogs.get()), m_reporter(&messageBoxReporter()),
      m_guardedReporter(std::make_unique<GuardedReporter>(*this)), m_blocker(std::make_unique<RunInputBlocker>())
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    auto* lines = new TreeLinesStyle;
    lines->setParent(this);
    setStyle(lines);
    setItemDelegate(new SelectedFocusDelegate(this));

    // The selection stays visible while the result pane has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);

    // Whatever changes the selection (mouse, keyboard or the program), the
    // selected task runs, and a folder or no selection clears the pane.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CPTreeVw::RunSelectedTask);
}

CPTreeVw::~CPTreeVw() { m_blocker->remove(); }

void CPTreeVw::setTaskDialogs(TaskDialogs* dialogs) { m_dialogs = dialogs ? dialogs : m_ownDialogs.get(); }

void CPTreeVw::setReporter(Reporter* reporter) { m_reporter = reporter ? reporter : &messageBoxReporter(); }

void CPTreeVw::OnInitialUpdate(CPDoc& doc)
{
    m_doc = &doc;
    // The icons are resources of this library; whoever shows the tree
    // gets them registered.
    InitResources();
    const QIcon folderIcon(QStringLiteral(":/pellix/icons/folder.svg"));
    const QIcon taskIcon(QStringLiteral(":/pellix/icons/task.svg"));

    TaskCatalogue& cat = m_session.catalogue;
    BuildFolderTable(cat);

    // Signals stay quiet while the items go in: nothing is selected yet.
    const QSignalBlocker quiet(this);
    for (int f = 0; f < cat.folderCount; ++f) {
        const TaskFolder& folder = cat.folders[std::size_t(f)];
        auto* root = new QTreeWidgetItem(this);
        root->setText(0, displayText(folder.category));
        root->setIcon(0, folderIcon);
        root->setData(0, Qt::UserRole, -1);
        for (int k = 0; k < folder.count; ++k) {
            const int task = folder.taskIndices[std::size_t(k)];
            auto* item = new QTreeWidgetItem(root);
            item->setText(0, displayText(cat.tasks[task].label));
            item->setIcon(0, taskIcon);
            item->setData(0, Qt::UserRole, task);
        }
    }
    clearSelection();

    doc.SetTitle(DocumentTitleFor(m_session.connection.databaseAlias));
}

void CPTreeVw::RunSelectedTask()
{
    // The window takes no input during a run; this guards the program's own calls.
    if (m_running)
        return;
    m_running = true;
    emit runStateChanged(true);
    struct Done {
        CPTreeVw& v;
        ~Done()
        {
            v.m_blocker->remove();
            if (v.m_waitCursor)
                v.endWaitCursor();
            v.m_running = false;
            emit v.runStateChanged(false);
            // The close box was pressed during the run: now that the run is
            // over, the window closes, once this call has returned.
            if (v.m_blocker->closeRequested)
                QMetaObject::invokeMethod(
                    v.window(),
                    [w = QPointer<QWidget>(v.window())] {
                        if (w)
                            w->close();
                    },
                    Qt::QueuedConnection);
        }
    } done{*this};
    m_blocker->cancelRequested = false;
    m_blocker->closeRequested = false;
    // A terminating signal mid-run (the session ends, a kill) cancels the run
    // as Esc does, so the password files go before the window does.
    TerminationGuard terminationGuard;
    prepareRecall(m_session.connection.databaseAlias);
    RunRecorder recorder(m_dialogs->prompts());
    m_recorder = &recorder;
    m_lastRun = pellix::RunSelectedTask(*this, m_session.catalogue, m_session.connection, m_session.environment, m_args,
                                        m_runOptions);
    m_recorder = nullptr;
    recordRun(recorder);
    terminationGuard.endIfCaught();
}

void CPTreeVw::prepareRecall(const std::string& alias)
{
    const TaskRecord* task = selectedTask();
    if (!m_journal || !task) {
        m_dialogs->setPromptRecall({});
        return;
    }
    m_dialogs->setPromptRecall(
        [journal = m_journal, category = std::string(task->category), label = std::string(task->label),
         alias](const std::string& prompt) { return journal->recall(category, label, alias, prompt); });
}

void CPTreeVw::recordRun(RunRecorder& recorder)
{
    const std::optional<JournalRun> run =
        recorder.finish(m_journal, m_session.catalogue, m_session.connection, m_lastRun);
    if (run && run->id > 0)
        emit runRecorded(run->id);
    afterRecording();
}

void CPTreeVw::afterRecording()
{
    if (!m_journal)
        return;
    // A journal that cannot be used is said once, where run messages go.
    if (m_messageBar)
        if (const std::string problem = m_journal->takeProblem(); !problem.empty())
            m_messageBar->showMessage(displayText(problem));
    // The journal's wait for the disk comes once the result is shown. The
    // journal outlives the tree's events: the window that owns it deletes it
    // without handling events in between.
    if (m_journal->checkpointDue())
        QTimer::singleShot(0, this, [this] {
            if (m_journal)
                m_journal->checkpointIfDue();
        });
}

bool CPTreeVw::IsTaskSelected() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return !items.isEmpty() && items.first()->data(0, Qt::UserRole).toInt() >= 0;
}

const TaskRecord* CPTreeVw::selectedTask() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int index = items.first()->data(0, Qt::UserRole).toInt();
    const TaskCatalogue& cat = m_session.catalogue;
    if (index < 0 || index >= cat.taskCount)
        return nullptr;
    return &cat.tasks[index];
}

int CPTreeVw::labelWidth(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    const int indent = indentation() * (depth + (rootIsDecorated() ? 1 : 0));
    return indent + itemDelegateForIndex(index)->sizeHint(option, index).width();
}

int CPTreeVw::labelsWidth() const
{
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<CPTreeVw*>(this)); *it; ++it)
        widest = std::max(widest, labelWidth(indexFromItem(*it)));
    return widest + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QString CPTreeVw::cutLabelAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    // visualRect starts after the indentation; labelWidth counts it.
    const QRect cell = visualRect(index);
    if (labelWidth(index) - (cell.left() + horizontalOffset()) <= cell.width())
        return {};
    return index.data(Qt::DisplayRole).toString();
}

bool CPTreeVw::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString full = cutLabelAt(help->pos());
        if (!full.isEmpty()) {
            QToolTip::showText(help->globalPos(), full, viewport(), visualRect(indexAt(help->pos())));
            return true;
        }
    }
    return QTreeWidget::viewportEvent(event);
}

void CPTreeVw::ChooseDatabase()
{
    ConnectionSettings& conn = m_session.connection;
    if (!m_dialogs->chooseDatabase(window(), conn, m_session.environment))
        return;
    if (m_doc)
        m_doc->SetTitle(DocumentTitleFor(conn.databaseAlias));
    // Removing the selection is a change of selection: the run that follows
    // finds nothing selected and clears the pane.
    if (!selectedItems().isEmpty())
        clearSelection();
    if (QTreeWidgetItem* first = topLevelItem(0))
        scrollToItem(first, QAbstractItemView::PositionAtTop);
    if (m_resultView)
        m_resultView->setResultText(QString());
}

void CPTreeVw::ShowTaskDescription()
{
    if (const TaskRecord* task = selectedTask())
        m_dialogs->showDescription(this, *task, *m_reporter);
}

void CPTreeVw::ShowTaskSql()
{
    if (const TaskRecord* task = selectedTask())
        m_dialogs->showSql(this, *task, m_session.connection.clientVersionIndex, *m_reporter);
}

void CPTreeVw::mousePressEvent(QMouseEvent* event)
{
    // A right-click shows the Actions menu and leaves the selection alone.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // A click on the empty space below the items keeps the selection, as the
    // tree control of the design does.
    if (!itemAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CPTreeVw::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CPTreeVw::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Only the selection counts, not the point clicked; then the control
    // opens or closes a folder as usual. A task the filter hides is out of
    // reach: it neither runs nor counts as no selection, which would clear
    // its result.
    if (!selectionHiddenByFilter())
        RunSelectedTask();
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CPTreeVw::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_actionsMenu)
        m_actionsMenu->exec(event->globalPos());
    event->accept();
}

std::optional<int> CPTreeVw::selectedItemData()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return items.first()->data(0, Qt::UserRole).toInt();
}

PromptDialogs& CPTreeVw::promptDialogs() { return m_recorder ? m_recorder->prompts() : m_dialogs->prompts(); }

void CPTreeVw::setStatusText(const std::string& text)
{
    if (m_messageBar)
        m_messageBar->showMessage(displayText(text));
}

void CPTreeVw::beginWaitCursor()
{
    if (m_waitCursor)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    m_blocker->install(window());
}

void CPTreeVw::endWaitCursor()
{
    m_blocker->remove();
    if (!m_waitCursor)
        return;
    QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

void CPTreeVw::showElapsed(long seconds)
{
    if (m_messageBar)
        m_messageBar->showMessage(QString::fromStdString(RunStatusText(DecodeForDisplay(m_args.statusText), seconds)));
}

void CPTreeVw::setResultText(const std::string& text)
{
    if (m_resultView)
        m_resultView->setResultBytes(text);
}

Reporter& CPTreeVw::reporter() { return *m_guardedReporter; }

WindowHandle CPTreeVw::messageOwner() { return static_cast<QWidget*>(this); }

bool CPTreeVw::waitTick()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return m_blocker->cancelRequested || TerminationGuard::caught() != 0;
}

} // namespace pellix::ui
