/*
 * Qt Test cases for the database-choice dialog. Most cases build a CChooseDatabaseDlg, seed its
 * public members (alias, version index, user, password), run OnInitDialog through open(), drive
 * the widgets with simulated keys or clicks, and then check what accept() or a rejection leaves in
 * those members. The alias list comes from a tnsnames.ora found through TNS_ADMIN, which
 * AliasFolder points at a scratch folder for the length of a test, or through a ClientEnvironment
 * home when TNS_ADMIN is unset. The last cases go through ChooseDatabaseDialog with a ModalDriver
 * acting on the modal window, and check the ConnectionSettings copied back on OK and left alone on
 * cancel.
 */
#include "support/ModalHelper.h"

#include "catalogue/ClientEnvironment.h"
#include "catalogue/TaskCatalogue.h"
#include "catalogue/TaskViewers.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CChooseDatabaseDlg.h"
#include "ui/dialogs/Dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>

using namespace pellix;
using namespace pellix::ui;
using dialogtest::ModalDriver;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

namespace {

// PELLIX_TEST_DATA must expand to a string literal, since it is joined to "/dialogs" by literal
// concatenation at compile time.
const QString kData = QStringLiteral(PELLIX_TEST_DATA "/dialogs");

// Collects every entry of a combo box in order, so a whole list can be checked in one QCOMPARE.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// OnInitDialog fills the widgets from the members before the window is shown. Waiting for the
// window to become active makes the later focusWidget checks and key clicks land in this dialog. A
// QVERIFY failure here returns only from this helper, so the caller goes on after the failure is
// recorded.
void open(CChooseDatabaseDlg& dlg)
{
    dlg.OnInitDialog();
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

// A TNS_ADMIN folder holding `fixture` as tnsnames.ora (none when empty).
struct AliasFolder {
    ScratchDir dir;
    // Held in an optional so that it is set in the constructor body, after the file copy. Members
    // are destroyed in reverse order, so env goes before dir.
    std::optional<ScopedEnv> env;
    explicit AliasFolder(const QString& fixture)
    {
        // With an empty fixture nothing is copied, but TNS_ADMIN still points at the empty folder,
        // so the dialog finds no alias file.
        if (!fixture.isEmpty())
            QVERIFY(QFile::copy(kData + "/" + fixture, dir.file("tnsnames.ora")));
        env.emplace("TNS_ADMIN", dir.path().toStdString());
    }
};

} // namespace

class TestDatabaseDialog : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void aliasSelection_data();
    void aliasSelection();
    void aliasFileOfTheHome();
    void versionPreset_data();
    void versionPreset();
    void userCapitalsAndMaskedPassword();
    void typedAliasIsTaken();
    void enterInTheAliasBoxPressesOk();
    void cancelKeepsTheMembers();
    void chooseDatabaseOkUnchanged();
    void chooseDatabaseCancel();
    void chooseSevenMakesTheSqlViewerUseSqlFile7();
    void chooseDatabaseTakesThePickedAlias();
};

void TestDatabaseDialog::layout()
{
    AliasFolder folder("");
    CChooseDatabaseDlg dlg;
    open(dlg);
    QCOMPARE(dlg.windowTitle(), QString("Choose a database"));
    QStringList labels;
    for (const char* name : {"labelAlias", "labelVersion", "labelUser", "labelPassword"})
        labels << dlg.findChild<QLabel*>(name)->text();
    QCOMPARE(labels, (QStringList{"Database alias name", "Database version", "User  ( / for EXTERNALY)", "Password"}));
    QVERIFY(dlg.m_cbAlias->isEditable());
    QVERIFY(!dlg.m_cbVersion->isEditable());
    QCOMPARE(items(dlg.m_cbVersion), (QStringList{"8.x", "7.x"}));
    QCOMPARE(dlg.passwordEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(dlg.okButton()->isDefault());

    // Tab order as the form lists it, starting on the alias box.
    QList<QWidget*> cycle;
    // Seven steps visit the six widgets and come back to the first. Focus in the editable combo
    // sits on its inner line edit, so that edit is mapped to the combo before comparing.
    for (int i = 0; i < 7; ++i) {
        QWidget* w = QApplication::focusWidget();
        cycle << (w == dlg.m_cbAlias->lineEdit() ? dlg.m_cbAlias : w);
        QTest::keyClick(w, Qt::Key_Tab);
    }
    QCOMPARE(cycle, (QList<QWidget*>{dlg.m_cbAlias, dlg.m_cbVersion, dlg.userEdit(), dlg.passwordEdit(), dlg.okButton(),
                                     dlg.cancelButton(), dlg.m_cbAlias}));
}

void TestDatabaseDialog::aliasSelection_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("shown");

    // The expected list keeps an empty entry, a '#' entry and ORCL twice, so the dialog neither
    // filters nor de-duplicates what it reads.
    const QStringList tns{"", "# old", "demo", "ORCL", "ORCL", "PROD.WORLD"};
    const QStringList world{"ORCL.WORLD", "PROD.WORLD"};
    QTest::newRow("ORCL picks ORCL.WORLD") << "world.ora"
                                           << "ORCL" << world << 0 << "ORCL.WORLD";
    // "orcl" matches ORCL regardless of case, and of the two ORCL entries the first, at index 3,
    // is selected.
    QTest::newRow("orcl picks ORCL") << "tnsnames.ora"
                                     << "orcl" << tns << 3 << "ORCL";
    // No entry equals "prod", so PROD.WORLD is chosen by the part before its dot, again regardless
    // of case.
    QTest::newRow("prod picks PROD.WORLD") << "tnsnames.ora"
                                           << "prod" << tns << 5 << "PROD.WORLD";
    QTest::newRow("unknown alias kept") << "world.ora"
                                        << "TEST" << world << -1 << "TEST";
    // A current alias longer than every entry matches none, so the index is -1 and the member text
    // is shown unchanged.
    QTest::newRow("longer than any entry") << "world.ora"
                                           << "ORCL.WORLD.COM" << world << -1 << "ORCL.WORLD.COM";
    QTest::newRow("empty alias picks the first entry") << "world.ora"
                                                       << "" << world << 0 << "ORCL.WORLD";
    QTest::newRow("no alias file") << ""
                                   << "ORCL" << QStringList{} << -1 << "ORCL";
}

void TestDatabaseDialog::aliasSelection()
{
    QFETCH(QString, fixture);
    QFETCH(QString, current);
    QFETCH(QStringList, list);
    QFETCH(int, selected);
    QFETCH(QString, shown);

    AliasFolder folder(fixture);
    CChooseDatabaseDlg dlg;
    dlg.m_strAlias = current;
    open(dlg);
    QCOMPARE(items(dlg.m_cbAlias), list);
    // An index of -1 means no entry is selected, although the edit still shows the member's text.
    QCOMPARE(dlg.m_cbAlias->currentIndex(), selected);
    QCOMPARE(dlg.m_cbAlias->currentText(), shown);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.m_cbAlias));
    // accept stores what the box shows, so a matched alias is replaced by the full list entry; for
    // example "ORCL" becomes "ORCL.WORLD".
    dlg.accept();
    QCOMPARE(dlg.m_strAlias, shown);
}

void TestDatabaseDialog::aliasFileOfTheHome()
{
    ScratchDir dir;
    QVERIFY(QDir().mkpath(dir.file("home/net80/admin")));
    QVERIFY(QFile::copy(kData + "/world.ora", dir.file("home/net80/admin/tnsnames.ora")));
    // The home folder, the plus80 name and the net80 name make up the environment. With TNS_ADMIN
    // given no value, the dialog reads home/net80/admin/tnsnames.ora.
    ClientEnvironment env{dir.file("home").toStdString(), "plus80", "net80"};
    ScopedEnv tns("TNS_ADMIN", std::nullopt);
    CChooseDatabaseDlg dlg;
    dlg.setClientEnvironment(&env);
    open(dlg);
    QCOMPARE(items(dlg.m_cbAlias), (QStringList{"ORCL.WORLD", "PROD.WORLD"}));

    // TNS_ADMIN naming a folder without the file: empty list, no fallback.
    QVERIFY(QDir().mkdir(dir.file("tns")));
    ScopedEnv tnsSet("TNS_ADMIN", dir.file("tns").toStdString());
    dlg.m_strAlias = "ORCL";
    // Rerunning OnInitDialog rebuilds the list from the now-set TNS_ADMIN. The home file is not
    // read, the box ends up empty, and the member's text still shows.
    dlg.OnInitDialog();
    QCOMPARE(dlg.m_cbAlias->count(), 0);
    QCOMPARE(dlg.m_cbAlias->currentText(), QString("ORCL"));
}

void TestDatabaseDialog::versionPreset_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("shown");
    QTest::newRow("8.x") << 0 << "8.x";
    QTest::newRow("7.x") << 1 << "7.x";
    QTest::newRow("none") << -1 << "";
    QTest::newRow("out of range") << 5 << "";
}

void TestDatabaseDialog::versionPreset()
{
    QFETCH(int, preset);
    QFETCH(QString, shown);
    AliasFolder folder("");
    CChooseDatabaseDlg dlg;
    // Only 0 and 1 name entries. Any other index, such as 5 or -1, leaves the version box blank,
    // and accept writes -1 back.
    dlg.m_nVersion = preset;
    open(dlg);
    QCOMPARE(dlg.m_cbVersion->currentText(), shown);
    dlg.accept();
    QCOMPARE(dlg.m_nVersion, shown.isEmpty() ? -1 : preset);
}

void TestDatabaseDialog::userCapitalsAndMaskedPassword()
{
    AliasFolder folder("");
    CChooseDatabaseDlg dlg;
    dlg.m_strUser = "SYSTEM";
    dlg.m_strPassword = "tulipan";
    open(dlg);
    QCOMPARE(dlg.userEdit()->text(), QString("SYSTEM"));
    QCOMPARE(dlg.passwordEdit()->text(), QString("tulipan"));
    // The fields are cleared first so that the typed text replaces the preset values.
    dlg.userEdit()->clear();
    QTest::keyClicks(dlg.userEdit(), "scott");
    dlg.passwordEdit()->clear();
    QTest::keyClicks(dlg.passwordEdit(), "Tiger");
    QCOMPARE(dlg.userEdit()->text(), QString("SCOTT"));
    // The password edit keeps the case but shows only mask characters: five copies of one
    // character for the five letters typed.
    QCOMPARE(dlg.passwordEdit()->displayText(), QString(5, dlg.passwordEdit()->displayText().at(0)));
    QVERIFY(!dlg.passwordEdit()->displayText().contains("Tiger"));
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_strUser, QString("SCOTT"));
    QCOMPARE(dlg.m_strPassword, QString("Tiger")); // case kept
}

void TestDatabaseDialog::typedAliasIsTaken()
{
    AliasFolder folder("world.ora");
    CChooseDatabaseDlg dlg;
    dlg.m_strAlias = "ORCL";
    open(dlg);
    // Selecting everything makes the typed text replace ORCL rather than being added to it.
    dlg.m_cbAlias->lineEdit()->selectAll();
    QTest::keyClicks(dlg.m_cbAlias->lineEdit(), "pro");
    // Nothing is completed behind the user's back.
    QCOMPARE(dlg.m_cbAlias->currentText(), QString("pro"));
    dlg.accept();
    QCOMPARE(dlg.m_strAlias, QString("pro"));
}

void TestDatabaseDialog::enterInTheAliasBoxPressesOk()
{
    AliasFolder folder("world.ora");
    CChooseDatabaseDlg dlg;
    dlg.m_strAlias = "prod";
    open(dlg);
    // Return in the editable combo's line edit presses the default OK. "prod" already selected
    // PROD.WORLD at open, so that entry is stored.
    QTest::keyClick(dlg.m_cbAlias->lineEdit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_strAlias, QString("PROD.WORLD"));
    QCOMPARE(dlg.m_cbAlias->count(), 2); // Enter added nothing to the list
}

void TestDatabaseDialog::cancelKeepsTheMembers()
{
    AliasFolder folder("world.ora");
    CChooseDatabaseDlg dlg;
    dlg.m_strAlias = "TEST";
    dlg.m_nVersion = 0;
    dlg.m_strUser = "SYSTEM";
    dlg.m_strPassword = "secret";
    open(dlg);
    // These widget changes are lost on Escape, because the members are written only on accept.
    dlg.m_cbAlias->setCurrentIndex(1);
    dlg.m_cbVersion->setCurrentIndex(1);
    QTest::keyClicks(dlg.userEdit(), "x");
    QTest::keyClick(dlg.userEdit(), Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.m_strAlias, QString("TEST"));
    QCOMPARE(dlg.m_nVersion, 0);
    QCOMPARE(dlg.m_strUser, QString("SYSTEM"));
    QCOMPARE(dlg.m_strPassword, QString("secret"));
}

void TestDatabaseDialog::chooseDatabaseOkUnchanged()
{
    AliasFolder folder("world.ora");
    // Field order is alias, version index, user, password, as the comparisons below show.
    ConnectionSettings conn{"PROD.WORLD", 0, "SYSTEM", "tulipan"};
    // Any modal window that is not the database dialog is closed, so it cannot block the test.
    ModalDriver driver([](QWidget* w) {
        auto* dlg = qobject_cast<CChooseDatabaseDlg*>(w);
        if (dlg)
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        else
            w->close();
    });
    QVERIFY(ChooseDatabaseDialog(nullptr, conn, ClientEnvironment{}));
    // seen() counts the modal windows the driver acted on, so exactly one dialog was shown.
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(QString::fromStdString(conn.databaseAlias), QString("PROD.WORLD"));
    QCOMPARE(conn.clientVersionIndex, 0);
    QCOMPARE(QString::fromStdString(conn.userName), QString("SYSTEM"));
    QCOMPARE(QString::fromStdString(conn.password), QString("tulipan"));
}

void TestDatabaseDialog::chooseDatabaseCancel()
{
    AliasFolder folder("world.ora");
    ConnectionSettings conn{"DEMO", 0, "SYSTEM", "tulipan"};
    ModalDriver driver([](QWidget* w) {
        auto* dlg = qobject_cast<CChooseDatabaseDlg*>(w);
        if (dlg) {
            dlg->m_cbAlias->setCurrentIndex(0);
            dlg->m_cbVersion->setCurrentIndex(1);
            QTest::keyClicks(dlg->userEdit(), "scott");
        }
        // Closing the dialog counts as a rejection: ChooseDatabaseDialog returns false and the
        // edits made above never reach conn.
        w->close(); // the close box
    });
    QVERIFY(!ChooseDatabaseDialog(nullptr, conn, ClientEnvironment{}));
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(QString::fromStdString(conn.databaseAlias), QString("DEMO"));
    QCOMPARE(conn.clientVersionIndex, 0);
    QCOMPARE(QString::fromStdString(conn.userName), QString("SYSTEM"));
    QCOMPARE(QString::fromStdString(conn.password), QString("tulipan"));
}

void TestDatabaseDialog::chooseSevenMakesTheSqlViewerUseSqlFile7()
{
    AliasFolder folder("");
    // Two files with different text, so the text read back shows which one was chosen.
    folder.dir.write("t7.sql", "select 7 from dual;\n");
    folder.dir.write("t8.sql", "select 8 from dual;\n");
    ConnectionSettings conn{"DEMO", 0, "SYSTEM", "tulipan"};
    ModalDriver driver([](QWidget* w) {
        auto* dlg = qobject_cast<CChooseDatabaseDlg*>(w);
        if (!dlg) {
            w->close();
            return;
        }
        // Down moves the version box from 8.x (index 0) to 7.x (index 1), and Return then presses
        // OK.
        QTest::keyClick(dlg->m_cbVersion, Qt::Key_Down);
        QTest::keyClick(dlg->m_cbVersion, Qt::Key_Return);
    });
    QVERIFY(ChooseDatabaseDialog(nullptr, conn, ClientEnvironment{}));
    QCOMPARE(conn.clientVersionIndex, 1);
    TaskRecord task{};
    // The sqlFile fields are char arrays filled by strcpy. Index 1 makes ReadTaskSql read
    // sqlFile7, and the file's "\n" line end comes back as "\r\n".
    std::strcpy(task.sqlFile7, "t7.sql");
    std::strcpy(task.sqlFile8, "t8.sql");
    QCOMPARE(QString::fromStdString(ReadTaskSql(task, conn.clientVersionIndex).text),
             QString("select 7 from dual;\r\n"));
}

void TestDatabaseDialog::chooseDatabaseTakesThePickedAlias()
{
    AliasFolder folder("world.ora");
    ConnectionSettings conn{"orcl", 1, "SYSTEM", "tulipan"};
    // Return presses the default OK without touching any widget. The version index 1 passes
    // through unchanged, and "orcl" is replaced by the list entry it selected.
    ModalDriver driver([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    QVERIFY(ChooseDatabaseDialog(nullptr, conn, ClientEnvironment{}));
    // The list entry's case wins.
    QCOMPARE(QString::fromStdString(conn.databaseAlias), QString("ORCL.WORLD"));
    QCOMPARE(conn.clientVersionIndex, 1);
}

QTEST_MAIN(TestDatabaseDialog)
#include "test_database_dialog.moc"
