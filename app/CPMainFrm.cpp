#include "app/CPMainFrm.h"

#include "app/CPApp.h"
#include "app/StartFolder.h"
#include "app/WindowMemory.h"
#include "base/TextDecode.h"
#include "journal/Journal.h"
#include "ui/CFleetView.h"
#include "ui/CHistoryDlg.h"
#include "ui/CPDoc.h"
#include "ui/CPEditVw.h"
#include "ui/CPTreeVw.h"
#include "ui/CTreeFilter.h"
#include "ui/LockIndicators.h"
#include "ui/MessageBoxReporter.h"
#include "ui/Resources.h"
#include "ui/ResultTableActions.h"
#include "ui/logic/CommandIds.h"
#include "ui/logic/CommandTable.h"
#include "ui/logic/ErrorLines.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace pellix {

namespace {

const QString kIdleText = QStringLiteral(" ");
// The tree's width in the original design; a first start never makes it narrower.
constexpr int kDesignTreeWidth = 200;
const char* const kMsgNoHelpViewer = "There is no application to display Pellix.html";

} // namespace

int AcceleratorCommand(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const QKeySequence key(QKeyCombination(mods, Qt::Key(event.key())));
    return commandForKey(key.toString(QKeySequence::PortableText).toStdString());
}

CPMainFrm::CPMainFrm(const Session& session, Reporter* startupReporter)
    : m_session(session), m_reporter(&ui::messageBoxReporter())
{
    ui::InitResources();
    m_urlOpener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_saveFileChooser = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Save result as"), QStringLiteral("result.txt"),
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    };
    m_journal = std::make_unique<Journal>();
    m_journal->prune(m_journal->retention(), NowUnixMs());
    m_folderChooser = [](QWidget* owner) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("Open catalogue folder"), QDir::currentPath());
    };
    m_relauncher = [](const QString& folder) {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, folder);
    };

    // Detection and catalogue come first; their messages have no owner
    // because no window is shown yet.
    LoadStartupData(m_session, startupReporter ? *startupReporter : ui::messageBoxReporter());

    setWindowTitle(QStringLiteral("Pellix"));
    setWindowIcon(QIcon(QStringLiteral(":/pellix/icons/pellix.svg")));
    resize(900, 600);

    OnCreateClient();
    m_resultTables = new ui::ResultTableActions(*m_pResultView, *m_journal, this);
    // The shown result is a journal run once it is recorded; only then has a
    // value a history.
    connect(m_pTreeView, &ui::CPTreeVw::runRecorded, m_resultTables, &ui::ResultTableActions::setShownRun);
    connect(m_pResultView, &ui::CPEditVw::actionsMenuRequested, m_resultTables,
            &ui::ResultTableActions::setMenuPosition);
    connect(m_resultTables, &ui::ResultTableActions::tablesRead, this, &CPMainFrm::UpdateCommands);
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    m_pTreeView->setJournal(m_journal.get());
    if (const std::string problem = m_journal->takeProblem(); !problem.empty())
        statusBar()->showMessage(QString::fromStdString(DecodeForDisplay(problem)));

    // Keys of the accelerator table act whatever pane has the focus, and
    // Tab never reaches a pane.
    qApp->installEventFilter(this);
}

CPMainFrm::~CPMainFrm()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // Fleets still running end now, while the journal they record in lives.
    for (ui::CFleetView* fleet : findChildren<ui::CFleetView*>())
        fleet->cancel();
}

void CPMainFrm::OnCreateClient()
{
    m_wndSplitter = new QSplitter(Qt::Horizontal, this);
    m_wndSplitter->setChildrenCollapsible(false);
    m_pTreeView = new ui::CPTreeVw(m_session);
    auto* treePane = new ui::CTreePane(m_pTreeView, m_wndSplitter);
    m_treeFilter = treePane->filterBox();
    m_pResultView = new ui::CPEditVw(m_wndSplitter);
    m_wndSplitter->addWidget(treePane);
    m_wndSplitter->addWidget(m_pResultView);
    // The tree keeps its 200 pixels when the window grows; the pane takes the rest.
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    m_wndSplitter->setSizes({kDesignTreeWidth, 700});
    setCentralWidget(m_wndSplitter);

    m_pTreeView->setResultView(m_pResultView);
    m_pTreeView->setFocus();
}

void CPMainFrm::createActions()
{
    for (const CommandDef& c : commandTable()) {
        auto* a = new QAction(QString::fromStdString(commandText(c, false)), this);
        a->setData(c.id);
        const QString string = QString::fromLatin1(c.string);
        const qsizetype nl = string.indexOf(QLatin1Char('\n'));
        a->setStatusTip(nl < 0 ? string : string.left(nl));
        a->setToolTip(nl < 0 ? string : string.mid(nl + 1));
        if (c.image)
            a->setIcon(QIcon(QStringLiteral(":/pellix/toolbar/%1.svg").arg(QLatin1String(c.image))));
        m_actions.insert(c.id, a);
        const int id = c.id;
        if (HasUpdateRule(id) || id == ID_SWITCH_PANE)
            connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    }
    connect(action(ID_RUN_FLEET), &QAction::triggered, this, [this] { ExecuteCommand(ID_RUN_FLEET); });
    connect(action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
    connect(action(ID_APP_ABOUT), &QAction::triggered, this, [this] { CPApp::OnAppAbout(this); });
    action(ID_VIEW_TOOLBAR)->setCheckable(true);
    action(ID_VIEW_STATUS_BAR)->setCheckable(true);
}

void CPMainFrm::createMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(action(ID_CHOOSE_DATABASE));
    file->addAction(action(ID_OPEN_CATALOGUE_FOLDER));
    file->addAction(action(ID_RUN_FLEET));
    file->addAction(action(ID_FILE_SAVE_AS));
    file->addAction(action(ID_EXPORT_RESULT));
    file->addSeparator();
    file->addAction(action(ID_APP_EXIT));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(action(ID_RESULT_FIND));
    edit->addAction(action(ID_RESULT_FIND_NEXT));
    edit->addAction(action(ID_NEXT_ERROR));
    edit->addAction(action(ID_PREV_ERROR));
    edit->addSeparator();
    edit->addAction(action(ID_RESULT_SELECT_ALL));
    edit->addAction(action(ID_RESULT_COPY));
    edit->addAction(action(ID_COPY_AS_TABLE));
    edit->addSeparator();
    edit->addAction(action(ID_FILTER_TREE));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(action(ID_REFRESH));
    view->addSeparator();
    view->addAction(action(ID_TASK_SQL));
    view->addAction(action(ID_TASK_DESCRIPTION));
    view->addSeparator();
    view->addAction(action(ID_VIEW_HISTORY));
    view->addSeparator();
    view->addAction(action(ID_VIEW_TOOLBAR));
    view->addAction(action(ID_VIEW_STATUS_BAR));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(action(ID_HELP_CONTENT));
    help->addSeparator();
    help->addAction(action(ID_APP_ABOUT));

    for (QMenu* m : {file, edit, view, help})
        connect(m, &QMenu::aboutToShow, this, &CPMainFrm::UpdateCommands);

    // The panes' right-button menus belong to the frame, so their commands
    // pass through the same routing and rules.
    m_treeMenu = new QMenu(QStringLiteral("&Actions"), this);
    m_treeMenu->addAction(action(ID_REFRESH));
    m_treeMenu->addSeparator();
    m_treeMenu->addAction(action(ID_TASK_SQL));
    m_treeMenu->addAction(action(ID_TASK_DESCRIPTION));

    m_resultMenu = new QMenu(QStringLiteral("&Actions"), this);
    m_resultMenu->addAction(action(ID_RESULT_FIND));
    m_resultMenu->addAction(action(ID_RESULT_FIND_NEXT));
    m_resultMenu->addSeparator();
    m_resultMenu->addAction(action(ID_RESULT_COPY));
    m_resultMenu->addAction(action(ID_RESULT_SELECT_ALL));
    m_resultMenu->addSeparator();
    m_resultMenu->addAction(action(ID_COPY_AS_TABLE));
    m_resultMenu->addAction(action(ID_EXPORT_RESULT));
    m_resultMenu->addAction(action(ID_TREND));
    // Without a journal no value has a history: the command stays out of sight.
    action(ID_TREND)->setVisible(m_journal->isOpen());

    for (QMenu* m : {m_treeMenu, m_resultMenu}) {
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            usePopupTexts(m, true);
            UpdateCommands();
        });
        connect(m, &QMenu::aboutToHide, this, [this, m] { usePopupTexts(m, false); });
    }
    m_pTreeView->setActionsMenu(m_treeMenu);
    m_pResultView->setActionsMenu(m_resultMenu);
}

void CPMainFrm::usePopupTexts(QMenu* menu, bool popup)
{
    // The actions are shared with the main menu, whose texts differ a little.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (const CommandDef* c = commandDef(a->data().toInt()))
            a->setText(QString::fromStdString(commandText(*c, popup)));
    }
}

void CPMainFrm::createToolBar()
{
    m_wndToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_wndToolBar->setObjectName(QStringLiteral("toolbar"));
    m_wndToolBar->setIconSize(QSize(17, 17));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->addAction(action(ID_CHOOSE_DATABASE));
    m_wndToolBar->addSeparator();
    m_wndToolBar->addAction(action(ID_RESULT_FIND));
    m_wndToolBar->addAction(action(ID_RESULT_COPY));
    m_wndToolBar->addSeparator();
    m_wndToolBar->addAction(action(ID_REFRESH));
    m_wndToolBar->addAction(action(ID_TASK_SQL));
    m_wndToolBar->addAction(action(ID_TASK_DESCRIPTION));
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    QAction* toggle = action(ID_VIEW_TOOLBAR);
    toggle->setChecked(true);
    connect(toggle, &QAction::triggered, m_wndToolBar, &QWidget::setVisible);
    connect(m_wndToolBar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

void CPMainFrm::createStatusBar()
{
    auto* bar = new QStatusBar(this);
    setStatusBar(bar);
    bar->showMessage(kIdleText);
    m_pTreeView->setMessageBar(bar);
    m_lockIndicators = new ui::LockIndicators(bar);

    QAction* toggle = action(ID_VIEW_STATUS_BAR);
    toggle->setChecked(true);
    connect(toggle, &QAction::triggered, bar, &QWidget::setVisible);

    // When the mouse leaves a prompt, the idle text comes back.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
        if (text.isEmpty())
            bar->showMessage(kIdleText);
    });
}

void CPMainFrm::OnInitialUpdate(CPDoc& doc)
{
    connect(&doc, &CPDoc::titleChanged, this,
            [this](const QString& title) { setWindowTitle(title + QStringLiteral(" - Pellix")); });
    m_pTreeView->OnInitialUpdate(doc);
    m_pResultView->OnInitialUpdate();
    restoreLayout();

    // The enable rules follow every change of the state they read.
    connect(m_pTreeView, &QTreeWidget::itemSelectionChanged, this, &CPMainFrm::UpdateCommands);
    connect(m_pTreeView, &ui::CPTreeVw::filterApplied, this, &CPMainFrm::UpdateCommands);
    connect(m_pResultView, &ui::CPEditVw::textChanged, this, &CPMainFrm::UpdateCommands);
    connect(m_pResultView, &ui::CPEditVw::selectionChanged, this, &CPMainFrm::UpdateCommands);
    connect(m_pResultView, &ui::CPEditVw::cursorPositionChanged, this, &CPMainFrm::UpdateCommands);
    connect(m_pTreeView, &ui::CPTreeVw::runStateChanged, this, &CPMainFrm::UpdateCommands);
    // The previous result looks stale from the start of a run until its end.
    connect(m_pTreeView, &ui::CPTreeVw::runStateChanged, m_pResultView, &ui::CPEditVw::setStale);
    // The filter box takes no typing during a run either; it looks it.
    connect(m_pTreeView, &ui::CPTreeVw::runStateChanged, m_treeFilter,
            [this](bool running) { m_treeFilter->setEnabled(!running); });
    // A count belongs to its result: a new text takes it away, a finished
    // run shows the new one.
    connect(m_pResultView, &ui::CPEditVw::textChanged, this, [this] {
        if (!m_errorCountText.isEmpty() && statusBar()->currentMessage() == m_errorCountText)
            statusBar()->showMessage(kIdleText);
        m_errorCountText.clear();
    });
    connect(m_pTreeView, &ui::CPTreeVw::runStateChanged, this, [this](bool running) {
        if (!running)
            showErrorCount();
    });
    UpdateCommands();
    m_pTreeView->setFocus();
}

void CPMainFrm::restoreLayout()
{
    m_windowMemory = std::make_unique<WindowMemory>(*this, *m_wndSplitter);
    if (!m_windowMemory->restore()) {
        // First start: the tree as wide as its labels, within reason.
        const int tree = std::max(kDesignTreeWidth, std::min(m_pTreeView->labelsWidth(), width() * 2 / 5));
        m_wndSplitter->setSizes({tree, std::max(1, width() - tree)});
    }
    action(ID_VIEW_TOOLBAR)->setChecked(!m_wndToolBar->isHidden());
    action(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
}

void CPMainFrm::setReporter(Reporter* reporter)
{
    m_reporter = reporter ? reporter : &ui::messageBoxReporter();
    m_pTreeView->setReporter(reporter);
    m_pResultView->setReporter(reporter);
}

QString CPMainFrm::messageText() const
{
    const QString text = statusBar()->currentMessage();
    return text.isEmpty() ? kIdleText : text;
}

bool CPMainFrm::IsTaskSelected() { return m_pTreeView->IsTaskSelected(); }
bool CPMainFrm::IsAllSelected() { return m_pResultView->IsAllSelected(); }
bool CPMainFrm::HasSelection() { return m_pResultView->HasSelection(); }
bool CPMainFrm::IsTextEmpty() { return m_pResultView->IsTextEmpty(); }
bool CPMainFrm::IsTaskRunning() { return m_pTreeView->isRunning(); }
bool CPMainFrm::HasTables() { return m_resultTables->hasTables(); }
bool CPMainFrm::HasTrendCell() { return m_resultTables->hasTrendCell(); }
bool CPMainFrm::HasErrorLine() { return m_pResultView->HasErrorLine(); }

void CPMainFrm::showErrorCount()
{
    const QString count = QString::fromStdString(ErrorCountText(m_pResultView->errorLines().size()));
    // Said where the status bar is idle, so no message of the run is lost.
    if (count.isEmpty() || messageText() != kIdleText)
        return;
    m_errorCountText = count;
    statusBar()->showMessage(count);
}

void CPMainFrm::UpdateCommands()
{
    // Commands without a rule of their own are enabled except during a run;
    // the rules say so for every id, so all actions follow them.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(IsCommandEnabled(it.key(), *this));
}

bool CPMainFrm::ExecuteCommand(int id)
{
    // Asked again at the moment of the command: a key or a stale button of a
    // disabled command does nothing (none does during a run).
    if (!IsCommandEnabled(id, *this))
        return false;
    switch (id) {
    case ID_CHOOSE_DATABASE:
        OnChooseDatabase();
        break;
    case ID_REFRESH:
        OnRefresh();
        break;
    case ID_RUN_FLEET:
        m_pTreeView->RunOnSeveralDatabases();
        break;
    case ID_TASK_SQL:
        OnTaskSql();
        break;
    case ID_TASK_DESCRIPTION:
        OnTaskDescription();
        break;
    case ID_RESULT_FIND:
        OnFind();
        break;
    case ID_RESULT_FIND_NEXT:
        OnFindNext();
        break;
    case ID_RESULT_SELECT_ALL:
        OnSelectAll();
        break;
    case ID_RESULT_COPY:
        OnCopy();
        break;
    case ID_HELP_CONTENT:
        OnHelpContent();
        break;
    case ID_SWITCH_PANE:
        OnSwitchPane();
        break;
    case ID_FILE_SAVE_AS:
        OnSaveResultAs();
        break;
    case ID_VIEW_HISTORY:
        OnHistory();
        break;
    case ID_OPEN_CATALOGUE_FOLDER:
        OnOpenCatalogueFolder();
        break;
    case ID_EXPORT_RESULT:
        OnExportResult();
        break;
    case ID_COPY_AS_TABLE:
        OnCopyAsTable();
        break;
    case ID_TREND:
        OnTrend();
        break;
    case ID_NEXT_ERROR:
        OnNextError();
        break;
    case ID_PREV_ERROR:
        OnPrevError();
        break;
    case ID_FILTER_TREE:
        OnFilterTree();
        break;
    default:
        return false;
    }
    UpdateCommands();
    return true;
}

void CPMainFrm::OnChooseDatabase() { m_pTreeView->ChooseDatabase(); }
void CPMainFrm::OnRefresh() { m_pTreeView->RunSelectedTask(); }
void CPMainFrm::OnTaskSql() { m_pTreeView->ShowTaskSql(); }
void CPMainFrm::OnTaskDescription() { m_pTreeView->ShowTaskDescription(); }

void CPMainFrm::OnFind()
{
    m_pResultView->ShowFindDialog();
    m_pResultView->setFocus();
}

void CPMainFrm::OnFindNext()
{
    m_pResultView->FindNext();
    m_pResultView->setFocus();
}

// As Find next, the focus goes to the result pane, where the line is selected.
void CPMainFrm::OnNextError()
{
    m_pResultView->SelectErrorLine(true);
    m_pResultView->setFocus();
}

void CPMainFrm::OnPrevError()
{
    m_pResultView->SelectErrorLine(false);
    m_pResultView->setFocus();
}

void CPMainFrm::OnFilterTree()
{
    m_treeFilter->setFocus(Qt::ShortcutFocusReason);
    m_treeFilter->selectAll();
}

void CPMainFrm::OnSelectAll() { m_pResultView->SelectAll(); }
void CPMainFrm::OnCopy() { m_pResultView->CopySelection(); }

void CPMainFrm::OnHelpContent()
{
    // Relative, like Pellix.ini: the guide of the current directory.
    const QFileInfo page(QStringLiteral("Pellix.html"));
    const bool opened = page.isFile() && m_urlOpener(QUrl::fromLocalFile(page.absoluteFilePath()));
    if (!opened)
        m_reporter->showMessage(static_cast<QWidget*>(this), kCaptionError, kMsgNoHelpViewer);
}

void CPMainFrm::OnOpenCatalogueFolder()
{
    const QString folder = m_folderChooser(this);
    if (folder.isEmpty())
        return;
    if (!QFileInfo(QDir(folder), QString::fromLatin1(kCatalogueFile)).isFile()) {
        m_reporter->showMessage(static_cast<QWidget*>(this), kCaptionError,
                                "There is no task catalogue " + std::string(kCatalogueFile) + " in " +
                                    folder.toStdString());
        return;
    }
    // The catalogue is read once per process, from the current folder: a new
    // process started there takes this window's place, and its layout, which
    // is saved first since it reads it at once.
    if (m_windowMemory)
        m_windowMemory->save();
    if (!m_relauncher(folder)) {
        m_reporter->showMessage(static_cast<QWidget*>(this), kCaptionError,
                                "Pellix cannot be started in " + folder.toStdString());
        return;
    }
    close();
}

void CPMainFrm::OnSwitchPane()
{
    QWidget* focused = focusWidget();
    const bool inTree = focused && (focused == m_pTreeView || m_pTreeView->isAncestorOf(focused));
    const bool inResult = focused && (focused == m_pResultView || m_pResultView->isAncestorOf(focused));
    const FocusPane from = inTree ? FocusPane::Tree : inResult ? FocusPane::Result : FocusPane::Other;
    if (SwitchPaneTarget(from) == FocusPane::Result)
        m_pResultView->setFocus(Qt::TabFocusReason);
    else
        m_pTreeView->setFocus(Qt::TabFocusReason);
}

void CPMainFrm::OnSaveResultAs()
{
    const QString name = m_saveFileChooser(this);
    if (name.isEmpty())
        return;
    const std::string& result = m_pResultView->resultBytes();
    const QByteArray bytes = QByteArray::fromRawData(result.data(), qsizetype(result.size()));
    // Written aside and renamed: a failed save leaves an existing file whole.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const std::string text =
            "The result cannot be saved in " + name.toStdString() + ": " + file.errorString().toStdString();
        m_reporter->showMessage(static_cast<QWidget*>(this), kCaptionError, text);
        return;
    }
    statusBar()->showMessage(QStringLiteral("The result is saved in %1").arg(name));
}

void CPMainFrm::OnExportResult()
{
    const QString done = m_resultTables->exportResult(this, *m_reporter);
    if (!done.isEmpty())
        statusBar()->showMessage(done);
}

void CPMainFrm::OnCopyAsTable() { m_resultTables->copyAsTable(); }

void CPMainFrm::OnTrend()
{
    m_resultTables->showTrend(this, [this](qint64 id) { OpenPastRun(id); });
}

void CPMainFrm::OnHistory()
{
    if (!m_history) {
        m_history = new ui::CHistoryDlg(*m_journal, this);
        connect(m_history, &ui::CHistoryDlg::openRun, this, &CPMainFrm::OpenPastRun);
        connect(m_pTreeView, &ui::CPTreeVw::runRecorded, m_history, &ui::CHistoryDlg::refresh);
    } else {
        m_history->refresh();
    }
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void CPMainFrm::OpenPastRun(qint64 id)
{
    if (m_pTreeView->isRunning())
        return;
    const std::optional<JournalRun> run = m_journal->fetch(id);
    if (!run)
        return;
    m_pResultView->setResultBytes(run->result);
    m_resultTables->setShownRun(id);
    statusBar()->showMessage(QStringLiteral("Past result of %1: %2 on %3")
                                 .arg(QString::fromStdString(FormatLocalTime(run->startedMs)),
                                      QString::fromStdString(DecodeForDisplay(run->label)),
                                      QString::fromStdString(DecodeForDisplay(run->alias))));
    UpdateCommands();
}

bool CPMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    const int id = AcceleratorCommand(*static_cast<QKeyEvent*>(event));
    if (!id)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no widget shortcut takes it; the key press
        // that follows comes back here.
        event->accept();
        return true;
    }
    ExecuteCommand(id);
    return true;
}

} // namespace pellix
