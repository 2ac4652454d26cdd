#include "ui/CHistoryDlg.h"

#include "base/TextDecode.h"
#include "ui/CCompareDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace pellix::ui {

namespace {

QString shown(const std::string& bytes) { return QString::fromStdString(DecodeForDisplay(bytes)); }

// Typing in a filter searches again after this pause, not at every key.
constexpr int kFilterPauseMs = 250;

} // namespace

HistoryModel::HistoryModel(Journal& journal, QObject* parent) : QAbstractTableModel(parent), m_journal(journal)
{
    reload();
}

void HistoryModel::setFilter(const JournalFilter& filter)
{
    m_filter = filter;
    reload();
}

void HistoryModel::reload()
{
    beginResetModel();
    m_total = m_journal.count(m_filter);
    m_rows = m_journal.list(m_filter, kPage, 0);
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int HistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

bool HistoryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && int(m_rows.size()) < m_total;
}

void HistoryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    std::vector<JournalRun> more = m_journal.list(m_filter, kPage, int(m_rows.size()));
    if (more.empty()) {
        m_total = int(m_rows.size());
        return;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size()) - 1);
    for (JournalRun& r : more)
        m_rows.push_back(std::move(r));
    endInsertRows();
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const JournalRun& r = m_rows[std::size_t(index.row())];
    if (role == Qt::UserRole)
        return qint64(r.id);
    if (role == Qt::TextAlignmentRole && index.column() == Duration)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Time:
        return QString::fromStdString(FormatLocalTime(r.startedMs));
    case Alias:
        return shown(r.alias);
    case User:
        return shown(r.user);
    case Task:
        return shown(r.category) + QStringLiteral(" / ") + shown(r.label);
    case Outcome:
        return QString::fromLatin1(OutcomeName(r.outcome));
    case Duration:
        return QStringLiteral("%1 ms").arg(r.durationMs);
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const kTitles[] = {"Time", "Alias", "User", "Task", "Outcome", "Duration"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kTitles[section]) : QVariant();
}

CHistoryDlg::CHistoryDlg(Journal& journal, QWidget* parent)
    : QDialog(parent), m_journal(journal), m_model(new HistoryModel(journal, this))
{
    setWindowTitle(QStringLiteral("History"));
    resize(820, 480);

    m_task = new QLineEdit(this);
    m_alias = new QLineEdit(this);
    m_text = new QLineEdit(this);
    m_task->setPlaceholderText(QStringLiteral("part of the task or category"));
    m_alias->setPlaceholderText(QStringLiteral("part of the alias"));
    m_text->setPlaceholderText(QStringLiteral("words in the result"));
    auto* filters = new QFormLayout;
    filters->addRow(QStringLiteral("&Task:"), m_task);
    filters->addRow(QStringLiteral("&Alias:"), m_alias);
    filters->addRow(QStringLiteral("T&ext:"), m_text);

    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->horizontalHeader()->setSectionResizeMode(HistoryModel::Task, QHeaderView::Stretch);
    m_view->setColumnWidth(HistoryModel::Time, 150);

    m_count = new QLabel(this);
    m_open = new QPushButton(QStringLiteral("&Open"), this);
    m_compare = new QPushButton(QStringLiteral("&Compare"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    m_open->setDefault(true);

    m_days = new QSpinBox(this);
    m_days->setRange(0, 36500);
    m_days->setSpecialValueText(QStringLiteral("no limit"));
    m_days->setSuffix(QStringLiteral(" days"));
    m_megabytes = new QSpinBox(this);
    m_megabytes->setRange(0, 1000000);
    m_megabytes->setSpecialValueText(QStringLiteral("no limit"));
    m_megabytes->setSuffix(QStringLiteral(" MB"));
    const JournalRetention retention = m_journal.retention();
    m_days->setValue(retention.days);
    m_megabytes->setValue(retention.megabytes);
    m_apply = new QPushButton(QStringLiteral("Apply"), this);

    auto* keep = new QHBoxLayout;
    keep->addWidget(new QLabel(QStringLiteral("Keep the last"), this));
    keep->addWidget(m_days);
    keep->addWidget(new QLabel(QStringLiteral("and at most"), this));
    keep->addWidget(m_megabytes);
    keep->addWidget(m_apply);
    keep->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count);
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(m_compare);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_view, 1);
    layout->addLayout(keep);
    layout->addLayout(buttons);

    m_filterTimer = new QTimer(this);
    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(kFilterPauseMs);
    connect(m_filterTimer, &QTimer::timeout, this, &CHistoryDlg::applyFilter);
    for (QLineEdit* e : {m_task, m_alias, m_text})
        connect(e, &QLineEdit::textChanged, m_filterTimer, qOverload<>(&QTimer::start));

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CHistoryDlg::updateButtons);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CHistoryDlg::updateButtons);
    connect(m_view, &QTableView::activated, this, &CHistoryDlg::openSelected);
    connect(m_open, &QPushButton::clicked, this, &CHistoryDlg::openSelected);
    connect(m_compare, &QPushButton::clicked, this, &CHistoryDlg::compareSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_apply, &QPushButton::clicked, this, &CHistoryDlg::applyRetention);
    updateButtons();
}

void CHistoryDlg::applyFilter()
{
    m_filterTimer->stop();
    m_model->setFilter({m_task->text().toStdString(), m_alias->text().toStdString(), m_text->text().toStdString()});
}

void CHistoryDlg::refresh() { m_model->reload(); }

QList<qint64> CHistoryDlg::selectedIds() const
{
    QList<qint64> ids;
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        ids << m_model->data(i, Qt::UserRole).toLongLong();
    return ids;
}

void CHistoryDlg::updateButtons()
{
    const qsizetype n = m_view->selectionModel()->selectedRows().size();
    m_open->setEnabled(n == 1);
    m_compare->setEnabled(n == 2);
    m_count->setText(m_model->total() == 1 ? QStringLiteral("1 run") : QStringLiteral("%1 runs").arg(m_model->total()));
}

void CHistoryDlg::openSelected()
{
    const QList<qint64> ids = selectedIds();
    if (ids.size() == 1)
        emit openRun(ids.first());
}

void CHistoryDlg::compareSelected()
{
    const QList<qint64> ids = selectedIds();
    if (ids.size() != 2)
        return;
    // The older run on the left, as a diff reads.
    const std::optional<JournalRun> older = m_journal.fetch(ids[1]);
    const std::optional<JournalRun> newer = m_journal.fetch(ids[0]);
    if (!older || !newer)
        return;
    auto* dlg = new CCompareDlg(*older, *newer, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

void CHistoryDlg::applyRetention()
{
    const JournalRetention r{m_days->value(), m_megabytes->value()};
    m_journal.setRetention(r);
    m_journal.prune(r, NowUnixMs());
    refresh();
}

} // namespace pellix::ui
