// The History window: the journal's runs, newest first, filtered by task,
// alias and text (full-text search over the results); opens one run in the
// result pane or compares two. Rows are fetched a page at a time, so a long
// journal opens at once.
#pragma once

#include "journal/Journal.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace pellix::ui {

class HistoryModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 200;
    enum Column { Time, Alias, User, Task, Outcome, Duration, ColumnCount };

    explicit HistoryModel(Journal& journal, QObject* parent = nullptr);
    void setFilter(const JournalFilter& filter);
    void reload();
    const JournalRun& run(int row) const { return m_rows[std::size_t(row)]; }
    int total() const { return m_total; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    Journal& m_journal;
    JournalFilter m_filter;
    std::vector<JournalRun> m_rows;
    int m_total = 0;
};

class CHistoryDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CHistoryDlg(Journal& journal, QWidget* parent = nullptr);

    // A run was added: the list shows it.
    void refresh();
    // The ids of the selected runs, in list order.
    QList<qint64> selectedIds() const;

    QLineEdit* taskEdit() const { return m_task; }
    QLineEdit* aliasEdit() const { return m_alias; }
    QLineEdit* textEdit() const { return m_text; }
    QTableView* view() const { return m_view; }
    HistoryModel* model() const { return m_model; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* compareButton() const { return m_compare; }
    QSpinBox* daysBox() const { return m_days; }
    QSpinBox* megabytesBox() const { return m_megabytes; }
    QPushButton* applyButton() const { return m_apply; }
    // Applies the typed filter now instead of after the typing pause.
    void applyFilter();

signals:
    void openRun(qint64 id);

private:
    void updateButtons();
    void openSelected();
    void compareSelected();
    void applyRetention();

    Journal& m_journal;
    HistoryModel* m_model;
    QTableView* m_view;
    QLineEdit* m_task;
    QLineEdit* m_alias;
    QLineEdit* m_text;
    QLabel* m_count;
    QPushButton* m_open;
    QPushButton* m_compare;
    QSpinBox* m_days;
    QSpinBox* m_megabytes;
    QPushButton* m_apply;
    QTimer* m_filterTimer;
};

} // namespace pellix::ui
