// Every dialog of the window, as it opens: the whole caption and every label
// show, labels sit beside their fields, form dialogs keep a fixed size with
// no empty band, and no button carries an icon, even under a desktop style
// that puts icons on a button box's buttons.
#include "app/CAboutDlg.h"
#include "catalogue/Session.h"
#include "journal/Journal.h"
#include "support/ModalHelper.h"
#include "support/TestSupport.h"
#include "ui/CCompareDlg.h"
#include "ui/CFindDlg.h"
#include "ui/CHistoryDlg.h"
#include "ui/MessageBoxReporter.h"
#include "ui/dialogs/CChooseDatabaseDlg.h"
#include "ui/dialogs/CFleetDlg.h"
#include "ui/dialogs/CPromptDlgs.h"
#include "ui/dialogs/CViewerDlgs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace pellix;
using namespace pellix::ui;

namespace {

// What the GNOME and KDE desktops ask for: icons on a button box's buttons.
class IconButtonsStyle final : public QProxyStyle {
public:
    // Built on Fusion so that every hint and metric except the one changed below comes from the
    // same style on any desktop the test runs on.
    IconButtonsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        // Only this hint is changed: answering 1 asks a QDialogButtonBox to put icons on its
        // standard buttons, which every dialog under test must still refuse.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// One value for each dialog that make() can build.
enum class Kind { OneParam, TwoParam, Query, Database, Find, About, Description, Sql, Fleet, History, Compare };

} // namespace

// Needed so Kind can be a column of the data table and be read back with QFETCH.
Q_DECLARE_METATYPE(Kind)

namespace {

// The widest caption a title bar may need: a bold face, with room for the
// window's close box beside it.
int captionNeed(const QWidget& dlg)
{
    QFont bold = dlg.font();
    bold.setBold(true);
    // Bold, because title bars often draw the caption bold, plus 64 pixels for the close box. For
    // example, a caption 180 pixels wide in bold needs a dialog at least 244 wide.
    return QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()) + 64;
}

// Gives a widget's rectangle in the dialog's coordinates, so that widgets sitting in different
// nested layouts can be compared.
QRect inDialog(QWidget* dlg, QWidget* w) { return QRect(w->mapTo(dlg, QPoint(0, 0)), w->size()); }

} // namespace

// The test case sets XDG_CONFIG_HOME and PELLIX_JOURNAL to paths inside a temporary folder before
// it builds any dialog.
class TestDialogLook : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // These are held as members so the variables stay set through every test function, not just
    // initTestCase.
    std::unique_ptr<testsupport::ScopedEnv> m_config;
    std::unique_ptr<testsupport::ScopedEnv> m_journal;
    // This is created only after PELLIX_JOURNAL points into the temporary folder; the history
    // dialog is built on it.
    std::unique_ptr<Journal> m_journalDb;
    ConnectionSettings m_conn;

    // Builds a dialog without showing it. Prompt dialogs get their caption and labels through
    // members, and OnInitDialog runs only after those are set, so the texts are in place when it
    // runs. Kinds other than OneParam, TwoParam and Query ignore the texts.
    std::unique_ptr<QDialog> make(Kind kind, const QString& caption, const QString& label1, const QString& label2)
    {
        switch (kind) {
        case Kind::OneParam: {
            auto dlg = std::make_unique<COneParamDlg>();
            dlg->m_title = caption;
            dlg->m_label = label1;
            dlg->OnInitDialog();
            return dlg;
        }
        case Kind::TwoParam: {
            auto dlg = std::make_unique<CTwoParamDlg>();
            dlg->m_title = caption;
            dlg->m_label1 = label1;
            dlg->m_label2 = label2;
            dlg->OnInitDialog();
            return dlg;
        }
        case Kind::Query: {
            auto dlg = std::make_unique<CQueryDlg>();
            dlg->m_title = caption;
            dlg->OnInitDialog();
            return dlg;
        }
        case Kind::Database: {
            auto dlg = std::make_unique<CChooseDatabaseDlg>();
            dlg->OnInitDialog();
            return dlg;
        }
        case Kind::Find:
            return std::make_unique<CFindDlg>();
        case Kind::About:
            return std::make_unique<CAboutDlg>();
        case Kind::Description: {
            auto dlg = std::make_unique<CDescriptionDlg>();
            dlg->OnInitDialog();
            return dlg;
        }
        case Kind::Sql: {
            auto dlg = std::make_unique<CSqlDlg>();
            dlg->OnInitDialog();
            return dlg;
        }
        case Kind::Fleet:
            return std::make_unique<CFleetDlg>(std::vector<std::string>{"DEMO", "PROD"}, m_conn);
        case Kind::History:
            return std::make_unique<CHistoryDlg>(*m_journalDb);
        case Kind::Compare:
            return std::make_unique<CCompareDlg>(JournalRun{}, JournalRun{});
        }
        // Reached only for a value outside Kind; look() would then dereference null.
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_config = std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", m_home.filePath("config").toStdString());
        m_journal = std::make_unique<testsupport::ScopedEnv>("PELLIX_JOURNAL", m_home.filePath("j.db").toStdString());
        m_journalDb = std::make_unique<Journal>();
        // The style is set before any dialog exists, so every dialog built later uses it;
        // QApplication takes ownership of the style object.
        QApplication::setStyle(new IconButtonsStyle);
        // The style does put icons on a bare button box: the check below can fail.
        QDialogButtonBox box(QDialogButtonBox::Ok);
        // This shows the hint really works. Without it, the icon checks in look() would pass
        // whatever the dialogs did.
        QVERIFY(!box.button(QDialogButtonBox::Ok)->icon().isNull());
    }

    void look_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<bool>("fixed");
        // Rows whose fixed column is false carry an empty size, which look() never reads because
        // it returns before the size checks.
        QTest::addColumn<QSize>("designSize"); // the form's own size, kept where nothing needs more

        QTest::newRow("one parameter") << Kind::OneParam << "Search the parameters"
                                       << "Part of the name" << QString() << true << QSize(250, 135);
        // Both texts are wider than the design width, so this row tests growth beyond 250 pixels.
        QTest::newRow("one parameter, long texts")
            << Kind::OneParam << "Search the parameters of the instance and of every session"
            << "Name or part of the name of the parameter" << QString() << true << QSize(250, 135);
        QTest::newRow("one parameter, no caption")
            << Kind::OneParam << QString() << "User name" << QString() << true << QSize(250, 135);
        QTest::newRow("two parameters") << Kind::TwoParam << "Objects of a user"
                                        << "Owner"
                                        << "Object type (% = all)" << true << QSize(250, 158);
        QTest::newRow("query") << Kind::Query << "Enter a query (in SQL)" << QString() << QString() << true
                               << QSize(276, 167);
        QTest::newRow("database") << Kind::Database << QString() << QString() << QString() << true << QSize(340, 167);
        QTest::newRow("find") << Kind::Find << QString() << QString() << QString() << true << QSize(250, 130);
        QTest::newRow("about") << Kind::About << QString() << QString() << QString() << true << QSize(340, 120);
        QTest::newRow("description") << Kind::Description << QString() << QString() << QString() << false << QSize();
        QTest::newRow("sql") << Kind::Sql << QString() << QString() << QString() << false << QSize();
        QTest::newRow("fleet") << Kind::Fleet << QString() << QString() << QString() << false << QSize();
        QTest::newRow("history") << Kind::History << QString() << QString() << QString() << false << QSize();
        QTest::newRow("compare") << Kind::Compare << QString() << QString() << QString() << false << QSize();
    }
    void look()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        QFETCH(bool, fixed);
        QFETCH(QSize, designSize);
        std::unique_ptr<QDialog> dlg = make(kind, caption, label1, label2);
        // Dialogs that choose their own title get an empty caption here, so only a supplied
        // caption is compared.
        if (!caption.isEmpty())
            QCOMPARE(dlg->windowTitle(), caption);
        dlg->show();
        // Waiting for exposure makes sizes and visibility reflect the layout as it is actually
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));

        // The whole caption.
        QVERIFY2(dlg->width() >= captionNeed(*dlg),
                 qPrintable(QStringLiteral("%1 < %2").arg(dlg->width()).arg(captionNeed(*dlg))));

        // Every label whole, on one line, level with its field.
        for (QLabel* label : dlg->findChildren<QLabel*>()) {
            // Rich text is skipped because horizontalAdvance of its raw markup says nothing about
            // the width it is drawn at.
            if (!label->isVisible() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            // What shows: a mnemonic's & is not drawn.
            QString shown = label->text();
            // Each & that is not followed by another & is removed, so "&Owner" becomes "Owner" and
            // "A&&B" becomes "A&B".
            shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            const int need = label->fontMetrics().horizontalAdvance(shown);
            QVERIFY2(label->contentsRect().width() >= need, qPrintable(label->text()));
            // A label with a buddy must stay on one line, and its vertical centre must fall within
            // the field's rows. For example, a centre at y 20 passes against a field spanning 12
            // to 33.
            if (QWidget* field = label->buddy()) {
                QVERIFY2(!label->wordWrap(), qPrintable(label->text()));
                const QRect l = inDialog(dlg.get(), label);
                const QRect f = inDialog(dlg.get(), field);
                QVERIFY2(l.center().y() >= f.top() && l.center().y() <= f.bottom(), qPrintable(label->text()));
            }
        }

        // No button with an icon, whatever the style asks.
        const QList<QAbstractButton*> buttons = dlg->findChildren<QAbstractButton*>();
        // Only push buttons are checked; other QAbstractButtons, such as check boxes, are left
        // alone.
        for (QAbstractButton* b : buttons)
            if (qobject_cast<QPushButton*>(b))
                QVERIFY2(b->icon().isNull(), qPrintable(b->text()));

        // Resizable dialogs are checked only for caption, labels and icons.
        if (!fixed)
            return;
        // A fixed size, nothing to maximise, the design size unless more is needed.
        QCOMPARE(dlg->minimumSize(), dlg->maximumSize());
        QCOMPARE(dlg->size(), dlg->minimumSize());
        QCOMPARE(dlg->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(dlg->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(!(dlg->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(dlg->windowFlags() & Qt::WindowMinimizeButtonHint));
        // The dialog is never smaller than its design size, whatever it holds.
        QVERIFY(dlg->width() >= designSize.width() && dlg->height() >= designSize.height());
        // The exact design width is required only when neither the caption nor the content needs
        // more. For example, the "one parameter" row must be exactly 250 wide, while the
        // long-texts row only has to meet the lower bound.
        if (captionNeed(*dlg) < designSize.width() && dlg->sizeHint().width() <= designSize.width())
            QCOMPARE(dlg->width(), designSize.width());

        // No empty band: the fields stand as far from the buttons as from the
        // top, give or take the layout's spacing; content beside the buttons
        // sits in the middle.
        QRect fields, row;
        // Only direct children are measured. Each one's rectangle is united either into the button
        // row or into the fields.
        for (QWidget* w : dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            const bool isButtons = qobject_cast<QPushButton*>(w) || qobject_cast<QDialogButtonBox*>(w);
            (isButtons ? row : fields) |= inDialog(dlg.get(), w);
        }
        // Without both rectangles the distances below would mean nothing.
        QVERIFY(!fields.isEmpty() && !row.isEmpty());
        // A layout's spacing() can be -1 when the style decides it, so 6 pixels is the floor for
        // the tolerance.
        const int spacing = qMax(dlg->layout()->spacing(), 6);
        // Buttons below the fields: the gap between them may exceed the top margin by at most two
        // spacings. For example, with fields starting at 11 and a spacing of 6, the band may be at
        // most 23.
        if (row.top() >= fields.bottom()) {
            const int band = row.top() - fields.bottom();
            QVERIFY2(band <= fields.top() + 2 * spacing,
                     qPrintable(QStringLiteral("band %1, top %2").arg(band).arg(fields.top())));
        } else {
            // Buttons beside the fields: the space under the fields must match the space above
            // them within one spacing. For example, top 12, height 130 and fields ending at 115
            // leave 15 below, a difference of 3, which passes.
            const int below = dlg->height() - fields.bottom();
            QVERIFY2(qAbs(below - fields.top()) <= spacing,
                     qPrintable(QStringLiteral("top %1, below %2").arg(fields.top()).arg(below)));
        }
    }

    // The message boxes' OK, like every other button, without an icon.
    void messageBoxButtons()
    {
        QStringList seen;
        // Records each push button's text, tagged when it has an icon, then closes the box so the
        // test does not wait on it.
        dialogtest::ModalDriver driver([&seen](QWidget* box) {
            for (QPushButton* b : box->findChildren<QPushButton*>())
                seen << b->text() + (b->icon().isNull() ? QString() : QStringLiteral(" [icon]"));
            box->close();
        });
        messageBoxReporter().showMessage(nullptr, "Error", "The parameter is empty");
        QCOMPARE(driver.seen(), 1);
        // Exactly one button, OK, and no " [icon]" tag appended to it.
        QCOMPARE(seen, QStringList{QStringLiteral("OK")});
    }

    // A prompt opened again with other texts fits them again, from its design size.
    void promptRefits()
    {
        // The same dialog object is initialised twice, first with long texts, to show that the
        // second OnInitDialog sizes from the design size rather than keeping the larger size.
        COneParamDlg dlg;
        dlg.m_title = QStringLiteral("Search the parameters of the instance and of every session");
        dlg.m_label = QStringLiteral("Name or part of the name of the parameter");
        dlg.OnInitDialog();
        const QSize wide = dlg.size();
        dlg.m_title = QStringLiteral("Choose a user");
        dlg.m_label = QStringLiteral("User name");
        dlg.OnInitDialog();
        QVERIFY(dlg.width() < wide.width());
        // 250 by 135 is the design size that look_data gives the one-parameter prompt.
        QCOMPARE(dlg.size(), QSize(250, 135));
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    }
};

// QTEST_MAIN supplies the QApplication that the widgets need and runs each private slot as a test.
QTEST_MAIN(TestDialogLook)
#include "test_dialog_look.moc"
