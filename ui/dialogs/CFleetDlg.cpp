/*
 * Builds the "Run on several databases" dialog: a checkable alias list, a filter and "Select all"
 * over it, the shared login and the number of parallel runs. The constructor presets the checks
 * and the job count from the fleet settings file and the login from the given ConnectionSettings.
 * choice() reads the controls back. accept() refuses an empty selection and otherwise writes the
 * checked aliases and the job count to the settings before closing. ChooseFleetDialog runs the
 * dialog and returns choice() only after OK.
 */
#include "ui/dialogs/CFleetDlg.h"

#include "base/Reporter.h"
#include "run/FleetRun.h"
#include "ui/MessageBoxReporter.h"
#include "ui/UserSettings.h"
#include "ui/dialogs/DialogLook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace pellix::ui {

namespace {

const char* const kMsgNoDatabase = "Choose at least one database";
// Written on OK and read by the constructor; only these two keys are stored, so the user and
// password are not.
const QString kKeyAliases = QStringLiteral("fleet/aliases");
const QString kKeyJobs = QStringLiteral("fleet/jobs");

// The fleet's own settings file under the XDG configuration folder. The
// password is never stored; what is, stays the user's alone.
std::unique_ptr<QSettings> fleetSettings() { return OpenUserSettings(QStringLiteral("fleet")); }

} // namespace

CFleetDlg::CFleetDlg(const std::vector<std::string>& aliases, const ConnectionSettings& conn, QWidget* parent,
                     Reporter* reporter)
    : QDialog(parent), m_filter(new QLineEdit(this)), m_list(new QListWidget(this)), m_user(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_version(new QComboBox(this)), m_jobs(new QSpinBox(this)), m_reporter(reporter)
{
    setWindowTitle(QStringLiteral("Run on several databases"));
    // A set of the aliases checked at the last OK. A remembered name that is not in `aliases` gets
    // no item, so the next OK drops it.
    const std::unique_ptr<QSettings> settings = fleetSettings();
    const QStringList remembered = settings->value(kKeyAliases).toStringList();
    const QSet<QString> chosen(remembered.begin(), remembered.end());

    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    // One item per alias, in the order given, checked when it was checked last time.
    for (const std::string& a : aliases) {
        auto* item = new QListWidgetItem(QString::fromStdString(a), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(chosen.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    auto* selectAllButton = new QPushButton(QStringLiteral("Select &all"), this);
    m_user->setText(QString::fromStdString(conn.userName));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setText(QString::fromStdString(conn.password));
    m_version->addItems({QStringLiteral("8.x"), QStringLiteral("7.x")});
    // Any index but 1, including -1 for none, falls back to index 0, "8.x".
    m_version->setCurrentIndex(conn.clientVersionIndex == 1 ? 1 : 0);
    m_jobs->setRange(1, kMaxFleetJobs);
    // A missing key gives kDefaultFleetJobs. The spin box clamps a stored value to
    // 1..kMaxFleetJobs, so a non-number (toInt gives 0) shows 1.
    m_jobs->setValue(settings->value(kKeyJobs, kDefaultFleetJobs).toInt());

    auto* top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(selectAllButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User:"), m_user);
    form->addRow(QStringLiteral("&Password:"), m_password);
    form->addRow(QStringLiteral("&Client version:"), m_version);
    form->addRow(QStringLiteral("&Runs at once:"), m_jobs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, &CFleetDlg::applyFilter);
    connect(selectAllButton, &QPushButton::clicked, this, &CFleetDlg::selectAll);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFleetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs after the button box exists, since it looks the box up among the children.
    PlainButtons(*this);
}

// Hides each item whose text lacks the trimmed filter, ignoring case. "prod " shows "PROD1"; an
// empty filter shows every item. Hidden items keep their check.
void CFleetDlg::applyFilter(const QString& text)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setHidden(!m_list->item(i)->text().contains(text.trimmed(), Qt::CaseInsensitive));
}

// Unchecks nothing, and leaves hidden items as they are.
void CFleetDlg::selectAll()
{
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->isHidden())
            m_list->item(i)->setCheckState(Qt::Checked);
}

// Takes the checked aliases in list order, hidden ones included. The login fields are copied
// untouched, and the version index is 0 or 1.
FleetChoice CFleetDlg::choice() const
{
    FleetChoice c;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            c.aliases.push_back(m_list->item(i)->text().toStdString());
    c.conn.userName = m_user->text().toStdString();
    c.conn.password = m_password->text().toStdString();
    c.conn.clientVersionIndex = m_version->currentIndex();
    c.jobs = m_jobs->value();
    return c;
}

void CFleetDlg::accept()
{
    const FleetChoice c = choice();
    // The message goes through the injected Reporter, or message boxes when none was given.
    // Returning keeps the dialog open.
    if (c.aliases.empty()) {
        (m_reporter ? *m_reporter : messageBoxReporter())
            .showMessage(static_cast<QWidget*>(this), kCaptionError, kMsgNoDatabase);
        return;
    }
    QStringList aliases;
    for (const std::string& a : c.aliases)
        aliases << QString::fromStdString(a);
    const std::unique_ptr<QSettings> settings = fleetSettings();
    settings->setValue(kKeyAliases, aliases);
    settings->setValue(kKeyJobs, c.jobs);
    // Called after writing, on the same settings object.
    KeepSettingsPrivate(*settings);
    QDialog::accept();
}

std::optional<FleetChoice> ChooseFleetDialog(QWidget* owner, const std::vector<std::string>& aliases,
                                             const ConnectionSettings& conn)
{
    CFleetDlg dlg(aliases, conn, owner);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog still exists here, so its controls can be read after exec.
    return dlg.choice();
}

} // namespace pellix::ui
