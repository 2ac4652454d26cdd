/*
 * Implements the argument prompts on a shared base that runs OnInitDialog before exec, routes
 * errors to a Reporter or message boxes, and fixes the dialog size. Each OnInitDialog copies the
 * public members into the generated form and attaches a recall helper. Each OnOK checks the text
 * with CheckPromptInput. On failure it shows the message and stays open; otherwise it copies the
 * text back into the members and closes accepted. Parameter edits pass through UpperCaseValidator,
 * and the query edit's keys pass through the dialog's event filter so that Enter submits.
 */
#include "ui/dialogs/CPromptDlgs.h"

#include "base/LineEnds.h"

#include "dialogs/ui_COneParamDlg.h"
#include "dialogs/ui_CQueryDlg.h"
#include "dialogs/ui_CTwoParamDlg.h"

#include "base/Reporter.h"
#include "run/TaskArguments.h"
#include "ui/MessageBoxReporter.h"
#include "ui/dialogs/DialogLook.h"
#include "ui/dialogs/ValueRecall.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pellix::ui {

// Rewrites the input to UppercaseParameter's result through a UTF-8 round trip. It always answers
// Acceptable, so no keystroke is refused; `pos` is left alone.
QValidator::State UpperCaseValidator::validate(QString& input, int&) const
{
    // One character stays one character, so the cursor keeps its place.
    input = QString::fromStdString(UppercaseParameter(input.toStdString()));
    return Acceptable;
}

int CPromptDlgBase::DoModal()
{
    // The members reach the controls before exec shows the dialog.
    OnInitDialog();
    return exec();
}

void CPromptDlgBase::error(const char* text)
{
    Reporter& reporter = m_reporter ? *m_reporter : messageBoxReporter();
    reporter.showMessage(static_cast<QWidget*>(this), kCaptionError, text);
}

void CPromptDlgBase::fitToTexts()
{
    // The first call, made in the constructor right after setupUi, records the form's size. Later
    // calls start again from it, so shorter texts shrink the dialog back toward that size.
    if (!m_designSize.isValid())
        m_designSize = size();
    FixDialogSize(*this, m_designSize);
}

void CPromptDlgBase::offerRecall(QWidget* edit, const QStringList& values, Qt::KeyboardModifiers walk)
{
    // OnInitDialog may run again: one helper per edit.
    delete edit->findChild<ValueRecall*>(QString(), Qt::FindDirectChildrenOnly);
    if (!values.isEmpty())
        new ValueRecall(edit, values, walk);
}

// --- one parameter ---------------------------------------------------------

COneParamDlg::COneParamDlg(QWidget* parent) : CPromptDlgBase(parent), m_ui(std::make_unique<Ui::COneParamDlg>())
{
    m_ui->setupUi(this);
    // The validator is a child of its edit and goes with it.
    m_ui->valueEdit->setValidator(new UpperCaseValidator(m_ui->valueEdit));
    fitToTexts();
}

COneParamDlg::~COneParamDlg() = default;

QLineEdit* COneParamDlg::valueEdit() const { return m_ui->valueEdit; }
QLabel* COneParamDlg::label() const { return m_ui->valueLabel; }
QPushButton* COneParamDlg::okButton() const { return m_ui->okButton; }
QPushButton* COneParamDlg::cancelButton() const { return m_ui->cancelButton; }

void COneParamDlg::OnInitDialog()
{
    m_ui->valueLabel->setText(m_label);
    m_ui->valueEdit->setText(m_value);
    offerRecall(m_ui->valueEdit, m_recall);
    setWindowTitle(m_title);
    // Runs after the caption and label are set, so their widths count.
    fitToTexts();
    m_ui->valueEdit->setFocus();
}

void COneParamDlg::OnOK()
{
    // Reads the text the validator has already put into capitals.
    const QString value = m_ui->valueEdit->text();
    // Typed text reaches the core as UTF-8, and the buffers count bytes.
    if (const char* message = CheckPromptInput(PromptInput::Parameter, value.toStdString())) {
        error(message);
        return;
    }
    // Trimming served the test only: the value goes back as the edit holds it.
    m_value = value;
    closeAccepted();
}

// --- two parameters --------------------------------------------------------

CTwoParamDlg::CTwoParamDlg(QWidget* parent) : CPromptDlgBase(parent), m_ui(std::make_unique<Ui::CTwoParamDlg>())
{
    m_ui->setupUi(this);
    m_ui->value1Edit->setValidator(new UpperCaseValidator(m_ui->value1Edit));
    m_ui->value2Edit->setValidator(new UpperCaseValidator(m_ui->value2Edit));
    fitToTexts();
}

CTwoParamDlg::~CTwoParamDlg() = default;

QLineEdit* CTwoParamDlg::value1Edit() const { return m_ui->value1Edit; }
QLineEdit* CTwoParamDlg::value2Edit() const { return m_ui->value2Edit; }
QLabel* CTwoParamDlg::label1() const { return m_ui->value1Label; }
QLabel* CTwoParamDlg::label2() const { return m_ui->value2Label; }
QPushButton* CTwoParamDlg::okButton() const { return m_ui->okButton; }
QPushButton* CTwoParamDlg::cancelButton() const { return m_ui->cancelButton; }

void CTwoParamDlg::OnInitDialog()
{
    m_ui->value1Edit->setText(m_value1);
    m_ui->value2Edit->setText(m_value2);
    m_ui->value1Label->setText(m_label1);
    m_ui->value2Label->setText(m_label2);
    offerRecall(m_ui->value1Edit, m_recall1);
    offerRecall(m_ui->value2Edit, m_recall2);
    setWindowTitle(m_title);
    fitToTexts();
    m_ui->value1Edit->setFocus();
}

void CTwoParamDlg::OnOK()
{
    const QString value1 = m_ui->value1Edit->text();
    const QString value2 = m_ui->value2Edit->text();
    // Both edits are checked before one message is chosen. Example: value1 too long and value2
    // blank gives the blank message; value1 blank and value2 too long keeps the blank one; both
    // valid leaves null. The test compares pointers, so it matches only when CheckPromptInput
    // returns kMsgParameterEmpty itself.
    const char* message = CheckPromptInput(PromptInput::Parameter, value1.toStdString());
    const char* message2 = CheckPromptInput(PromptInput::Parameter, value2.toStdString());
    // A blank value is named before a long one, whichever edit holds it.
    if (!message || message2 == kMsgParameterEmpty)
        message = message2;
    if (message) {
        error(message);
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
    // Lets eventFilter see Enter before the edit would insert a line break.
    m_ui->queryEdit->installEventFilter(this);
    fitToTexts();
}

CQueryDlg::~CQueryDlg() = default;

QPlainTextEdit* CQueryDlg::queryEdit() const { return m_ui->queryEdit; }
QPushButton* CQueryDlg::okButton() const { return m_ui->okButton; }
QPushButton* CQueryDlg::cancelButton() const { return m_ui->cancelButton; }

void CQueryDlg::OnInitDialog()
{
    QString text = m_query;
    // NormalizeLineEnds works in the QString's own buffer and returns the length it leaves, so the
    // string is cut to that. LoneCr::Keep is passed here, while the viewer passes nothing.
    text.truncate(qsizetype(NormalizeLineEnds(text.data(), std::size_t(text.size()), LoneCr::Keep)));
    m_ui->queryEdit->setPlainText(text);
    // The query's recall is walked with Ctrl held, while the parameter edits use no modifier.
    offerRecall(m_ui->queryEdit, m_recall, Qt::ControlModifier);
    setWindowTitle(m_title);
    fitToTexts();
    m_ui->queryEdit->setFocus();
}

QString CQueryDlg::queryText() const
{
    // Line breaks come back as an edit control holds them: CR LF.
    QString text = m_ui->queryEdit->toPlainText();
    // The edit yields LF only. For example, "a\nb" becomes "a\r\nb".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void CQueryDlg::OnOK()
{
    const QString query = queryText();
    const std::string bytes = query.toStdString();
    // The check sees the CR LF form, so each line break counts two bytes.
    if (const char* message = CheckPromptInput(PromptInput::Query, bytes)) {
        error(message);
        return;
    }
    m_query = query;
    closeAccepted();
}

bool CQueryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->queryEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter both count. Any modifier but Ctrl, Shift included, submits.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                m_ui->queryEdit->insertPlainText(QStringLiteral("\n"));
            else
                OnOK();
            // Consuming the key keeps the edit from inserting its own line break. OnOK may still
            // leave the dialog open on an error.
            return true;
        }
    }
    return CPromptDlgBase::eventFilter(watched, event);
}

} // namespace pellix::ui
