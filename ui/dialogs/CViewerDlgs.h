// The read-only viewers of a task: its description and its SQL script.
// Each shows m_strText (CR LF line ends, as an edit control holds them) in a
// multi-line edit with both scroll bars and no wrap, and closes with OK.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class CDescriptionDlg;
class CSqlDlg;
} // namespace Ui

namespace pellix::ui {

// The text of a viewer as the edit shows it: CR LF and lone CR become line breaks.
QString viewerDisplayText(const QString& text);

class CDescriptionDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CDescriptionDlg(QWidget* parent = nullptr);
    ~CDescriptionDlg() override;

    QString m_strText;

    void OnInitDialog();
    int DoModal();

    QPlainTextEdit* textEdit() const;
    QPushButton* okButton() const;

private:
    std::unique_ptr<Ui::CDescriptionDlg> m_ui;
};

class CSqlDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CSqlDlg(QWidget* parent = nullptr);
    ~CSqlDlg() override;

    QString m_strText;

    void OnInitDialog();
    int DoModal();

    QPlainTextEdit* textEdit() const;
    QPushButton* okButton() const;

private:
    std::unique_ptr<Ui::CSqlDlg> m_ui;
};

} // namespace pellix::ui
