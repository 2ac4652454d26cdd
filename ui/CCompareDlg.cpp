#include "ui/CCompareDlg.h"

#include "base/TextDecode.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

namespace pellix::ui {

namespace {

QString shown(const std::string& bytes) { return QString::fromStdString(DecodeForDisplay(bytes)); }

QString caption(const JournalRun& r)
{
    return QStringLiteral("Run %1, %2, %3 on %4")
        .arg(r.id)
        .arg(QString::fromStdString(FormatLocalTime(r.startedMs)), shown(r.label), shown(r.alias));
}

QPlainTextEdit* sideView(QWidget* parent)
{
    auto* v = new QPlainTextEdit(parent);
    v->setReadOnly(true);
    v->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return v;
}

// Fills a side and marks its changed lines and its gaps.
void fill(QPlainTextEdit* view, const std::vector<CompareRow>& rows, bool left, const QColor& changed)
{
    QStringList lines;
    for (const CompareRow& r : rows)
        lines << (left ? r.left : r.right);
    view->setPlainText(lines.join(QLatin1Char('\n')));
    QList<QTextEdit::ExtraSelection> marks;
    QTextBlock block = view->document()->firstBlock();
    for (const CompareRow& r : rows) {
        const bool present = left ? r.leftPresent : r.rightPresent;
        if (r.changed || !present) {
            QTextEdit::ExtraSelection s;
            s.format.setBackground(present ? changed : QColor(0xe0, 0xe0, 0xe0));
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            s.cursor = QTextCursor(block);
            marks << s;
        }
        block = block.next();
    }
    view->setExtraSelections(marks);
}

} // namespace

std::vector<CompareRow> CompareRows(std::string_view left, std::string_view right)
{
    std::vector<CompareRow> rows;
    for (const pellix::CompareRow& r : CompareLines(left, right)) {
        CompareRow row;
        row.leftPresent = r.kind != pellix::CompareRow::Kind::RightOnly;
        row.rightPresent = r.kind != pellix::CompareRow::Kind::LeftOnly;
        row.changed = r.kind != pellix::CompareRow::Kind::Same;
        if (row.leftPresent)
            row.left = shown(r.left);
        if (row.rightPresent)
            row.right = shown(r.right);
        rows.push_back(std::move(row));
    }
    return rows;
}

CCompareDlg::CCompareDlg(const JournalRun& left, const JournalRun& right, QWidget* parent)
    : CCompareDlg(CompareSide{caption(left), left.result}, CompareSide{caption(right), right.result}, parent)
{
}

CCompareDlg::CCompareDlg(const CompareSide& left, const CompareSide& right, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Compare"));
    resize(1000, 560);
    m_left = sideView(this);
    m_right = sideView(this);
    m_left->setObjectName(QStringLiteral("left"));
    m_right->setObjectName(QStringLiteral("right"));
    const std::vector<CompareRow> rows = CompareRows(left.text, right.text);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].changed && (i == 0 || !rows[i - 1].changed))
            m_changeStarts.push_back(int(i));
    fill(m_left, rows, true, QColor(0xff, 0xd7, 0xd7));
    fill(m_right, rows, false, QColor(0xd4, 0xf5, 0xd4));

    // The two sides scroll together.
    for (auto [a, b] : {std::pair{m_left, m_right}, std::pair{m_right, m_left}}) {
        connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(), &QScrollBar::setValue);
        connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, b->horizontalScrollBar(), &QScrollBar::setValue);
    }

    auto* sides = new QHBoxLayout;
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(new QLabel(left.caption, this));
    leftColumn->addWidget(m_left);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(new QLabel(right.caption, this));
    rightColumn->addWidget(m_right);
    sides->addLayout(leftColumn);
    sides->addLayout(rightColumn);

    m_summary = new QLabel(m_changeStarts.empty()       ? QStringLiteral("The results are the same")
                           : m_changeStarts.size() == 1 ? QStringLiteral("1 change")
                                                        : QStringLiteral("%1 changes").arg(m_changeStarts.size()),
                           this);
    auto* previous = new QPushButton(QStringLiteral("&Previous change (Shift+F8)"), this);
    auto* next = new QPushButton(QStringLiteral("&Next change (F8)"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    previous->setEnabled(!m_changeStarts.empty());
    next->setEnabled(!m_changeStarts.empty());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary);
    buttons->addStretch();
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides, 1);
    layout->addLayout(buttons);

    connect(next, &QPushButton::clicked, this, &CCompareDlg::nextChange);
    connect(previous, &QPushButton::clicked, this, &CCompareDlg::previousChange);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // F8 and Shift+F8 belong to no command of the main window.
    auto* nextKey = new QShortcut(QKeySequence(Qt::Key_F8), this);
    auto* previousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(nextKey, &QShortcut::activated, this, &CCompareDlg::nextChange);
    connect(previousKey, &QShortcut::activated, this, &CCompareDlg::previousChange);
    if (!m_changeStarts.empty())
        goToRow(m_changeStarts.front());
}

int CCompareDlg::currentRow() const { return m_left->textCursor().blockNumber(); }

void CCompareDlg::goToRow(int row)
{
    for (QPlainTextEdit* v : {m_left, m_right}) {
        QTextCursor c(v->document()->findBlockByNumber(row));
        v->setTextCursor(c);
        v->centerCursor();
    }
}

void CCompareDlg::nextChange()
{
    const int row = currentRow();
    for (int start : m_changeStarts)
        if (start > row) {
            goToRow(start);
            return;
        }
}

void CCompareDlg::previousChange()
{
    const int row = currentRow();
    for (auto it = m_changeStarts.rbegin(); it != m_changeStarts.rend(); ++it)
        if (*it < row) {
            goToRow(*it);
            return;
        }
}

} // namespace pellix::ui
