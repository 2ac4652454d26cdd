// The three argument prompts: one parameter, two parameters and a free
// query. Each is preset through its members, run with DoModal and read back
// through its members; OnOK refuses an empty value (and one too long for the
// argument it becomes) and leaves the dialog open.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QValidator>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class COneParamDlg;
class CTwoParamDlg;
class CQueryDlg;
} // namespace Ui

namespace pellix {
class Reporter;
namespace ui {

class ValueRecall;

// Turns what is typed or pasted into capitals, as the parameter edits of
// the prompts do, with the same letters as the headless prompts.
class UpperCaseValidator final : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// What the prompts share: the caption member and where messages go.
class CPromptDlgBase : public QDialog {
    Q_OBJECT
public:
    QString m_title;

    // Messages of OnOK go here; null (the default) means real message boxes.
    void setReporter(Reporter* reporter) { m_reporter = reporter; }

    // Members into the controls, caption, focus on the first edit.
    virtual void OnInitDialog() = 0;
    // Presses OK: the checks, then the controls into the members and close.
    virtual void OnOK() = 0;
    // OnInitDialog, then the modal run. Returns QDialog::Accepted or Rejected.
    int DoModal();

    void accept() override { OnOK(); }

protected:
    using QDialog::QDialog;
    // Shows `text` with the caption "Error", owned by this dialog.
    void error(const char* text);
    // Offers `values` in `edit` (none: the edit stays as it was).
    void offerRecall(QWidget* edit, const QStringList& values, Qt::KeyboardModifiers walk = Qt::NoModifier);
    void closeAccepted() { QDialog::accept(); }
    // Fixes the size to show the caption and labels in place; the first call,
    // right after the form is set up, takes the form's size as the design size.
    void fitToTexts();

private:
    Reporter* m_reporter = nullptr;
    QSize m_designSize;
};

class COneParamDlg final : public CPromptDlgBase {
    Q_OBJECT
public:
    explicit COneParamDlg(QWidget* parent = nullptr);
    ~COneParamDlg() override;

    QString m_label;
    QString m_value;
    QStringList m_recall; // earlier values, newest first

    void OnInitDialog() override;
    void OnOK() override;

    QLineEdit* valueEdit() const;
    QLabel* label() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

private:
    std::unique_ptr<Ui::COneParamDlg> m_ui;
};

class CTwoParamDlg final : public CPromptDlgBase {
    Q_OBJECT
public:
    explicit CTwoParamDlg(QWidget* parent = nullptr);
    ~CTwoParamDlg() override;

    QString m_value1;
    QString m_value2;
    QString m_label1;
    QString m_label2;
    QStringList m_recall1, m_recall2;

    void OnInitDialog() override;
    void OnOK() override;

    QLineEdit* value1Edit() const;
    QLineEdit* value2Edit() const;
    QLabel* label1() const;
    QLabel* label2() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

private:
    std::unique_ptr<Ui::CTwoParamDlg> m_ui;
};

// The query edit is multi-line, yet Enter presses OK: a line break is typed
// with Ctrl+Enter or pasted. The query comes back with CR LF line breaks.
class CQueryDlg final : public CPromptDlgBase {
    Q_OBJECT
public:
    explicit CQueryDlg(QWidget* parent = nullptr);
    ~CQueryDlg() override;

    QString m_query;
    QStringList m_recall; // earlier queries, newest first (Ctrl+Down)

    void OnInitDialog() override;
    void OnOK() override;

    QPlainTextEdit* queryEdit() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString queryText() const;
    std::unique_ptr<Ui::CQueryDlg> m_ui;
};

} // namespace ui
} // namespace pellix
