#include "ui/dialogs/CViewerDlgs.h"

#include "dialogs/ui_CDescriptionDlg.h"
#include "dialogs/ui_CSqlDlg.h"

#include <QFont>
#include <QPlainTextEdit>

namespace pellix::ui {

QString viewerDisplayText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A text cut at its size limit may end between CR and LF.
    if (out.endsWith(QLatin1Char('\r')))
        out.chop(1);
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

CDescriptionDlg::CDescriptionDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CDescriptionDlg>())
{
    m_ui->setupUi(this);
}

CDescriptionDlg::~CDescriptionDlg() = default;

QPlainTextEdit* CDescriptionDlg::textEdit() const { return m_ui->edit1001; }
QPushButton* CDescriptionDlg::okButton() const { return m_ui->okButton; }

void CDescriptionDlg::OnInitDialog()
{
    m_ui->edit1001->setPlainText(viewerDisplayText(m_strText));
    m_ui->okButton->setFocus();
}

int CDescriptionDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

CSqlDlg::CSqlDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CSqlDlg>())
{
    m_ui->setupUi(this);
    // A fixed-pitch font keeps the script's layout.
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(9);
    m_ui->edit1002->setFont(font);
}

CSqlDlg::~CSqlDlg() = default;

QPlainTextEdit* CSqlDlg::textEdit() const { return m_ui->edit1002; }
QPushButton* CSqlDlg::okButton() const { return m_ui->okButton; }

void CSqlDlg::OnInitDialog()
{
    m_ui->edit1002->setPlainText(viewerDisplayText(m_strText));
    m_ui->okButton->setFocus();
}

int CSqlDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

} // namespace pellix::ui
