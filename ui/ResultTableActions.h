// The commands on the tables of the shown result: Export result, Copy as
// table and Trend. The tables are read once per result, as it arrives: a
// small result at once, a large one away from the window's thread (until
// then Copy as table waits), and kept until the pane's text changes.
#pragma once

#include "journal/Journal.h"
#include "results/ResultTables.h"
#include "results/TableExport.h"
#include "results/Trend.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace pellix {

class Reporter;

namespace ui {

class CPEditVw;
class CTrendDlg;

// What Export result asks: the file ("" for a cancel) and the format of the
// filter the user picked.
struct ExportChoice {
    QString path;
    results::ExportFormat format = results::ExportFormat::Csv;
};
using ExportChooser = std::function<ExportChoice(QWidget* owner)>;

// The file dialog of Export result.
ExportChoice ChooseExportFile(QWidget* owner);

class ResultTableActions : public QObject {
    Q_OBJECT
public:
    // At most this many runs (the newest) are read for a trend, so that a
    // long journal never holds the window up.
    static constexpr std::size_t kTrendRuns = 500;
    // Results up to this size are read at once; larger ones in the background.
    static constexpr std::size_t kReadAtOnce = 1 << 20;

    ResultTableActions(CPEditVw& pane, Journal& journal, QObject* parent = nullptr);

    // The tables of the shown result (waiting for the background reading
    // when it is still going on).
    const std::vector<results::ResultTable>& tables();
    // Whether the shown result holds a table; false while that is still
    // being worked out (tablesRead() follows).
    bool hasTables() const { return isRead() && !m_tables.empty(); }
    bool isRead() const;

    // The journal's run whose result the pane shows (0: none, or not
    // recorded): a value has a history only then.
    void setShownRun(qint64 id);
    qint64 shownRun() const { return m_shownRun; }

    // The place of the last right-click (a text position): a numeric cell
    // there, of a run of the journal, can be drawn as a trend.
    void setMenuPosition(long pos);
    bool hasTrendCell() const { return m_trendKey.has_value(); }
    const std::optional<results::TrendKey>& trendKey() const { return m_trendKey; }

    // Asks for a file and writes the result there in the chosen form,
    // replacing the file whole or not at all. Returns the status text, ""
    // when cancelled or failed (a failure is reported).
    QString exportResult(QWidget* owner, Reporter& reporter);
    void setExportChooser(ExportChooser chooser) { m_chooser = std::move(chooser); }

    // The tables, tab-separated, on the clipboard.
    void copyAsTable();

    // Opens the trend window of the cell last right-clicked; a click on one
    // of its points calls `openRun`. Null when there is no such cell.
    CTrendDlg* showTrend(QWidget* owner, std::function<void(qint64)> openRun);

    // What a file of the given form holds for the shown result.
    std::string exportBytes(results::ExportFormat format);

signals:
    // The tables of a large result are read: the enable rules may change.
    void tablesRead();

private:
    void startReading();
    void readingDone();

    CPEditVw& m_pane;
    Journal& m_journal;
    ExportChooser m_chooser;
    // The result the tables were read from, and the one being read (their
    // bytes are shared with the pane).
    std::shared_ptr<const std::string> m_readFrom;
    std::shared_ptr<const std::string> m_reading;
    QFutureWatcher<std::vector<results::ResultTable>> m_watcher;
    std::vector<results::ResultTable> m_tables;
    qint64 m_shownRun = 0;
    std::optional<results::TrendKey> m_trendKey;
};

} // namespace ui
} // namespace pellix
