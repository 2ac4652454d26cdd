// The Find dialog of the result pane: the text to find and the match-case
// choice, loaded from and stored into its two members around the modal run.
#pragma once

#include "ui/logic/FindLogic.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;

namespace Ui {
class CFindDlg;
}

namespace pellix::ui {

class CFindDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFindDlg(QWidget* parent = nullptr);
    ~CFindDlg() override;

    // Shows the members in the controls, runs the dialog and, on OK, reads
    // the controls back. Returns QDialog::Accepted or QDialog::Rejected.
    int DoModal();

    QString m_strFindWhat;
    int m_nMatchCase = -1;

    // The controls, for tests that drive the dialog.
    QLineEdit* findWhatEdit() const;
    QComboBox* matchCaseCombo() const;

private:
    std::unique_ptr<Ui::CFindDlg> m_ui;
};

// The real dialog behind the search logic's dialog interface.
class QtFindDialogRunner final : public FindDialogRunner {
public:
    explicit QtFindDialogRunner(QWidget* owner) : m_owner(owner) {}
    std::optional<FindChoice> run(const FindChoice& preset) override;

private:
    QWidget* m_owner;
};

} // namespace pellix::ui
