/*
 * Builds a window-modal sheet for one Claude account: a title bar with Done, a section for the
 * live connection, and rows of account details. The constructor does all the assembly from its own
 * copy of the account and the services passed in. The sheet has no refresh, so the name row shows
 * the account as it was on opening.
 */
#include "ui/aiconnections/ClaudeAccountSheet.h"

#include "ui/aiconnections/ProviderFormRows.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/claude/ClaudeConnectionModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The object name goes on the whole row, not on the value label inside it, so a lookup by that
// name finds the row.
QWidget *claudeSheetRow(const QString &label, QWidget *value, const QString &name, QWidget *parent)
{
    QWidget *row = providerFormValueRow(label, value, parent);
    row->setObjectName(name);
    return row;
}

// QLabel guesses the format by default and could render a name as rich text. With plain text, a
// display name such as <b>A</b> appears exactly as typed.
QLabel *claudeSheetValue(const QString &text)
{
    auto *value = new QLabel(text);
    value->setTextFormat(Qt::PlainText);
    return value;
}

} // namespace

// The account is moved into m_account, so the body must read the member; the parameter is left in
// a moved-from state.
ClaudeAccountSheet::ClaudeAccountSheet(ProviderAccount account, ClaudeAccountSheetServices services, QWidget *parent)
    : QDialog(parent)
    , m_account(std::move(account))
{
    setObjectName(QStringLiteral("ClaudeAccountSheet"));
    setWindowModality(Qt::WindowModal);
    // Closing the sheet, also through Done, deletes it. It must therefore be created with new, and
    // a caller should not use a plain pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Claude"));
    setMinimumSize(minimumWidth, minimumHeight);
    // minimumSize() returns what the line above has just set, so the two must stay in this order.
    // Without a parent there is no window to fit to, and null is passed.
    fitSheetToWindow(*this, parent ? parent->window() : nullptr, QSize(480, 360), minimumSize());

    auto *chrome = new ToolbarChrome(this);
    chrome->addTitle(windowTitle());
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("claude-account-done"));
    // Push buttons in a QDialog are auto-default, so Return pressed elsewhere in the sheet could
    // trigger Done and close it.
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    chrome->addItem(done, ToolbarPlacement::confirmationAction);

    auto *form = new SettingsForm(this);
    form->setObjectName(QStringLiteral("claude-account-form"));
    SettingsFormSection *connection = form->addSection();
    // A connection that completes changes nothing here: the section shows it.
    connection->addRow(new ClaudeConnectionSection(
        services.makeConnection(m_account.id), services.section, [](const QString &) {}, connection));

    SettingsFormSection *details = form->addSection({},
        QStringLiteral("Claude signs in with Anthropic on this computer. Quorell never sees your Claude sign-in, and "
                       "the account answers only messages you send."));
    details->setObjectName(QStringLiteral("claude-account-details"));
    details->footerLabel()->setFont(appFootnote(this));
    details->addRow(claudeSheetRow(QStringLiteral("Account"), claudeSheetValue(m_account.displayName),
        QStringLiteral("claude-account-name"), details));
    details->addRow(claudeSheetRow(QStringLiteral("Runs on"), claudeSheetValue(QStringLiteral("This computer")),
        QStringLiteral("claude-account-runs-on"), details));
    auto *status = new ProviderAccountStatus(m_account, false, 0, services.status);
    status->setObjectName(QStringLiteral("claude-account-status"));
    details->addRow(status);

    // The stretch of 1 gives the form all spare height, while the title bar keeps its own and sits
    // flush against the edges.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(form, 1);
}

ClaudeAccountSheet::~ClaudeAccountSheet() = default;

// Replaces the inherited painting entirely; the child widgets draw themselves on top afterwards.
void ClaudeAccountSheet::paintEvent(QPaintEvent *)
{
    paintSheetBackground(*this);
}

} // namespace quorell
