// The window of a fleet run: the aliases with their state and elapsed time
// beside the result of the selected one, or every result as one text with
// its "== ALIAS" sections. The run goes on from a timer, so the main window
// stays responsive; Esc (or closing the window) cancels every run, and so
// does a terminating signal, after which the window dies of it.
#pragma once

#include "run/FleetRun.h"
#include "run/RunSignals.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace pellix::ui {

class CFleetView final : public QWidget {
    Q_OBJECT
public:
    explicit CFleetView(QWidget* parent = nullptr);
    ~CFleetView() override;

    // Called as each alias's run ends, before aliasFinished, with the result
    // as the fleet holds it: the run journal's hook. Set before start().
    void setFinishedHook(FleetRun::FinishedCallback hook) { m_hook = std::move(hook); }

    // Starts `fleet` (not started yet); the view owns it from now on.
    void start(std::unique_ptr<FleetRun> fleet, const QString& taskLabel);
    void cancel();
    bool isRunning() const;

    QTreeWidget* aliasList() const { return m_list; }
    QPlainTextEdit* resultText() const { return m_text; }
    QPushButton* showAllButton() const { return m_showAll; }
    QPushButton* compareButton() const { return m_compare; }
    // The two selected aliases' results side by side, changed lines
    // highlighted; null unless exactly two are selected.
    QWidget* compareSelected();

signals:
    // One per alias as its run ends, in the order they end: the hook of the
    // run journal. `state` is FleetStateName's text.
    void aliasFinished(int index, const QString& alias, const QString& state, const QString& text);
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();
    void refreshRows();
    void showSelected();

    std::unique_ptr<FleetRun> m_fleet;
    FleetRun::FinishedCallback m_hook;
    // While the runs go on, a terminating signal cancels them first.
    std::unique_ptr<TerminationGuard> m_guard;
    QTreeWidget* m_list;
    QPlainTextEdit* m_text;
    QPushButton* m_showAll;
    QPushButton* m_compare;
    QPushButton* m_cancel;
    QTimer* m_timer;
    bool m_showingAll = false;
    QString m_shownKey; // the choice and states behind the text shown
};

} // namespace pellix::ui
