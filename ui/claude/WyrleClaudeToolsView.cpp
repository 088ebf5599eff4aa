/*
 * Builds the Claude tools page once and then keeps it in step with its page model. Controls send
 * what the person does to the model, and the model's changed signal comes back either to
 * refresh(), which sets sections, switches and lists, or to refreshDialogs(), which opens and
 * closes the message boxes and then runs refresh() as well. The rows of the four lists are the
 * only part built anew later, and only when their snapshot differs from the one last shown.
 */
#include "ui/claude/WyrleClaudeToolsView.h"

#include "base/text/Whitespace.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/claude/ClaudeToolsPageTexts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Must match the key that fillFolders() and fillHosts() look for in the busy list, or the switches
// and the rows would lock at different times.
const QString claudeToolsViewAllowanceKey = QStringLiteral("allowance");

// Makes the empty container that one of the fill methods later clears and refills; the container
// itself stays in the section throughout.
QWidget *claudeToolsListHost(SettingsFormSection &section)
{
    auto *rows = new QWidget(&section);
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    section.addRow(rows);
    return rows;
}

// Returned unconnected and unchecked: the caller connects clicked, and refresh() sets the state.
QCheckBox *claudeToolsSwitch(const QString &text, const QString &name, SettingsFormSection &section)
{
    auto *toggle = new QCheckBox(text, &section);
    toggle->setObjectName(name);
    toggle->setMinimumHeight(44);
    // Only the box and its label take a click, so the row is no wider.
    toggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    section.addRow(toggle);
    return toggle;
}

} // namespace

WyrleClaudeToolsView::WyrleClaudeToolsView(QString wyrleId, QString wyrleName, QString accountId,
    WyrleClaudeToolsPageModel::Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_model(new WyrleClaudeToolsPageModel(std::move(wyrleId), std::move(wyrleName), std::move(accountId),
          std::move(dependencies), this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model), ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("WyrleClaudeToolsView"));
    // The name is read from the model because the parameter has been moved from above.
    setWindowTitle(claudetoolstexts::pageTitle(m_model->wyrleName()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildStates(*layout);
    // These two fields drive the message boxes. refreshDialogs() ends with refresh(), so the page
    // is updated on either branch.
    connect(m_model, &WyrleClaudeToolsPageModel::changed, this, [this](WyrleClaudeToolsPageModel::Field field) {
        if (field == WyrleClaudeToolsPageModel::Field::turningOff
            || field == WyrleClaudeToolsPageModel::Field::errorMessage) {
            refreshDialogs();
        } else {
            refresh();
        }
    });
    refresh();
}

WyrleClaudeToolsView::~WyrleClaudeToolsView() = default;

// All sections are created here, whatever the state, and refresh() picks the visible ones. The
// order matters to the helpers called on the way: buildSwitchSections() needs m_dontAsk and
// m_xcode, buildHostEntry() needs m_hosts.
void WyrleClaudeToolsView::buildStates(QVBoxLayout &layout)
{
    auto *form = new SettingsForm(this);
    layout.addWidget(form);

    auto *loading = form->addSection();
    auto *spinnerRow = new QWidget(loading);
    spinnerRow->setObjectName(QStringLiteral("ClaudeToolsLoading"));
    spinnerRow->setMinimumHeight(44);
    auto *spinnerLayout = new QHBoxLayout(spinnerRow);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(new SmallSpinner(spinnerRow), 0, Qt::AlignCenter);
    loading->addRow(spinnerRow);
    m_loading = loading;

    auto *failed = form->addSection();
    auto *failedRow = new QWidget(failed);
    auto *failedLayout = new QHBoxLayout(failedRow);
    failedLayout->setContentsMargins(0, 0, 0, 0);
    auto *failedText = new QLabel(QString::fromUtf8("Folders and permissions couldn’t load."), failedRow);
    failedText->setWordWrap(true);
    failedLayout->addWidget(failedText, 1);
    auto *retry = new SecondaryButton(QStringLiteral("Try Again"), 6, failedRow);
    retry->setObjectName(QStringLiteral("ClaudeToolsRetryAllowance"));
    retry->setAccessibleName(QStringLiteral("Try Again, folders and permissions"));
    connect(retry, &QPushButton::clicked, m_model, &WyrleClaudeToolsPageModel::retryAllowance);
    failedLayout->addWidget(retry);
    failedRow->setMinimumHeight(44);
    failed->addRow(failedRow);
    m_loadFailed = failed;

    m_folders = form->addSection(QStringLiteral("Folders Claude Can Use"));
    m_folderRows = claudeToolsListHost(*m_folders);
    m_foldersLoading = new SmallSpinner(m_folders);
    m_foldersLoading->setObjectName(QStringLiteral("ClaudeToolsFoldersLoading"));
    m_folders->addRow(m_foldersLoading);

    m_dontAsk = form->addSection(QString::fromUtf8("Don’t Ask"));
    m_xcode = form->addSection(QStringLiteral("Xcode and Simulators"));
    buildSwitchSections();

    m_hosts = form->addSection(QStringLiteral("Allowed Hosts"),
        QString::fromUtf8("Only sandboxed commands under Don’t Ask use this list. Claude asks about unlisted hosts "
                          "unless you already allowed them for this session. Commands running outside the sandbox "
                          "aren’t limited to these hosts. *.example.com covers subdomains, not example.com itself."));
    m_hostRows = claudeToolsListHost(*m_hosts);
    buildHostEntry();

    m_always = form->addSection(QStringLiteral("Always Allowed"),
        QStringLiteral("Each came from Always Allow on an approval. After Remove, Claude asks again from its next "
                       "turn."));
    m_alwaysRows = claudeToolsListHost(*m_always);
}

void WyrleClaudeToolsView::buildSwitchSections()
{
    m_dontAskSwitch = claudeToolsSwitch(QString::fromUtf8("Offer Don’t Ask in This Wyrle"),
        QStringLiteral("ClaudeToolsDontAskSwitch"), *m_dontAsk);
    // Unlike toggled, clicked isn't emitted by setChecked(), so the state that refresh() sets is
    // never sent back to the model as a change.
    connect(m_dontAskSwitch, &QCheckBox::clicked, m_model, &WyrleClaudeToolsPageModel::setDontAsk);
    m_threadRows = claudeToolsListHost(*m_dontAsk);

    m_xcodeSwitch = claudeToolsSwitch(QStringLiteral("Allow Xcode and Simulators"),
        QStringLiteral("ClaudeToolsXcodeSwitch"), *m_xcode);
    connect(m_xcodeSwitch, &QCheckBox::clicked, m_model, &WyrleClaudeToolsPageModel::setDeveloperTools);
}

void WyrleClaudeToolsView::buildHostEntry()
{
    auto *entry = new QWidget(m_hosts);
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_hostEntry = new QLineEdit(entry);
    m_hostEntry->setObjectName(QStringLiteral("ClaudeToolsHostEntry"));
    m_hostEntry->setPlaceholderText(QStringLiteral("github.com or *.example.com"));
    m_hostEntry->setAccessibleName(QStringLiteral("Host to allow"));
    // textEdited isn't emitted by setText(), so text that refresh() writes doesn't come back as
    // typing.
    connect(m_hostEntry, &QLineEdit::textEdited, m_model, &WyrleClaudeToolsPageModel::setNewHost);
    connect(m_hostEntry, &QLineEdit::returnPressed, m_model, &WyrleClaudeToolsPageModel::addHost);
    layout->addWidget(m_hostEntry, 1);
    m_addHost = new SecondaryButton(QStringLiteral("Add"), 6, entry);
    m_addHost->setObjectName(QStringLiteral("ClaudeToolsAddHost"));
    m_addHost->setAccessibleName(QStringLiteral("Add host"));
    connect(m_addHost, &QPushButton::clicked, m_model, &WyrleClaudeToolsPageModel::addHost);
    layout->addWidget(m_addHost);
    entry->setMinimumHeight(44);
    m_hosts->addRow(entry);
}

void WyrleClaudeToolsView::refresh()
{
    const ClaudeToolsModel &tools = m_model->tools();
    const std::optional<ClaudeToolsAllowance> &allowance = tools.allowance();
    // Loading, failure and content exclude each other: no allowance and no failure shows the
    // spinner, no allowance and a failure shows the retry row, and a held allowance shows the
    // sections whatever loadFailed() says.
    m_loading->setVisible(!allowance && !tools.loadFailed());
    m_loadFailed->setVisible(!allowance && tools.loadFailed());
    for (QWidget *section : {static_cast<QWidget *>(m_folders), static_cast<QWidget *>(m_dontAsk),
             static_cast<QWidget *>(m_xcode), static_cast<QWidget *>(m_hosts)}) {
        section->setVisible(allowance.has_value());
    }
    // Without permissions this section would be a bare heading and footer, so it appears only for
    // entries or for its retry row.
    m_always->setVisible(allowance && (!tools.always().isEmpty() || tools.alwaysLoadFailed()));
    if (!allowance)
        return;

    const bool changingAllowance = m_model->isBusy(claudeToolsViewAllowanceKey);
    m_foldersLoading->setVisible(tools.macFolders().state == ClaudeToolsModel::MacFolders::State::loading);
    m_folders->setFooter(claudetoolstexts::foldersFooter(tools.macFolders(), tools.macName(), m_model->wyrleName(),
        allowance->folders.isEmpty()));
    // While a change runs a switch keeps what the person chose; then it
    // takes what the server holds, which undoes a change that failed.
    if (!changingAllowance) {
        const QSignalBlocker blocker(m_dontAskSwitch);
        m_dontAskSwitch->setChecked(allowance->dontAsk);
    }
    m_dontAskSwitch->setEnabled(!changingAllowance);
    // The flag is true only if Don't Ask is on and at least one thread is loaded: two threads give
    // true, a failed load or an empty list gives false.
    m_dontAsk->setFooter(claudetoolstexts::dontAskFooter(allowance->dontAsk && !tools.threadsLoadFailed()
        && !tools.threads().isEmpty()));
    if (!changingAllowance) {
        const QSignalBlocker blocker(m_xcodeSwitch);
        m_xcodeSwitch->setChecked(allowance->developerTools);
    }
    m_xcodeSwitch->setEnabled(!changingAllowance);
    m_xcode->setFooter(ClaudeToolsModel::xcodeToolsNote(tools.macName()));
    // setText() moves the cursor to the end, so the field is written only when it differs from the
    // model. While the two agree, the person can edit in the middle of the text undisturbed.
    if (m_hostEntry->text() != m_model->newHost())
        m_hostEntry->setText(m_model->newHost());
    m_addHost->setEnabled(m_model->canAddHost());

    const ShownLists lists = shownLists();
    // A rebuild drops every row, and with it any keyboard focus there, so it runs only for a real
    // difference. Storing the snapshot lets the next refresh() skip it.
    if (lists != m_shownLists) {
        rebuildLists(lists);
        m_shownLists = lists;
    }
}

// Brings the two boxes in line with the model. A null pointer stands for no open box, and open()
// returns at once, so the person's answers arrive through signals and not as a result here.
void WyrleClaudeToolsView::refreshDialogs()
{
    if (m_model->errorMessage() && !m_alert) {
        m_alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Claude"), *m_model->errorMessage(),
            QMessageBox::NoButton, this);
        m_alert->setObjectName(QStringLiteral("ClaudeToolsAlert"));
        // Keeps a message that contains something like "<b>" literal; by default QMessageBox
        // guesses whether a text is rich.
        m_alert->setTextFormat(Qt::PlainText);
        // QMessageBox obeys Escape and close() only if it has an escape button. This one serves as
        // it, and the close() below depends on that.
        m_alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        m_alert->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_alert, &QDialog::finished, m_model, &WyrleClaudeToolsPageModel::dismissError);
        m_alert->open();
    } else if (m_model->errorMessage() && m_alert) {
        // A new message while the box is open replaces its text, so a second box is never stacked
        // on the first.
        m_alert->setText(*m_model->errorMessage());
    } else if (!m_model->errorMessage() && m_alert) {
        // Closing from code emits finished too, so dismissError() also runs when the message is
        // already gone.
        m_alert->close();
    }

    const std::optional<ClaudeFolder> &turningOff = m_model->turningOff();
    if (turningOff && !m_confirmation) {
        m_confirmation = new QMessageBox(QMessageBox::NoIcon, QString(),
            claudetoolstexts::turnOffTitle(turningOff->name, m_model->wyrleName()), QMessageBox::NoButton, this);
        m_confirmation->setObjectName(QStringLiteral("ClaudeToolsTurnOffConfirmation"));
        m_confirmation->setTextFormat(Qt::PlainText);
        m_confirmation->setInformativeText(
            QStringLiteral("Threads that use it go back to No Folder, and what was always allowed in it is removed."));
        QPushButton *turnOff = m_confirmation->addButton(QStringLiteral("Turn Off"), QMessageBox::AcceptRole);
        m_confirmation->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
        // buttonClicked comes before finished. Turn Off therefore runs confirmTurnOff() and then
        // cancelTurnOff(), which must leave a confirmed change alone; Cancel and Escape run
        // cancelTurnOff() only.
        connect(m_confirmation, &QMessageBox::buttonClicked, m_model, [this, turnOff](QAbstractButton *button) {
            if (button == turnOff)
                m_model->confirmTurnOff();
        });
        connect(m_confirmation, &QDialog::finished, m_model, &WyrleClaudeToolsPageModel::cancelTurnOff);
        m_confirmation->open();
    } else if (!turningOff && m_confirmation) {
        // Counts as Cancel, the box's escape button, so the comparison with turnOff fails and
        // nothing is confirmed.
        m_confirmation->close();
    }
    // A folder switched off shows on again until the change is made.
    refresh();
}

} // namespace quorell
