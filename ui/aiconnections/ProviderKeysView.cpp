/*
 * Shows the list of AI connections and opens the sheets for adding, editing and deleting them.
 * Clicks don't change the view directly: they set state on the ProviderKeysViewModel or start a
 * task on it, the model emits changed with the field concerned, and follow picks the part of the
 * view to update. Sheets take the same path, opened from model state and clearing that state
 * through their last callback. Rows are kept by account id in m_rows, and showList lays them out
 * again only when the ids or their order change.
 */
#include "ui/aiconnections/ProviderKeysView.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/async/TaskHandle.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/Wyrle.h"
#include "ui/aiconnections/ProviderAccountColumnHeader.h"
#include "ui/aiconnections/ProviderAccountRow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/text/PlainMessageBoxText.h"
#include "viewmodels/aiconnections/ProviderAccountRowText.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

using KeysField = ProviderKeysViewModel::Field;

} // namespace

// m_model is built from m_services.model, so m_services has to be initialised first; likewise
// m_accounts before the layout placed on it.
ProviderKeysView::ProviderKeysView(ProviderKeysViewServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(std::make_shared<ProviderKeysViewModel>(m_services.model, testResultDisplayDuration))
    , m_form(new SettingsForm(this))
    , m_progress(new QWidget)
    , m_accounts(new QWidget)
    , m_accountsLayout(new QVBoxLayout(m_accounts))
{
    setObjectName(QStringLiteral("ProviderKeysView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);

    SettingsFormSection *add = m_form->addSection({}, tr("Each provider's data retention policy applies to its key."));
    auto *addButton = new QPushButton(tr("Add AI Connection…"));
    addButton->setObjectName(QStringLiteral("add-provider-key"));
    addButton->setIcon(symbolIcon(u"plus.circle.fill", stoneColor(StoneColor::accent, *this)));
    addButton->setFlat(true);
    addButton->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 2px 0; }"));
    // The click only raises a flag in the model; the sheet appears once the model reports
    // showAddSheet and follow reaches presentAddSheet.
    connect(addButton, &QPushButton::clicked, this, [this] { m_model->setShowAddSheet(true); });
    add->addRow(addButton);

    auto *progressLayout = new QHBoxLayout(m_progress);
    m_progress->setObjectName(QStringLiteral("ProviderKeysProgress"));
    progressLayout->addWidget(new SmallSpinner(m_progress), 0, Qt::AlignCenter);
    m_form->addPart(m_progress);

    m_accounts->setObjectName(QStringLiteral("ProviderKeysAccounts"));
    m_accountsLayout->setContentsMargins(0, 0, 0, 0);
    m_accountsLayout->setSpacing(6);
    // The column header stays first in this layout, while the section of rows below it is replaced
    // by showList.
    m_accountsLayout->addWidget(new ProviderAccountColumnHeader(m_accounts));
    m_form->addPart(m_accounts);

    m_empty = m_form->addSection();
    m_empty->setObjectName(QStringLiteral("ProviderKeysEmpty"));
    auto *empty = new QLabel(tr("Add your first API key to start using AI providers with Quorell. All keys are "
                                "encrypted and stored securely."));
    empty->setTextFormat(Qt::PlainText);
    empty->setWordWrap(true);
    inkWithStone(*empty, StoneColor::textSecondary);
    m_empty->addRow(empty);

    connect(m_model.get(), &ProviderKeysViewModel::changed, this, &ProviderKeysView::follow);
    // A change of wyrles affects only what the rows say about use, so they are redrawn from the
    // accounts at hand. The two notifications below concern the connections themselves and go
    // through the model's reload.
    m_services.observeWyrles(this, [this] { refreshRows(); });
    m_services.notifications.observe<AIConnectionUseChanged>(this,
        [this](const AIConnectionUseChanged &) { reload(); });
    m_services.notifications.observe<ProviderAccountsDidChange>(this,
        [this](const ProviderAccountsDidChange &) { reload(); });
    // No changed signal has come yet, so the first visibility of the three parts is set here.
    showList();
}

ProviderKeysView::~ProviderKeysView() = default;

void ProviderKeysView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->shown();
}

void ProviderKeysView::hideEvent(QHideEvent *event)
{
    m_model->hidden();
    QWidget::hideEvent(event);
}

void ProviderKeysView::reload()
{
    m_model->reload();
}

// Changes to the accounts or to loading can alter which parts and rows exist, so they go to
// showList. Test progress only alters what existing rows display, so refreshRows is enough. A
// change of lastErrorMessage leaves this view as it is.
void ProviderKeysView::follow(ProviderKeysViewModel::Field field)
{
    switch (field) {
    case KeysField::providerAccounts:
    case KeysField::loading:
        showList();
        break;
    case KeysField::testActionStates:
    case KeysField::finishedTests:
    case KeysField::shownTestFailures:
        refreshRows();
        break;
    case KeysField::showAddSheet:
        presentAddSheet();
        break;
    case KeysField::selectedAccount:
        presentEditSheet();
        break;
    case KeysField::pendingDelete:
        presentDeleteConfirmation();
        break;
    case KeysField::lastErrorMessage:
        break;
    }
}

void ProviderKeysView::showList()
{
    const QList<ProviderAccount> &accounts = m_model->providerAccounts();
    // At most one of the three parts is visible. Loading without accounts shows the spinner, no
    // accounts after loading shows the hint, and with accounts the list stays in place even during
    // a reload, so it doesn't flicker.
    m_progress->setVisible(m_model->loading() && accounts.isEmpty());
    m_accounts->setVisible(!accounts.isEmpty());
    m_empty->setVisible(!m_model->loading() && accounts.isEmpty());

    QStringList ids;
    for (const ProviderAccount &account : accounts)
        ids.append(account.id);
    // The comparison includes order: going from a, b to b, a rebuilds the rows, while a renamed
    // account under the same id only gets a new state. With no accounts at the start both lists
    // are empty, and no section is made.
    if (ids == m_rowIds) {
        refreshRows();
        return;
    }
    // Another set or order of connections: the rows are laid out afresh,
    // keeping each one's status where it is the same connection.
    delete m_rowsSection;
    // The map holds plain pointers to rows of the section just deleted, so it must be emptied
    // before anything looks up a row.
    m_rows.clear();
    m_rowIds = ids;
    m_rowsSection = new SettingsFormSection({}, tr("Choose an account to edit it."), m_accounts);
    m_rowsSection->setObjectName(QStringLiteral("ProviderKeysRows"));
    m_accountsLayout->addWidget(m_rowsSection);
    for (const ProviderAccount &account : accounts) {
        const QString id = account.id;
        auto *row = new ProviderAccountRow(rowState(account),
            {
                .onEdit =
                    [this, id] {
                        // A row outlives many refreshes, so the account is looked up by id at the
                        // click; one captured when the row was made could be out of date. An id no
                        // longer listed selects nothing.
                        for (const ProviderAccount &listed : m_model->providerAccounts()) {
                            if (listed.id == id)
                                m_model->setSelectedAccount(listed);
                        }
                    },
                .onDelete =
                    [this, id] {
                        // The row's state holds the account as last refreshed. value gives null
                        // for an id without a row, and then the click does nothing.
                        const ProviderAccountRow *shown = m_rows.value(id);
                        if (!shown)
                            return;
                        // The task holds the model and its own copies of the account and wyrles,
                        // not the view, so it can finish after the view is gone.
                        startTaskNow([model = m_model, account = shown->state().account,
                                         wyrles = m_services.orderedWyrles()](CancellationToken) {
                            return model->requestDelete(account, wyrles);
                        });
                    },
                .onTest =
                    [this, id] {
                        const ProviderAccountRow *shown = m_rows.value(id);
                        if (!shown)
                            return;
                        startTaskNow([model = m_model, account = shown->state().account](CancellationToken) {
                            return model->testAccount(account);
                        });
                    },
                .onTestFailureShown = [this, id] { m_model->testFailureShown(id); },
            },
            m_services.status);
        m_rows.insert(id, row);
        m_rowsSection->addRow(row);
    }
}

// Gathers all a row displays from the account, the wyrles and the model's test results. An account
// with no test failure to show gets nullopt as its attempt id, and one without finished tests gets
// that type's default value.
ProviderAccountRowState ProviderKeysView::rowState(const ProviderAccount &account) const
{
    const auto failure = m_model->shownTestFailures().constFind(account.id);
    return {
        .account = account,
        .usedInColumn = ProviderAccountRowText::usedInColumn(account.usedIn, m_services.orderedWyrles()),
        .testActionState = m_model->testActionState(account.id),
        .finishedTests = m_model->finishedTests().value(account.id),
        .testFailureAttemptID =
            failure == m_model->shownTestFailures().constEnd() ? std::nullopt : std::optional(failure->attempt.id),
    };
}

void ProviderKeysView::refreshRows()
{
    for (const ProviderAccount &account : m_model->providerAccounts()) {
        // The model may already list an account that showList hasn't given a row; it is skipped
        // here and gets its state when the row is made.
        if (ProviderAccountRow *row = m_rows.value(account.id))
            row->setState(rowState(account));
    }
}

void ProviderKeysView::presentAddSheet()
{
    // The key is present only while the flag is set and a factory for the sheet was supplied. It
    // is a constant because there is just one kind of add sheet.
    const std::optional<QString> key =
        m_model->showAddSheet() && m_services.makeAddSheet ? std::optional(QStringLiteral("add")) : std::nullopt;
    m_addSheet.present(
        key,
        [this] {
            AddProviderKeySheetArguments arguments{
                .onComplete = [this] { reload(); },
                .onProviderKeyAdded = m_services.onProviderKeyAdded,
            };
            return m_services.makeAddSheet(std::move(arguments), window());
        },
        [model = std::weak_ptr(m_model)] {
            // The callback holds the model weakly, so a sheet doesn't keep it alive; if the model
            // is gone, there is no flag left to clear.
            if (const auto shown = model.lock())
                shown->setShowAddSheet(false);
        });
}

void ProviderKeysView::presentEditSheet()
{
    const std::optional<ProviderAccount> &account = m_model->selectedAccount();
    const bool claude = account && ProviderAccountRowText::opensClaudeSheet(*account);
    // Only the factory that fits the account counts: if it opens the Claude sheet and
    // makeClaudeSheet is missing, no key is formed even when makeEditSheet exists.
    const bool canShow = claude ? bool(m_services.makeClaudeSheet) : bool(m_services.makeEditSheet);
    const std::optional<QString> key = account && canShow ? std::optional(account->id) : std::nullopt;
    m_editSheet.present(
        key,
        [this, account = account.value_or(ProviderAccount{}), claude] {
            if (claude)
                return m_services.makeClaudeSheet(account, window());
            // The edit sheet gets a callback that reloads the list; the Claude sheet is given
            // none.
            return m_services.makeEditSheet(
                account, [this] { reload(); }, window());
        },
        [model = std::weak_ptr(m_model)] {
            if (const auto shown = model.lock())
                shown->setSelectedAccount(std::nullopt);
        });
}

void ProviderKeysView::presentDeleteConfirmation()
{
    const std::optional<PendingAccountDelete> &pending = m_model->pendingDelete();
    // The key comes from the pending request, so clearing pendingDelete in the model also removes
    // the key.
    const std::optional<QString> key = pending ? std::optional(pending->id) : std::nullopt;
    m_deleteConfirmation.present(
        key,
        [this, pending = pending.value_or(PendingAccountDelete{})] {
            auto *box = new QMessageBox(window());
            box->setObjectName(QStringLiteral("ProviderKeysDeleteConfirmation"));
            box->setWindowModality(Qt::WindowModal);
            box->setIcon(QMessageBox::Warning);
            setPlainMessageBoxText(*box, ProviderAccountRowText::deleteTitle(pending),
                ProviderAccountRowText::deleteMessage(pending));
            box->addButton(tr("Cancel"), QMessageBox::RejectRole);
            QPushButton *remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
            box->setDefaultButton(remove);
            // The account is copied into the handler, because the model's pendingDelete may be
            // cleared as the box closes while the deletion is still running. The model is held
            // strongly for the same reason.
            connect(remove, &QPushButton::clicked, box, [model = m_model, account = pending.account] {
                startTaskNow([model, account](CancellationToken) { return model->deleteAccount(account); });
            });
            return static_cast<QDialog *>(box);
        },
        [model = std::weak_ptr(m_model)] {
            if (const auto shown = model.lock())
                shown->setPendingDelete(std::nullopt);
        });
}

} // namespace quorell
