#include "ui/ResultTableActions.h"

#include "base/Reporter.h"
#include "base/TextDecode.h"
#include "journal/TaskRuns.h"
#include "ui/CPEditVw.h"
#include "ui/dialogs/CTrendDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QProgressDialog>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace pellix::ui {

namespace {

const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON files (*.json)");
const QString kTextFilter = QStringLiteral("Text as shown (*.txt)");

QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Read from the text as shown (UTF-8, LF line ends), so its lines and
// columns are the pane's and the exports are valid UTF-8.
std::vector<results::ResultTable> tablesOf(const ResultText& text)
{
    return results::ResultTablesOf(text.displayText(0, text.length()));
}

} // namespace

ExportChoice ChooseExportFile(QWidget* owner)
{
    auto formatOf = [](const QString& filter) {
        return filter == kJsonFilter   ? results::ExportFormat::Json
               : filter == kTextFilter ? results::ExportFormat::Text
                                       : results::ExportFormat::Csv;
    };
    QFileDialog dialog(owner, QStringLiteral("Export result"), QString(),
                       kCsvFilter + ";;" + kJsonFilter + ";;" + kTextFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QStringLiteral("result.csv"));
    // The dialog adds the filter's extension itself, so that its question
    // about replacing a file is asked of the file really written.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, formatOf](const QString& filter) {
        dialog.setDefaultSuffix(QString::fromLatin1(results::ExportExtension(formatOf(filter)) + 1));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().front(), formatOf(dialog.selectedNameFilter())};
}

ResultTableActions::ResultTableActions(CPEditVw& pane, Journal& journal, QObject* parent)
    : QObject(parent), m_pane(pane), m_journal(journal), m_chooser(ChooseExportFile)
{
    // Whatever replaces the text ends what was known of the old one.
    connect(&m_pane, &CPEditVw::textChanged, this, &ResultTableActions::startReading);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ResultTableActions::readingDone);
    startReading();
}

void ResultTableActions::startReading()
{
    m_shownRun = 0;
    m_trendKey.reset();
    m_tables.clear();
    m_readFrom.reset();
    m_reading.reset();
    const std::shared_ptr<const ResultText> text = m_pane.sharedResultText();
    if (text->bytes().size() <= kReadAtOnce) {
        m_tables = tablesOf(*text);
        m_readFrom = text->sharedBytes();
        return;
    }
    // The text is immutable and shared: the reading holds it even when the
    // pane has moved on, and its answer is then dropped.
    m_reading = text->sharedBytes();
    m_watcher.setFuture(QtConcurrent::run([text] { return tablesOf(*text); }));
}

void ResultTableActions::readingDone()
{
    if (!m_reading || m_reading != m_pane.resultText().sharedBytes())
        return;
    m_tables = m_watcher.future().result();
    m_readFrom = std::move(m_reading);
    m_reading.reset();
    emit tablesRead();
}

bool ResultTableActions::isRead() const { return m_readFrom && m_readFrom == m_pane.resultText().sharedBytes(); }

const std::vector<results::ResultTable>& ResultTableActions::tables()
{
    if (isRead())
        return m_tables;
    if (m_reading && m_reading == m_pane.resultText().sharedBytes()) {
        m_watcher.waitForFinished();
        readingDone();
    }
    if (!isRead()) {
        m_tables = tablesOf(m_pane.resultText());
        m_readFrom = m_pane.resultText().sharedBytes();
    }
    return m_tables;
}

void ResultTableActions::setShownRun(qint64 id)
{
    m_shownRun = id;
    m_trendKey.reset();
}

void ResultTableActions::setMenuPosition(long pos)
{
    m_trendKey.reset();
    if (m_shownRun <= 0 || !m_journal.isOpen() || pos < 0 || pos > m_pane.characterCount())
        return;
    const ResultText& text = m_pane.resultText();
    const long line = text.lineOf(pos);
    // The tables count columns in the bytes of the shown (UTF-8) line.
    const QString shown = fromUtf8(text.lineDisplay(line));
    const qsizetype column = std::min<qsizetype>(pos - text.lineStart(line), shown.size());
    const std::size_t byteColumn = std::size_t(shown.left(column).toUtf8().size());
    // A large result still being read offers no trend yet.
    if (!isRead())
        return;
    const std::vector<results::ResultTable>& all = m_tables;
    if (const std::optional<results::CellRef> cell = results::CellAt(all, std::size_t(line), byteColumn))
        m_trendKey = results::TrendKeyOf(all, *cell);
}

std::string ResultTableActions::exportBytes(results::ExportFormat format)
{
    switch (format) {
    case results::ExportFormat::Csv:
        return results::TablesAsCsv(tables());
    case results::ExportFormat::Json:
        return results::TablesAsJson(tables());
    case results::ExportFormat::Text:
        break;
    }
    const ResultText& text = m_pane.resultText();
    return text.displayText(0, text.length());
}

QString ResultTableActions::exportResult(QWidget* owner, Reporter& reporter)
{
    const ExportChoice choice = m_chooser(owner);
    if (choice.path.isEmpty())
        return {};
    const results::ExportTarget target = results::ExportTargetOf(choice.path.toStdString(), choice.format);
    const QString name = QString::fromStdString(target.fileName);
    const std::string bytes = exportBytes(target.format);
    // Written aside and renamed: a failed export leaves an existing file
    // whole. A new file gets the user's usual mode (the umask decides).
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit()) {
        reporter.showMessage(static_cast<QWidget*>(owner), kCaptionError,
                             "The result cannot be exported to " + name.toStdString() + ": " +
                                 file.errorString().toStdString());
        return {};
    }
    return QStringLiteral("The result is exported to %1").arg(name);
}

void ResultTableActions::copyAsTable()
{
    if (hasTables())
        QApplication::clipboard()->setText(fromUtf8(results::TablesAsTabText(tables())));
}

CTrendDlg* ResultTableActions::showTrend(QWidget* owner, std::function<void(qint64)> openRun)
{
    const std::optional<JournalRun> found = m_trendKey ? m_journal.fetch(m_shownRun) : std::nullopt;
    if (!found)
        return nullptr;
    const results::TrendKey key = *m_trendKey;
    const JournalRun& shown = *found;

    QProgressDialog progress(QStringLiteral("Reading the earlier runs…"), QStringLiteral("Cancel"), 0, 0, owner);
    progress.setWindowModality(Qt::WindowModal);
    const std::vector<JournalRun> runs =
        SameTaskRuns(m_journal, shown, kTrendRuns, [&progress](std::size_t done, std::size_t total) {
            progress.setMaximum(int(total));
            progress.setValue(int(done));
            return !progress.wasCanceled();
        });
    std::vector<results::TrendRun> trendRuns;
    trendRuns.reserve(runs.size());
    for (const JournalRun& r : runs)
        trendRuns.push_back({r.id, r.startedMs / 1000, DecodeForDisplay(r.result)});

    QString title = QStringLiteral("Trend of %1").arg(QString::fromStdString(key.column));
    if (!key.rowKey.empty())
        title += QStringLiteral(" for %1").arg(QString::fromStdString(key.rowKey));
    title += QStringLiteral(" - %1 on %2")
                 .arg(QString::fromStdString(DecodeForDisplay(shown.label)),
                      QString::fromStdString(DecodeForDisplay(shown.alias)));
    auto* dialog = new CTrendDlg(title, results::TrendSeries(trendRuns, key), owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CTrendDlg::runRequested, dialog, [openRun](qint64 id) {
        if (openRun)
            openRun(id);
    });
    dialog->show();
    return dialog;
}

} // namespace pellix::ui
