#include "ui/dialogs/CPromptDlgs.h"

#include "dialogs/ui_COneParamDlg.h"
#include "dialogs/ui_CQueryDlg.h"
#include "dialogs/ui_CTwoParamDlg.h"

#include "catalogue/Reporter.h"
#include "run/TaskArguments.h"
#include "ui/MessageBoxReporter.h"
#include "ui/dialogs/ValueRecall.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pellix::ui {

namespace {

// The argument buffers count bytes, and typed text reaches the core as UTF-8.
bool fitsArgument(const QString& text)
{
    return std::size_t(text.toUtf8().size()) <= kMaxArgumentLength;
}

} // namespace

QValidator::State UpperCaseValidator::validate(QString& input, int&) const
{
    // One character stays one character, so the cursor keeps its place.
    input = QString::fromStdString(UppercaseParameter(input.toStdString()));
    return Acceptable;
}

int CPromptDlgBase::DoModal()
{
    OnInitDialog();
    return exec();
}

void CPromptDlgBase::error(const char* text)
{
    Reporter& reporter = m_reporter ? *m_reporter : messageBoxReporter();
    reporter.showMessage(static_cast<QWidget*>(this), kCaptionError, text);
}

void CPromptDlgBase::offerRecall(QWidget* edit, const QStringList& values, Qt::KeyboardModifiers walk)
{
    // OnInitDialog may run again: one helper per edit.
    delete edit->findChild<ValueRecall*>(QString(), Qt::FindDirectChildrenOnly);
    if (!values.isEmpty())
        new ValueRecall(edit, values, walk);
}

// --- one parameter ---------------------------------------------------------

COneParamDlg::COneParamDlg(QWidget* parent)
    : CPromptDlgBase(parent), m_ui(std::make_unique<Ui::COneParamDlg>())
{
    m_ui->setupUi(this);
    m_ui->edit1012->setValidator(new UpperCaseValidator(m_ui->edit1012));
}

COneParamDlg::~COneParamDlg() = default;

QLineEdit* COneParamDlg::valueEdit() const { return m_ui->edit1012; }
QLabel* COneParamDlg::label() const { return m_ui->label1; }
QPushButton* COneParamDlg::okButton() const { return m_ui->okButton; }
QPushButton* COneParamDlg::cancelButton() const { return m_ui->cancelButton; }

void COneParamDlg::OnInitDialog()
{
    m_ui->label1->setText(m_label);
    m_ui->edit1012->setText(m_value);
    offerRecall(m_ui->edit1012, m_recall);
    setWindowTitle(m_title);
    m_ui->edit1012->setFocus();
}

void COneParamDlg::OnOK()
{
    const QString value = m_ui->edit1012->text();
    if (IsBlankInput(value.toStdString())) {
        error(kMsgParameterEmpty);
        return;
    }
    if (!fitsArgument(value)) {
        error(kMsgParameterTooLong);
        return;
    }
    // Trimming served the test only: the value goes back as the edit holds it.
    m_value = value;
    closeAccepted();
}

// --- two parameters --------------------------------------------------------

CTwoParamDlg::CTwoParamDlg(QWidget* parent)
    : CPromptDlgBase(parent), m_ui(std::make_unique<Ui::CTwoParamDlg>())
{
    m_ui->setupUi(this);
    m_ui->edit1012->setValidator(new UpperCaseValidator(m_ui->edit1012));
    m_ui->edit1013->setValidator(new UpperCaseValidator(m_ui->edit1013));
}

CTwoParamDlg::~CTwoParamDlg() = default;

QLineEdit* CTwoParamDlg::value1Edit() const { return m_ui->edit1012; }
QLineEdit* CTwoParamDlg::value2Edit() const { return m_ui->edit1013; }
QLabel* CTwoParamDlg::label1() const { return m_ui->label1; }
QLabel* CTwoParamDlg::label2() const { return m_ui->label1000; }
QPushButton* CTwoParamDlg::okButton() const { return m_ui->okButton; }
QPushButton* CTwoParamDlg::cancelButton() const { return m_ui->cancelButton; }

void CTwoParamDlg::OnInitDialog()
{
    m_ui->edit1012->setText(m_value1);
    m_ui->edit1013->setText(m_value2);
    offerRecall(m_ui->edit1012, m_recall1);
    offerRecall(m_ui->edit1013, m_recall2);
    m_ui->label1->setText(m_label1);
    m_ui->label1000->setText(m_label2);
    setWindowTitle(m_title);
    m_ui->edit1012->setFocus();
}

void CTwoParamDlg::OnOK()
{
    const QString value1 = m_ui->edit1012->text();
    const QString value2 = m_ui->edit1013->text();
    if (IsBlankInput(value1.toStdString()) || IsBlankInput(value2.toStdString())) {
        error(kMsgParameterEmpty);
        return;
    }
    if (!fitsArgument(value1) || !fitsArgument(value2)) {
        error(kMsgParameterTooLong);
        return;
    }
    m_value1 = value1;
    m_value2 = value2;
    closeAccepted();
}

// --- query -----------------------------------------------------------------

CQueryDlg::CQueryDlg(QWidget* parent) : CPromptDlgBase(parent), m_ui(std::make_unique<Ui::CQueryDlg>())
{
    m_ui->setupUi(this);
    m_ui->edit1009->installEventFilter(this);
}

CQueryDlg::~CQueryDlg() = default;

QPlainTextEdit* CQueryDlg::queryEdit() const { return m_ui->edit1009; }
QPushButton* CQueryDlg::okButton() const { return m_ui->okButton; }
QPushButton* CQueryDlg::cancelButton() const { return m_ui->cancelButton; }

void CQueryDlg::OnInitDialog()
{
    QString text = m_query;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_ui->edit1009->setPlainText(text);
    offerRecall(m_ui->edit1009, m_recall, Qt::ControlModifier);
    setWindowTitle(m_title);
    m_ui->edit1009->setFocus();
}

QString CQueryDlg::queryText() const
{
    // Line breaks come back as an edit control holds them: CR LF.
    QString text = m_ui->edit1009->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void CQueryDlg::OnOK()
{
    const QString query = queryText();
    const std::string bytes = query.toStdString();
    if (IsBlankInput(bytes)) {
        error(kMsgQueryEmpty);
        return;
    }
    if (EncodeQuery(bytes).size() > kMaxArgumentLength) {
        error(kMsgQueryTooLong);
        return;
    }
    m_query = query;
    closeAccepted();
}

bool CQueryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->edit1009 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                m_ui->edit1009->insertPlainText(QStringLiteral("\n"));
            else
                OnOK();
            return true;
        }
    }
    return CPromptDlgBase::eventFilter(watched, event);
}

} // namespace pellix::ui
