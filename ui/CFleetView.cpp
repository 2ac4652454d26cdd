#include "ui/CFleetView.h"

#include "base/TextDecode.h"
#include "ui/CCompareDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pellix::ui {

namespace {

enum Column { kAlias, kState, kElapsed };

QString elapsedText(std::chrono::milliseconds ms)
{
    return QString::number(double(ms.count()) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

} // namespace

CFleetView::CFleetView(QWidget* parent)
    : QWidget(parent, Qt::Window), m_list(new QTreeWidget(this)), m_text(new QPlainTextEdit(this)),
      m_showAll(new QPushButton(QStringLiteral("Show &all"), this)),
      m_compare(new QPushButton(QStringLiteral("&Compare"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 600);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Database"), QStringLiteral("State"), QStringLiteral("Elapsed")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_compare->setEnabled(false);
    m_list->header()->setStretchLastSection(false);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showAll);
    buttons->addWidget(m_compare);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    m_timer->setInterval(kPollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &CFleetView::tick);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        m_showingAll = false;
        showSelected();
    });
    connect(m_showAll, &QPushButton::clicked, this, [this] {
        m_showingAll = true;
        showSelected();
    });
    connect(m_cancel, &QPushButton::clicked, this, &CFleetView::cancel);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_compare->setEnabled(m_list->selectedItems().size() == 2); });
    connect(m_compare, &QPushButton::clicked, this, &CFleetView::compareSelected);
}

CFleetView::~CFleetView()
{
    // The fleet ends without calling back: the hook's receivers may be gone.
    m_fleet.reset();
}

void CFleetView::start(std::unique_ptr<FleetRun> fleet, const QString& taskLabel)
{
    m_fleet = std::move(fleet);
    setWindowTitle(taskLabel + QStringLiteral(" - on several databases - Pellix"));
    m_list->clear();
    for (const FleetResult& r : m_fleet->results())
        new QTreeWidgetItem(m_list, {QString::fromStdString(r.alias), QString(), QString()});
    m_fleet->setFinishedCallback([this](std::size_t i, const FleetResult& r) {
        if (m_hook)
            m_hook(i, r);
        emit aliasFinished(int(i), QString::fromStdString(r.alias), QString::fromLatin1(FleetStateName(r.state)),
                           QString::fromStdString(r.text));
    });
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_guard = std::make_unique<TerminationGuard>();
    m_timer->start();
    tick();
}

bool CFleetView::isRunning() const { return m_fleet && !m_fleet->finished() && !m_fleet->cancelled(); }

void CFleetView::tick()
{
    if (!m_fleet)
        return;
    // A terminating signal: every run ends and its folder goes before the
    // process does.
    if (TerminationGuard::caught() != 0 && isRunning())
        m_fleet->cancel();
    const bool more = m_fleet->poll();
    refreshRows();
    if (!more) {
        m_timer->stop();
        m_cancel->setEnabled(false);
        emit finished();
        // The last run to end hands the signal on: the window dies of it.
        if (m_guard) {
            std::unique_ptr<TerminationGuard> guard = std::move(m_guard);
            guard->endIfCaught();
        }
    }
}

void CFleetView::cancel()
{
    if (!isRunning())
        return;
    m_fleet->cancel();
    tick();
}

void CFleetView::refreshRows()
{
    const std::vector<FleetResult>& results = m_fleet->results();
    for (int i = 0; i < m_list->topLevelItemCount() && std::size_t(i) < results.size(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        item->setText(kState, QString::fromLatin1(FleetStateName(results[std::size_t(i)].state)));
        item->setText(kElapsed, results[std::size_t(i)].state == FleetState::Waiting
                                    ? QString()
                                    : elapsedText(results[std::size_t(i)].elapsed));
    }
    showSelected();
}

void CFleetView::showSelected()
{
    if (!m_fleet)
        return;
    const std::vector<FleetResult>& results = m_fleet->results();
    // What is shown changes only when a run ends or the choice changes.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    QString key = m_showingAll ? QStringLiteral("all") : QStringLiteral("row %1:").arg(row);
    for (std::size_t i = 0; i < results.size(); ++i)
        if (m_showingAll || int(i) == row)
            key += QLatin1Char(' ') + QString::number(int(results[i].state));
    // Only a change is shown: the selection and scroll position of the
    // reader stay while other runs go on.
    if (key == m_shownKey)
        return;
    QString text;
    if (m_showingAll)
        text = QString::fromStdString(FleetSectionsText(results));
    else if (row >= 0 && std::size_t(row) < results.size())
        text = QString::fromStdString(results[std::size_t(row)].text);
    m_shownKey = key;
    m_text->setPlainText(text);
}

QWidget* CFleetView::compareSelected()
{
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    if (!m_fleet || items.size() != 2)
        return nullptr;
    int rows[2] = {m_list->indexOfTopLevelItem(items[0]), m_list->indexOfTopLevelItem(items[1])};
    if (rows[0] > rows[1])
        std::swap(rows[0], rows[1]);
    const std::vector<FleetResult>& results = m_fleet->results();
    const FleetResult& a = results[std::size_t(rows[0])];
    const FleetResult& b = results[std::size_t(rows[1])];

    // The journal's Compare view: the same alignment, marks and change keys.
    auto* dlg = new CCompareDlg(CompareSide{QString::fromStdString(DecodeForDisplay(a.alias)), a.text},
                                CompareSide{QString::fromStdString(DecodeForDisplay(b.alias)), b.text}, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(
        QStringLiteral("Compare %1 and %2").arg(QString::fromStdString(a.alias), QString::fromStdString(b.alias)));
    dlg->show();
    return dlg;
}

void CFleetView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CFleetView::closeEvent(QCloseEvent* event)
{
    cancel();
    QWidget::closeEvent(event);
}

} // namespace pellix::ui
