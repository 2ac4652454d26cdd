#include "ui/CPEditVw.h"

#include "catalogue/TextDecode.h"
#include "ui/CFindDlg.h"
#include "ui/MessageBoxReporter.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace pellix::ui {

void NormalizeLineEnds(std::string& s)
{
    std::size_t out = 0;
    const std::size_t n = s.size();
    for (std::size_t in = 0; in < n; ++in) {
        char c = s[in];
        if (c == '\r') {
            if (in + 1 < n && s[in + 1] == '\n')
                continue; // the LF that follows ends the line
            c = '\n';
        }
        s[out++] = c;
    }
    s.resize(out);
}

CPEditVw::CPEditVw(QWidget* parent)
    : QPlainTextEdit(parent),
      m_ownFindDialog(std::make_unique<QtFindDialogRunner>(this)),
      m_finder(*this, *m_ownFindDialog, messageBoxReporter(), this)
{
}

CPEditVw::~CPEditVw() = default;

void CPEditVw::setFindDialogRunner(FindDialogRunner* runner)
{
    m_finder.setDialog(runner ? *runner : *m_ownFindDialog);
}

void CPEditVw::setReporter(Reporter* reporter)
{
    m_finder.setReporter(reporter ? *reporter : messageBoxReporter());
}

void CPEditVw::OnInitialUpdate()
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setReadOnly(true);
    // Keeps the text interaction of a read-only control: select with mouse
    // and keyboard, copy; nothing edits.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A result can be tens of megabytes; an undo stack would only double it.
    setUndoRedoEnabled(false);
    setResultText(QString());

    // "Courier New" at a 16-pixel cell, weight 500. Debian's
    // fonts-liberation gives Liberation Mono for it through fontconfig; when
    // nothing fixed-pitch answers to the name, the system's fixed font is
    // used, never a proportional one.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(16);
        font.setWeight(QFont::Medium);
    }
    setFont(font);

    // The scroll-bar colour of the classic Windows scheme is the 3-D face
    // colour, which Qt calls QPalette::Button. It is read this once.
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, pal.color(group, QPalette::Button));
    setPalette(pal);
}

void NormalizeLineEnds(QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return;
    QChar* data = text.data();
    const qsizetype n = text.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < n; ++in) {
        QChar c = data[in];
        if (c == QLatin1Char('\r')) {
            if (in + 1 < n && data[in + 1] == QLatin1Char('\n'))
                continue;
            c = QLatin1Char('\n');
        }
        data[out++] = c;
    }
    text.truncate(out);
}

void CPEditVw::setResultBytes(std::string_view bytes)
{
    // Most results are valid UTF-8 (a Linux client writes it); Qt's own
    // decoder takes those fast. Anything else goes byte by byte, invalid
    // bytes as Windows-1252. Both keep every character, a BOM included.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        text = QString::fromStdString(DecodeForDisplay(bytes));
    setResultText(std::move(text));
    m_bytes = QByteArray(bytes.data(), qsizetype(bytes.size()));
    m_fromBytes = true;
}

QByteArray CPEditVw::resultBytes() const { return m_fromBytes ? m_bytes : m_text.toUtf8(); }

void CPEditVw::setResultText(QString text)
{
    NormalizeLineEnds(text);
    m_fromBytes = false;
    m_bytes.clear();
    m_text = std::move(text);
    setPlainText(m_text);
}

void CPEditVw::SelectAll() { selectAll(); }

void CPEditVw::CopySelection() { copy(); }

void CPEditVw::ShowFindDialog() { m_finder.ShowFindDialog(); }

void CPEditVw::FindNext() { m_finder.FindNext(); }

void CPEditVw::SearchText() { m_finder.SearchText(); }

bool CPEditVw::IsAllSelected() const
{
    const QTextCursor c = textCursor();
    return pellix::IsAllSelected(TextRange{c.selectionStart(), c.selectionEnd()}, document()->characterCount() - 1);
}

bool CPEditVw::HasSelection() const { return textCursor().hasSelection(); }

bool CPEditVw::IsTextEmpty() const { return document()->characterCount() - 1 == 0; }

void CPEditVw::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_actionsMenu)
        m_actionsMenu->exec(event->globalPos());
    event->accept();
}

TextRange CPEditVw::selection()
{
    const QTextCursor c = textCursor();
    return TextRange{c.selectionStart(), c.selectionEnd()};
}

long CPEditVw::textLength() { return document()->characterCount() - 1; }

std::optional<TextRange> CPEditVw::find(std::string_view needle, long from, long to, bool matchCase)
{
    // An empty string matches nothing, as QPlainTextEdit::find has it.
    if (needle.empty() || from < 0 || to > m_text.size() || from > to)
        return std::nullopt;
    const QString what = QString::fromUtf8(needle.data(), qsizetype(needle.size()));
    const QStringView range = QStringView(m_text).first(to);
    const qsizetype at = range.indexOf(what, from, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return TextRange{long(at), long(at + what.size())};
}

void CPEditVw::select(TextRange range)
{
    QTextCursor c(document());
    c.setPosition(int(range.start));
    c.setPosition(int(range.end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

} // namespace pellix::ui
