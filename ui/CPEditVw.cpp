/*
 * Shows a read-only result as a scrolling, selectable text pane over a shared ResultText, laying
 * out and painting only the lines in view. Each vertical scroll step is a line and each horizontal
 * one is pixels. OnInitialUpdate picks the font whose line height and character width drive all
 * geometry. Keys and mouse move a caret and anchor pair through changeSelection, which signals
 * changes and repaints. The finder drives searches through selection, textLength, find and select.
 * replaceText swaps the whole text and bumps a generation counter, which a long sliced search
 * checks so it can abandon itself.
 */
#include "ui/CPEditVw.h"

#include "base/TextDecode.h"
#include "ui/CFindDlg.h"
#include "ui/MessageBoxReporter.h"
#include "ui/logic/ErrorLines.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace pellix::ui {

namespace {

// Space between the border and the text, as the text controls keep it.
constexpr int kMargin = 4;
// Lines up to this many characters are laid out whole; longer ones only
// around the visible columns, each character taken as one cell.
constexpr long kWholeLine = 4096;
// Extra columns decoded on each side of the visible ones when a long line is laid out in part, so
// short scrolls stay inside the decoded span.
constexpr long kStretchSlack = 256;
// A search through more than this many bytes runs in slices, the window
// repainting between them.
constexpr std::size_t kSliceBytes = std::size_t(4) << 20;

// The explicit length lets a view without a terminator, or with embedded NULs, convert whole.
QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Copied text is decoded when someone pastes it, not when it is copied: a
// copy of a whole 100 MB result costs nothing until then, and the bytes are
// shared with the pane rather than duplicated.
class ResultMimeData : public QMimeData {
public:
    // Holds only a reference to the shared text and the range; nothing is decoded until a paste
    // asks.
    ResultMimeData(std::shared_ptr<const ResultText> text, TextRange range) : m_text(std::move(text)), m_range(range) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == QLatin1String("text/plain"); }

protected:
    // The first request decodes the range and caches it, so later requests in either type reuse
    // the same string. A QByteArray request gets UTF-8, and any other type gets the QString.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != QLatin1String("text/plain"))
            return {};
        if (!m_decoded) {
            m_decoded = fromUtf8(m_text->displayText(m_range.start, m_range.end));
            // After decoding, the text is no longer needed; dropping the reference lets the bytes
            // go once the pane has replaced them.
            m_text.reset();
        }
        if (type.id() == QMetaType::QByteArray)
            return m_decoded->toUtf8();
        return *m_decoded;
    }

private:
    // Mutable because retrieveData is const but still caches the decoded string and releases the
    // text.
    mutable std::shared_ptr<const ResultText> m_text;
    TextRange m_range;
    mutable std::optional<QString> m_decoded;
};

// Error lines stand out in red mixed into the pane's own background, so the
// text keeps its contrast on a light grey and on a dark scheme alike.
QColor errorLineBackground(const QColor& base)
{
    // A quarter red mixed into each channel: a white base (1, 1, 1) gives (1, 0.75, 0.75), and
    // black gives (0.25, 0, 0).
    const QColor red(255, 0, 0);
    constexpr double share = 0.25;
    return QColor::fromRgbF(float(base.redF() * (1 - share) + red.redF() * share),
                            float(base.greenF() * (1 - share) + red.greenF() * share),
                            float(base.blueF() * (1 - share) + red.blueF() * share));
}

// Marks count as word characters so combining accents stay inside the word they modify.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_'); }

// 0 space, 1 word, 2 anything else.
int charClass(QChar c) { return c.isSpace() ? 0 : isWordChar(c) ? 1 : 2; }

} // namespace

// One laid-out line. column is the first line column it covers (0 when the whole line is laid
// out), and x is that column's pixel offset, column times the character width.
struct CPEditVw::LineLayout {
    QTextLayout layout;
    long column = 0;
    double x = 0;
};

// m_text starts as an empty ResultText, so every method can dereference it. The finder starts with
// the pane's own dialog runner and the message-box reporter.
CPEditVw::CPEditVw(QWidget* parent)
    : QAbstractScrollArea(parent), m_text(std::make_shared<const ResultText>()),
      m_ownFindDialog(std::make_unique<QtFindDialogRunner>(this)),
      m_finder(*this, *m_ownFindDialog, messageBoxReporter(), this)
{
    setFocusPolicy(Qt::StrongFocus);
    // Nothing can be typed into the pane, so input methods are switched off.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Uses the palette as it is now; OnInitialUpdate calls it again after changing the Base
    // colour.
    highlightErrorLines();
}

CPEditVw::~CPEditVw() = default;

void CPEditVw::setFindDialogRunner(FindDialogRunner* runner)
{
    // A null runner brings back the pane's own dialog.
    m_finder.setDialog(runner ? *runner : *m_ownFindDialog);
}

// A null reporter brings back the message-box reporter.
void CPEditVw::setReporter(Reporter* reporter) { m_finder.setReporter(reporter ? *reporter : messageBoxReporter()); }

void CPEditVw::OnInitialUpdate()
{
    // Starts from an empty result, so caret, scroll bars and error lines are reset before the
    // metrics change.
    setResultText(QString());

    // "Courier New" at a 16-pixel cell, weight 500. Debian's
    // fonts-liberation gives Liberation Mono for it through fontconfig; when
    // nothing fixed-pitch answers to the name, the system's fixed font is
    // used, never a proportional one.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    // Only a proportional match is replaced; the fallback gets the same size and weight, so the
    // cell height does not change.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(16);
        font.setWeight(QFont::Medium);
    }
    setFont(font);
    const QFontMetrics metrics(font);
    // Both are kept at least 1 because line and column arithmetic divides by them.
    m_lineHeight = std::max(1, metrics.height());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));

    // The scroll-bar colour of the classic Windows scheme is the 3-D face
    // colour, which Qt calls QPalette::Button. It is read this once.
    QPalette pal = palette();
    // Every colour group is changed, so the pane keeps this background when the window is inactive
    // or disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, pal.color(group, QPalette::Button));
    setPalette(pal);
    // The error-line colour is mixed from Base, which has just changed, so it is computed again.
    highlightErrorLines();
    // The ranges depend on the new line height and character width.
    updateScrollBars();
}

void CPEditVw::setResultBytes(std::string bytes)
{
    // Each call builds a fresh ResultText instead of changing the shared one. Copies and searches
    // that still hold the old text keep it intact.
    auto text = std::make_shared<ResultText>();
    text->assign(std::move(bytes));
    replaceText(std::move(text));
}

void CPEditVw::setResultText(const QString& text)
{
    // Already decoded: its UTF-8 form shows as itself.
    setResultBytes(text.toStdString());
}

void CPEditVw::setStale(bool stale)
{
    // Repaints only on a change. replaceText clears the flag without calling this.
    if (m_stale == stale)
        return;
    m_stale = stale;
    viewport()->update();
}

QColor CPEditVw::textColor() const
{
    // A stale result is drawn in the disabled text colour; the background stays the same.
    return m_stale ? palette().color(QPalette::Disabled, QPalette::Text) : palette().color(QPalette::Text);
}

void CPEditVw::replaceText(std::shared_ptr<const ResultText> text)
{
    // Resets everything tied to the old text: stale flag, error lines, caret, goal column, drag
    // and auto-scroll. The view returns to the top left. All three signals are emitted even if
    // nothing visibly changed.
    m_text = std::move(text);
    m_stale = false;
    m_errorLines = FindErrorLines(*m_text);
    // Any search running in slices sees the changed generation after its next slice and gives up.
    ++m_generation;
    m_anchor = m_caret = 0;
    m_goalX = -1;
    m_dragging = false;
    m_autoScroll.stop();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit textChanged();
    emit selectionChanged();
    emit cursorPositionChanged();
}

// Decodes the whole text on each call, so the cost grows with the result's size.
QString CPEditVw::shownText() const { return fromUtf8(m_text->displayText(0, m_text->length())); }

TextRange CPEditVw::selectionRange() const
{
    // The anchor may lie after the caret; the range is always ordered, start first.
    return TextRange{std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

void CPEditVw::setSelection(long anchor, long caret)
{
    const long n = m_text->length();
    // Out-of-range positions are pinned to the text: with length 10, (-3, 15) becomes (0, 10).
    changeSelection(std::clamp(anchor, 0L, n), std::clamp(caret, 0L, n));
    ensureCaretVisible();
}

QString CPEditVw::selectedText() const
{
    const TextRange r = selectionRange();
    return fromUtf8(m_text->displayText(r.start, r.end));
}

// The caret ends at the text's end, but the view is not scrolled there.
void CPEditVw::SelectAll() { changeSelection(0, m_text->length()); }

void CPEditVw::CopySelection()
{
    if (HasSelection())
        QApplication::clipboard()->setMimeData(new ResultMimeData(m_text, selectionRange()));
}

void CPEditVw::offerSelection(bool primary)
{
    QClipboard* clipboard = QApplication::clipboard();
    // Only where the system has a selection clipboard, such as X11's primary selection; elsewhere
    // it does nothing.
    if (primary && HasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(new ResultMimeData(m_text, selectionRange()), QClipboard::Selection);
}

void CPEditVw::ShowFindDialog() { m_finder.ShowFindDialog(); }

void CPEditVw::FindNext() { m_finder.FindNext(); }

void CPEditVw::SearchText() { m_finder.SearchText(); }

bool CPEditVw::IsAllSelected() const { return pellix::IsAllSelected(selectionRange(), m_text->length()); }

bool CPEditVw::HasSelection() const { return m_anchor != m_caret; }

bool CPEditVw::IsTextEmpty() const { return m_text->length() == 0; }

void CPEditVw::setLineHighlight(std::function<bool(long line)> highlighted, const QColor& background)
{
    // Replaces any earlier predicate, including the error-line one. It is called for each painted
    // line on every paint.
    m_highlighted = std::move(highlighted);
    m_highlightBackground = background;
    viewport()->update();
}

void CPEditVw::highlightErrorLines()
{
    // The lambda reads m_errorLines when it runs, so it follows later text replacements without
    // being set again.
    setLineHighlight([this](long line) { return ContainsErrorLine(m_errorLines, line); },
                     errorLineBackground(palette().color(QPalette::Base)));
}

bool CPEditVw::SelectErrorLine(bool forward)
{
    // From the caret's line; that line itself counts while nothing is
    // selected, so the first F8 in a fresh result finds an error on line 1.
    const std::optional<long> line = NextErrorLine(m_errorLines, m_text->lineOf(m_caret), forward, !HasSelection());
    // Nothing moves when no error line lies in that direction.
    if (!line)
        return false;
    // The caret goes to the line's start, so the view shows where the
    // message begins however long the line is.
    const long start = m_text->lineStart(*line);
    // The anchor is at the line's end and the caret at its start, so the selection covers the
    // line's lineLength characters.
    setSelection(start + m_text->lineLength(*line), start);
    return true;
}

// The vertical scroll value counts lines, not pixels.
long CPEditVw::firstVisibleLine() const { return verticalScrollBar()->value(); }

void CPEditVw::ensureLineVisible(long line)
{
    QScrollBar* v = verticalScrollBar();
    const int rows = std::max(1, visibleLines() - 1);
    if (line < v->value())
        v->setValue(int(std::min<long>(line, INT_MAX)));
    else if (line >= v->value() + rows)
        v->setValue(int(std::min<long>(line - rows + 1, INT_MAX)));
}

// --- search ---------------------------------------------------------------

TextRange CPEditVw::selection() { return selectionRange(); }

long CPEditVw::textLength() { return m_text->length(); }

std::optional<TextRange> CPEditVw::find(std::string_view needle, long from, long to, bool matchCase)
{
    // Cleared on each call; it stays set after an abandoned search until the next one.
    m_searchAbandoned = false;
    const QString what = fromUtf8(needle);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The search holds the text it searches: a replacement meanwhile leaves
    // it intact, and the search is then abandoned.
    const std::shared_ptr<const ResultText> text = m_text;
    // The callback gets decoded text and returns a match as QString offsets within it, so case
    // folding follows Qt's rules and not byte comparison.
    ResultSearch search(*text, std::string(needle), from, to, matchCase,
                        [&](std::string_view shown) -> std::optional<TextRange> {
                            const qsizetype at = fromUtf8(shown).indexOf(what, 0, cs);
                            if (at < 0)
                                return std::nullopt;
                            return TextRange{long(at), long(at + what.size())};
                        });
    // Up to 4 MiB of bytes between the two positions are searched in one go.
    if (text->byteOf(to) - text->byteOf(from) <= kSliceBytes)
        return search.run();

    // Long searches leave the window painting between slices; input waits,
    // so nothing starts another search or edits meanwhile.
    const quint64 generation = m_generation;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (!search.step(kSliceBytes)) {
        // Only non-input events run here, such as painting and timers.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (generation != m_generation) {
            m_searchAbandoned = true;
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    // An abandoned search returns no match, just like a failed one.
    if (m_searchAbandoned)
        return std::nullopt;
    return search.result();
}

void CPEditVw::select(TextRange range)
{
    // setSelection clamps the range and scrolls the caret into view.
    setSelection(range.start, range.end);
    viewport()->update();
}

// --- layout ---------------------------------------------------------------

QString CPEditVw::lineText(long line) const { return fromUtf8(m_text->lineDisplay(line)); }

std::unique_ptr<CPEditVw::LineLayout> CPEditVw::layoutLine(long line) const
{
    auto l = std::make_unique<LineLayout>();
    const long length = m_text->lineLength(line);
    QString text;
    // A short line is decoded and laid out whole, so proportional glyphs and tabs place exactly.
    if (length <= kWholeLine) {
        text = lineText(line);
    } else {
        const long start = m_text->lineStart(line);
        // With a 10-pixel cell, a scroll of 50000 pixels and an 800-pixel viewport, the window is
        // columns 4744 to 5336, or to the line's end if that comes sooner.
        const long first = std::max(0L, horizontalScrollBar()->value() / m_charWidth - kStretchSlack);
        const long last = std::min(length, first + viewport()->width() / m_charWidth + 2 * kStretchSlack);
        const std::size_t b0 = m_text->byteOf(start + first);
        const std::size_t b1 = m_text->byteOf(start + last);
        text = fromUtf8(DecodeForDisplay(std::string_view(m_text->bytes()).substr(b0, b1 - b0)));
        // The start column is recomputed from the byte offset where decoding began, so it names
        // the first character actually laid out.
        l->column = m_text->posOfByte(b0) - start;
        l->x = double(l->column) * m_charWidth;
    }
    l->layout.setText(text);
    l->layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Tab stops every 80 pixels.
    option.setTabStopDistance(80);
    l->layout.setTextOption(option);
    l->layout.setCacheEnabled(true);
    l->layout.beginLayout();
    QTextLine tl = l->layout.createLine();
    if (tl.isValid())
        tl.setLineWidth(1e9);
    l->layout.endLayout();
    return l;
}

// Counts only whole rows that fit, at least one.
int CPEditVw::visibleLines() const { return std::max(1, viewport()->height() / m_lineHeight); }

// The viewport x of column 0's left edge: the margin minus the horizontal scroll.
int CPEditVw::textX() const { return kMargin - horizontalScrollBar()->value(); }

void CPEditVw::updateScrollBars()
{
    const long lines = m_text->lineCount();
    const int rows = visibleLines();
    QScrollBar* v = verticalScrollBar();
    // The range stops where the last line reaches the bottom row: 100 lines in 30 rows give 0 to
    // 70.
    v->setRange(0, int(std::clamp<long>(lines - rows, 0, INT_MAX)));
    v->setPageStep(rows);
    v->setSingleStep(1);
    // The width treats every character of the longest line as one cell, plus a margin on each
    // side.
    const double width = double(m_text->longestLine()) * m_charWidth + 2 * kMargin;
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, int(std::clamp(width - viewport()->width(), 0.0, double(INT_MAX))));
    h->setPageStep(std::max(1, viewport()->width()));
    // Arrow clicks on the bar move by one character cell.
    h->setSingleStep(m_charWidth);
}

void CPEditVw::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette pal = palette();
    const long first = firstVisibleLine();
    // One row past the whole ones, so a partly visible line at the bottom is painted too.
    const long last = std::min(m_text->lineCount(), first + visibleLines() + 1);
    const TextRange sel = selectionRange();
    const long caretLine = m_text->lineOf(m_caret);
    const bool showCaret = hasFocus();
    painter.setPen(textColor());
    for (long line = first; line < last; ++line) {
        const int y = int(line - first) * m_lineHeight;
        // The highlight is filled across the viewport before the text is drawn over it.
        if (m_highlighted && m_highlighted(line))
            painter.fillRect(QRect(0, y, viewport()->width(), m_lineHeight), m_highlightBackground);
        // Each visible line is laid out anew on each paint.
        const std::unique_ptr<LineLayout> l = layoutLine(line);
        // start and end are the text positions the laid-out span covers, which is only the decoded
        // window on long lines.
        const long start = m_text->lineStart(line) + l->column;
        const long end = start + l->layout.text().size();
        QList<QTextLayout::FormatRange> selections;
        // Only the overlap of the selection with this span is highlighted, with offsets counted
        // from the span's start.
        if (sel.start < end && sel.end > start) {
            QTextLayout::FormatRange r;
            r.start = int(std::max(sel.start, start) - start);
            r.length = int(std::min(sel.end, end) - start) - r.start;
            r.format.setBackground(pal.brush(QPalette::Highlight));
            r.format.setForeground(pal.brush(QPalette::HighlightedText));
            selections << r;
        }
        const QPointF at(textX() + l->x, y);
        l->layout.draw(&painter, at, selections);
        // The caret is drawn only when focused and inside the laid-out span, one pixel wide.
        if (showCaret && line == caretLine && m_caret >= start && m_caret <= end)
            l->layout.drawCursor(&painter, at, int(m_caret - start), 1);
    }
}

void CPEditVw::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Row count and page widths depend on the viewport's size.
    updateScrollBars();
}

// Painting reads the scroll values directly, so a full repaint replaces scrolling pixels.
void CPEditVw::scrollContentsBy(int, int) { viewport()->update(); }

long CPEditVw::positionAt(const QPoint& point) const
{
    const long line = std::clamp(firstVisibleLine() + long(std::floor(double(point.y()) / m_lineHeight)), 0L,
                                 m_text->lineCount() - 1);
    const std::unique_ptr<LineLayout> l = layoutLine(line);
    const QTextLine tl = l->layout.lineAt(0);
    const double x = point.x() - textX() - l->x;
    long column = l->column;
    // A point left of the span keeps the span's first column; otherwise the layout maps x to the
    // nearest cursor position.
    if (x > 0)
        column += tl.isValid() ? tl.xToCursor(x) : 0;
    // Clamped, so a point past a line's end gives that line's end.
    return m_text->lineStart(line) + std::min(column, m_text->lineLength(line));
}

double CPEditVw::caretX(long pos) const
{
    const long line = m_text->lineOf(pos);
    const long column = pos - m_text->lineStart(line);
    // Long lines use one cell per character without a layout, the same rule layoutLine uses to
    // place their spans.
    if (m_text->lineLength(line) > kWholeLine)
        return double(column) * m_charWidth;
    const std::unique_ptr<LineLayout> l = layoutLine(line);
    const QTextLine tl = l->layout.lineAt(0);
    return tl.isValid() ? tl.cursorToX(int(column)) : 0;
}

QPoint CPEditVw::pointOf(long pos) const
{
    const long line = m_text->lineOf(pos);
    // Gives the top-left of the caret cell in viewport coordinates; the y can lie outside the
    // viewport when the line is scrolled away.
    return QPoint(textX() + int(std::lround(caretX(pos))), int(line - firstVisibleLine()) * m_lineHeight);
}

void CPEditVw::ensureCaretVisible()
{
    ensureLineVisible(m_text->lineOf(m_caret));
    QScrollBar* h = horizontalScrollBar();
    const double x = caretX(m_caret);
    // The usable width minus one cell. A caret outside it is centred: with an 808-pixel viewport,
    // 4-pixel margins and 10-pixel cells, room is 790, so x 2000 at value 0 scrolls to 1605.
    const int room = std::max(m_charWidth, viewport()->width() - 2 * kMargin - m_charWidth);
    if (x < h->value())
        h->setValue(int(std::max(0.0, x - room / 2)));
    else if (x > h->value() + room)
        h->setValue(int(std::min(x - room / 2, double(INT_MAX))));
}

// --- caret and selection --------------------------------------------------

void CPEditVw::changeSelection(long anchor, long caret)
{
    const TextRange before = selectionRange();
    const long caretBefore = m_caret;
    m_anchor = anchor;
    m_caret = caret;
    // Always repaints, but each signal is emitted only when its value really changed.
    viewport()->update();
    if (selectionRange() != before)
        emit selectionChanged();
    if (m_caret != caretBefore)
        emit cursorPositionChanged();
}

// Keeping the anchor extends the selection; otherwise the selection collapses onto the new
// position.
void CPEditVw::moveCaret(long pos, bool keepAnchor) { setSelection(keepAnchor ? m_anchor : pos, pos); }

// The position a movement key leads to. Left and right step over a whole
// surrogate pair; words are runs of letters, digits and underscores.
long CPEditVw::movedPosition(long pos, int key, bool word) const
{
    const long line = m_text->lineOf(pos);
    const long start = m_text->lineStart(line);
    const long length = m_text->lineLength(line);
    long column = pos - start;
    switch (key) {
    case Qt::Key_Right: {
        // At a line's end, Right steps one position over the line break, and it stays put at the
        // end of the last line.
        if (column >= length)
            return line + 1 < m_text->lineCount() ? pos + 1 : pos;
        const QString text = lineText(line);
        auto step = [&] { column += text.at(column).isHighSurrogate() && column + 1 < text.size() ? 2 : 1; };
        if (!word) {
            step();
            return start + column;
        }
        // Word steps first skip the run of the starting character's class (none when that is a
        // space), then any spaces. In "foo  bar", from column 0 this reaches column 5.
        const int cls = charClass(text.at(column));
        while (column < text.size() && cls != 0 && charClass(text.at(column)) == cls)
            step();
        while (column < text.size() && text.at(column).isSpace())
            step();
        return start + column;
    }
    case Qt::Key_Left: {
        if (column == 0)
            return line > 0 ? pos - 1 : pos;
        const QString text = lineText(line);
        auto step = [&] { column -= column >= 2 && text.at(column - 1).isLowSurrogate() ? 2 : 1; };
        if (!word) {
            step();
            return start + column;
        }
        // Mirror of the Right step: spaces first, then the run of whatever class precedes them.
        while (column > 0 && text.at(column - 1).isSpace())
            step();
        if (column > 0) {
            const int cls = charClass(text.at(column - 1));
            while (column > 0 && charClass(text.at(column - 1)) == cls)
                step();
        }
        return start + column;
    }
    case Qt::Key_Home:
        // With Ctrl, Home and End go to the whole text's start and end.
        return word ? 0 : start;
    case Qt::Key_End:
        return word ? m_text->length() : start + length;
    default:
        return pos;
    }
}

void CPEditVw::keyPressEvent(QKeyEvent* event)
{
    // Standard copy and select-all sequences are checked before the movement keys, so their
    // shortcuts never reach the switch.
    if (event == QKeySequence::Copy) {
        CopySelection();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_goalX = -1;
        // Without Shift, a selection collapses to the side the arrow points to.
        if (!shift && !ctrl && HasSelection()) {
            const TextRange r = selectionRange();
            moveCaret(key == Qt::Key_Left ? r.start : r.end, false);
            return;
        }
        moveCaret(movedPosition(m_caret, key, ctrl), shift);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        m_goalX = -1;
        moveCaret(movedPosition(m_caret, key, ctrl), shift);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const long line = m_text->lineOf(m_caret);
        // A page is one row less than fits, so one line of context stays on screen.
        const long rows = key == Qt::Key_Up || key == Qt::Key_Down ? 1 : std::max(1, visibleLines() - 1);
        const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
        // Ctrl with Up or Down scrolls one line and leaves the selection alone.
        if (ctrl && rows == 1) { // scrolls without moving the caret
            verticalScrollBar()->setValue(verticalScrollBar()->value() + (up ? -1 : 1));
            return;
        }
        // The pixel column is remembered across vertical moves, so passing a short line does not
        // pull the caret left for good.
        if (m_goalX < 0)
            m_goalX = caretX(m_caret);
        const long target = std::clamp(up ? line - rows : line + rows, 0L, m_text->lineCount() - 1);
        long pos;
        // Already on the first or last line, Up goes to the text's start and Down to its end.
        if (target == line)
            pos = up ? 0 : m_text->length();
        else {
            // The middle of the target row in viewport coordinates; positionAt accepts rows
            // outside the viewport.
            const int y = int((target - firstVisibleLine()) * m_lineHeight + m_lineHeight / 2);
            pos = positionAt(QPoint(int(std::lround(m_goalX)) + textX(), y));
        }
        const double goal = m_goalX;
        // Page keys scroll the view by the same number of rows, so the caret keeps its row on
        // screen.
        if (rows > 1)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + int(up ? -rows : rows));
        moveCaret(pos, shift);
        m_goalX = goal;
        return;
    }
    default:
        // Nothing edits; every other key belongs to the window.
        event->ignore();
    }
}

void CPEditVw::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_goalX = -1;
    m_dragging = true;
    // Shift-click extends the current selection instead of starting a new one.
    moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void CPEditVw::mouseMoveEvent(QMouseEvent* event)
{
    // Moves count only during a left-button drag that started in this pane.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    moveCaret(positionAt(m_dragPoint), true);
    // Held above or below the text, the selection goes on growing.
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else
        m_autoScroll.start(50, this);
}

void CPEditVw::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class.
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (!m_dragging) {
        m_autoScroll.stop();
        return;
    }
    // positionAt clamps to a line just past the visible rows, so each tick scrolls the view a
    // little further.
    moveCaret(positionAt(m_dragPoint), true);
}

void CPEditVw::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_autoScroll.stop();
        // A drag that ends offers its selection to the primary clipboard.
        offerSelection(true);
    }
}

void CPEditVw::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const long pos = positionAt(event->position().toPoint());
    const long line = m_text->lineOf(pos);
    const long start = m_text->lineStart(line);
    const QString text = lineText(line);
    long column = pos - start;
    if (text.isEmpty())
        return;
    // The character under the pointer: the one right of the position, or
    // the last one at the line end.
    if (column >= text.size() || (column > 0 && !isWordChar(text.at(column)) && isWordChar(text.at(column - 1))))
        --column;
    const int cls = charClass(text.at(column));
    long from = column, to = column + 1;
    // Punctuation and other characters of class 2 are selected one at a time; spaces and words
    // grow to their whole run.
    if (cls != 2) {
        while (from > 0 && charClass(text.at(from - 1)) == cls)
            --from;
        while (to < text.size() && charClass(text.at(to)) == cls)
            ++to;
    }
    // Ends any drag begun by the press, so a following move does not reshape the word selection.
    m_dragging = false;
    setSelection(start + from, start + to);
    offerSelection(true);
}

void CPEditVw::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn only while focused, so a focus change needs a repaint.
    viewport()->update();
}

void CPEditVw::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CPEditVw::contextMenuEvent(QContextMenuEvent* event)
{
    // The position is the caret for a keyboard request and the pointer's spot otherwise. Directly
    // connected slots run before the menu opens, so they can adjust it.
    emit actionsMenuRequested(event->reason() == QContextMenuEvent::Keyboard ? m_caret : positionAt(event->pos()));
    // Without a menu, the request is still signalled and the event accepted.
    if (m_actionsMenu)
        m_actionsMenu->exec(event->globalPos());
    event->accept();
}

} // namespace pellix::ui
