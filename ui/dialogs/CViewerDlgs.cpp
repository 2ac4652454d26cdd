/*
 * Implements the read-only text viewer. viewerDisplayText fixes line ends before display, the
 * constructor adapts the generated form for the SQL kind, and DoModal loads m_strText through
 * OnInitDialog and then runs modally.
 */
#include "ui/dialogs/CViewerDlgs.h"

#include "base/LineEnds.h"

#include "dialogs/ui_CTextViewerDlg.h"

#include <QFont>
#include <QPlainTextEdit>

namespace pellix::ui {

QString viewerDisplayText(const QString& text)
{
    QString out = text;
    // A text cut at its size limit may end between CR and LF.
    if (out.endsWith(QLatin1Char('\r')))
        out.chop(1);
    out.truncate(qsizetype(NormalizeLineEnds(out.data(), std::size_t(out.size()))));
    return out;
}

CTextViewerDlg::CTextViewerDlg(Kind kind, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CTextViewerDlg>())
{
    m_ui->setupUi(this);
    // A description keeps the form's caption, size and font.
    if (kind == Kind::Description)
        return;
    setWindowTitle(QStringLiteral("Associated SQL"));
    resize(600, 396);
    // A fixed-pitch font keeps the script's layout.
    QFont font;
    // Tried in order; the TypeWriter hint covers systems with none of them.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(9);
    m_ui->textEdit->setFont(font);
}

CTextViewerDlg::~CTextViewerDlg() = default;

QPlainTextEdit* CTextViewerDlg::textEdit() const { return m_ui->textEdit; }
QPushButton* CTextViewerDlg::okButton() const { return m_ui->okButton; }

void CTextViewerDlg::OnInitDialog()
{
    m_ui->textEdit->setPlainText(viewerDisplayText(m_strText));
    // Focus goes to OK rather than into the text.
    m_ui->okButton->setFocus();
}

int CTextViewerDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

} // namespace pellix::ui
