// The read-only viewers of a task: its description and its SQL script.
// One dialog shows m_strText (CR LF line ends, as an edit control holds
// them) in a multi-line edit with both scroll bars and no wrap, and closes
// with OK; the two kinds differ in caption, size and font only.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class CTextViewerDlg;
} // namespace Ui

namespace pellix::ui {

// The text of a viewer as the edit shows it: CR LF and lone CR become line breaks.
QString viewerDisplayText(const QString& text);

class CTextViewerDlg : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Description, Sql };

    CTextViewerDlg(Kind kind, QWidget* parent);
    ~CTextViewerDlg() override;

    QString m_strText;

    void OnInitDialog();
    int DoModal();

    QPlainTextEdit* textEdit() const;
    QPushButton* okButton() const;

private:
    std::unique_ptr<Ui::CTextViewerDlg> m_ui;
};

// "Description": the task's description.
class CDescriptionDlg final : public CTextViewerDlg {
    Q_OBJECT
public:
    explicit CDescriptionDlg(QWidget* parent = nullptr) : CTextViewerDlg(Kind::Description, parent) {}
};

// "Associated SQL": the task's script, in a fixed-pitch font.
class CSqlDlg final : public CTextViewerDlg {
    Q_OBJECT
public:
    explicit CSqlDlg(QWidget* parent = nullptr) : CTextViewerDlg(Kind::Sql, parent) {}
};

} // namespace pellix::ui
