// Earlier values in the prompt dialogs: the edits open empty as before,
// Down/Up (Ctrl+Down/Ctrl+Up in the query) walk the values newest first,
// Alt+Down drops the list down, and the values come from the recall the
// window sets for the task and alias about to run.
#include "support/ModalHelper.h"

#include "base/Reporter.h"
#include "ui/dialogs/CPromptDlgs.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/ValueRecall.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace pellix;
using namespace pellix::ui;
using dialogtest::ModalDriver;
using dialogtest::open;

// Each slot opens a real prompt dialog through open() with a RecordingReporter and drives it with
// key clicks sent to the edits themselves. Values are put in the dialog's recall members before
// open().
class TestPromptRecall : public QObject {
    Q_OBJECT
private slots:
    void walk_data();
    void walk();
    void twoEditsEachTheirOwn();
    void queryWalksWithCtrl();
    void dropDownList();
    void withoutValuesNothingChanges();
    void valuesFromTheRecall();
};

void TestPromptRecall::walk_data()
{
    QTest::addColumn<QString>("keys"); // d = Down, u = Up
    QTest::addColumn<QString>("text");
    QTest::newRow("opens empty") << ""
                                 << "";
    QTest::newRow("Down: the most recent") << "d"
                                           << "SCOTT";
    QTest::newRow("Down Down: the one before") << "dd"
                                               << "HR";
    // Three values and four Downs: the third Down reaches SYS and the fourth leaves it there
    // rather than going round to SCOTT.
    QTest::newRow("past the oldest stays") << "dddd"
                                           << "SYS";
    QTest::newRow("Up walks back") << "ddu"
                                   << "SCOTT";
    // One Down and then one Up comes back past SCOTT to the text as typed, which here is empty.
    QTest::newRow("Up past the first: the typed text") << "du"
                                                       << "";
    QTest::newRow("Up at the typed text does nothing") << "u"
                                                       << "";
}

void TestPromptRecall::walk()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    RecordingReporter rep;
    COneParamDlg dlg;
    // The recall is set before open(), yet the edit still opens empty, as the first compare
    // checks.
    dlg.m_recall = QStringList{"SCOTT", "HR", "SYS"};
    open(dlg, rep);
    QCOMPARE(dlg.valueEdit()->text(), QString());
    // Every character other than 'd' is sent as Up.
    for (QChar k : keys)
        QTest::keyClick(dlg.valueEdit(), k == 'd' ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(dlg.valueEdit()->text(), text);
}

void TestPromptRecall::twoEditsEachTheirOwn()
{
    RecordingReporter rep;
    CTwoParamDlg dlg;
    // The two edits get lists of different length, so a walk in one can be told apart from the
    // other.
    dlg.m_recall1 = QStringList{"SCOTT"};
    dlg.m_recall2 = QStringList{"TABLE", "INDEX"};
    open(dlg, rep);
    // Typed text comes back as VI below, so the edit shows what is typed in upper case; that typed
    // text is what Up returns to after the walk.
    QTest::keyClicks(dlg.value2Edit(), "vi");
    // Two Downs step through TABLE and then INDEX, the end of this edit's own list.
    QTest::keyClick(dlg.value2Edit(), Qt::Key_Down);
    QTest::keyClick(dlg.value2Edit(), Qt::Key_Down);
    QCOMPARE(dlg.value2Edit()->text(), QStringLiteral("INDEX"));
    QTest::keyClick(dlg.value2Edit(), Qt::Key_Up);
    QTest::keyClick(dlg.value2Edit(), Qt::Key_Up);
    QCOMPARE(dlg.value2Edit()->text(), QStringLiteral("VI")); // what was typed comes back
    // The first edit still starts from its own list, untouched by the walk in the second.
    QTest::keyClick(dlg.value1Edit(), Qt::Key_Down);
    QCOMPARE(dlg.value1Edit()->text(), QStringLiteral("SCOTT"));
    // Return accepts the dialog, and m_value1 then holds the recalled value.
    QTest::keyClick(dlg.value1Edit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_value1, QStringLiteral("SCOTT"));
}

void TestPromptRecall::queryWalksWithCtrl()
{
    RecordingReporter rep;
    CQueryDlg dlg;
    // The first value carries CR LF. The edit shows it with LF only, but after accept m_query
    // holds the CR LF form as recalled.
    dlg.m_recall = QStringList{"select 1\r\nfrom dual", "select 2 from dual"};
    open(dlg, rep);
    QCOMPARE(dlg.queryEdit()->toPlainText(), QString());
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Down); // moves the caret only
    QCOMPARE(dlg.queryEdit()->toPlainText(), QString());
    // Ctrl is needed because plain Down stays with the multi-line edit for caret movement.
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(dlg.queryEdit()->toPlainText(), QStringLiteral("select 1\nfrom dual"));
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(dlg.queryEdit()->toPlainText(), QStringLiteral("select 2 from dual"));
    // Ctrl+Up steps back from the second value to the first, which is the one accepted.
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Up, Qt::ControlModifier);
    // Return in the query edit accepts the dialog rather than adding a line, as the result shows.
    QTest::keyClick(dlg.queryEdit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_query, QStringLiteral("select 1\r\nfrom dual"));
}

void TestPromptRecall::dropDownList()
{
    RecordingReporter rep;
    COneParamDlg dlg;
    dlg.m_recall = QStringList{"SCOTT", "HR"};
    open(dlg, rep);
    // The recall helper is a child object of the edit it serves; withoutValuesNothingChanges
    // checks that none is made when there are no values.
    auto* recall = dlg.valueEdit()->findChild<ValueRecall*>();
    QVERIFY(recall);
    QTest::keyClick(dlg.valueEdit(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = recall->completer()->popup();
    // QTRY_VERIFY keeps polling, because the popup may show only after the event loop has run.
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 2);
    // The list keeps the values in the order given, so row 1 is HR.
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("HR"));
    // Choosing from the list puts the value in the edit.
    list->setCurrentIndex(list->model()->index(1, 0));
    QCOMPARE(dlg.valueEdit()->text(), QStringLiteral("HR"));
    // position() is the zero-based index into the recall list of the value the edit now shows.
    QCOMPARE(recall->position(), 1);
}

void TestPromptRecall::withoutValuesNothingChanges()
{
    RecordingReporter rep;
    COneParamDlg dlg;
    open(dlg, rep);
    QVERIFY(!dlg.valueEdit()->findChild<ValueRecall*>());
    // Without values the edit gets no actions either.
    QVERIFY(dlg.valueEdit()->actions().isEmpty());
    QTest::keyClick(dlg.valueEdit(), Qt::Key_Down);
    QCOMPARE(dlg.valueEdit()->text(), QString());
}

void TestPromptRecall::valuesFromTheRecall()
{
    RecordingReporter rep;
    QtPromptDialogs prompts(nullptr, &rep);
    QStringList asked;
    // The callback records each name it is asked for and returns the same two values for every
    // prompt.
    prompts.setRecall([&](const std::string& prompt) {
        asked << QString::fromStdString(prompt);
        return std::vector<std::string>{"EMP", "DEPT"};
    });
    QString opened, recalled;
    // Any window other than the two-parameter dialog is closed, so that the modal call returns.
    ModalDriver driver([&](QWidget* w) {
        auto* dlg = qobject_cast<CTwoParamDlg*>(w);
        if (!dlg) {
            w->close();
            return;
        }
        opened = dlg->value1Edit()->text() + "|" + dlg->value2Edit()->text();
        // One Down gives the first edit EMP; the second edit needs two Downs to reach DEPT.
        QTest::keyClick(dlg->value1Edit(), Qt::Key_Down);
        QTest::keyClick(dlg->value2Edit(), Qt::Key_Down);
        QTest::keyClick(dlg->value2Edit(), Qt::Key_Down);
        QTest::keyClick(dlg->value2Edit(), Qt::Key_Return);
    });
    const auto values = prompts.askTwoParameters("Objects", "Owner", "Type");
    // Both edits opened empty, which leaves only the separator.
    QCOMPARE(opened, QStringLiteral("|"));
    // The recall is asked with arg1 and arg2, not with the labels Owner and Type passed to
    // askTwoParameters.
    QCOMPARE(asked, (QStringList{"arg1", "arg2"}));
    QVERIFY(values);
    QCOMPARE(values->first, std::string("EMP"));
    QCOMPARE(values->second, std::string("DEPT"));
}

QTEST_MAIN(TestPromptRecall)
#include "test_prompt_recall.moc"
