/*
 * Builds one key's page out of the model's record of that key and keeps the two in step. A change
 * in the model reaches follow(), which compares layoutKey() with the string stored at the last
 * build: if they match, sync() updates the widgets in place, otherwise one rebuild() is queued.
 * rebuild() replaces the whole form and ends in sync(), so values are written in one place for
 * fresh and for standing widgets alike. Clicks on a switch or on the confirmed revoke go to the
 * model, and what comes of them returns to the page by the same route.
 */
#include "ui/mcp/WorkspaceMCPKeyDetailView.h"

#include "models/common/EnumCases.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StatusDot.h"
#include "ui/mcp/WorkspaceMCPKeyRow.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "ui/mcp/WorkspaceMCPToolCallRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Serves three uses that must agree: the test of a key's scopes, the name its switch is stored
// under, and the scope whose status text replaces the Assets footer.
const QString kKeyAssetsScope = QStringLiteral("write:assets");

// Gives the raw value of every tool access, the same strings rebuild() stores the tool switches
// under, so that sync() can ask for a single status text for the whole section.
QStringList workspaceMCPToolScopes()
{
    QStringList scopes;
    for (const WorkspaceMCPToolAccess access : allCases<WorkspaceMCPToolAccess>())
        scopes.append(json::rawValue(access));
    return scopes;
}

// Shown under the switches while the model has no status text for this section; sync() puts it
// back once that text is gone.
const QString kKeyAssetsFooter = QStringLiteral(
    "Agents using the key can add drafts to this wyrle's Assets, edit drafts there, and send them for review. In a "
    "shared wyrle they can also propose your assets in a thread you share, for everyone there to approve. Agents "
    "can't approve them.");
const QString kKeyToolsFooter = QStringLiteral(
    "The app using this key gets each change on its next request. A call that changes something in a connected app "
    "waits for you under Waiting for you.");

} // namespace

WorkspaceMCPKeyDetailView::WorkspaceMCPKeyDetailView(const QString &tokenId,
    WorkspaceMCPKeyDetailModel::Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_detail(new WorkspaceMCPKeyDetailModel(tokenId, std::move(dependencies), this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("WorkspaceMCPKeyDetailView"));
    marksUncataloguedPush(*this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Connected before the first build, which is called directly: the page is complete when the
    // constructor returns and doesn't wait for a change.
    connect(m_detail, &WorkspaceMCPKeyDetailModel::changed, this, &WorkspaceMCPKeyDetailView::follow);
    rebuild();
}

// Defined here because the header only declares ConnectedAppPhaseButton, and destroying the
// unique_ptr that holds one needs the full type.
WorkspaceMCPKeyDetailView::~WorkspaceMCPKeyDetailView() = default;

QMessageBox *WorkspaceMCPKeyDetailView::revokeConfirmation() const
{
    // Null again once the box has closed and been deleted, since the QPointer clears itself.
    return m_confirmation;
}

// Everything but the switches' values, the footers and the revoke phase:
// when it changes the page is laid out again.
QString WorkspaceMCPKeyDetailView::layoutKey() const
{
    // A missing key gives an empty string, which is also what m_builtFor starts with. The
    // constructor therefore calls rebuild() itself instead of going through follow().
    const std::optional<WorkspaceMCPTokenMetadata> token = m_detail->token();
    if (!token)
        return {};
    QStringList parts{token->id, token->status, token->tokenKind.value_or(QString()),
        token->needsReplacement() ? QStringLiteral("replace") : QString(), keyTitle(*token), m_detail->wyrleName(),
        token->expiresAt.value_or(QString()), token->agentId.value_or(QString()),
        m_detail->agentName().value_or(QString())};
    // A key that can't be edited shows its scopes as fixed rows, so each scope counts. An editable
    // one shows most of them as switches, which sync() can update, and only the two scopes with
    // fixed rows are counted: gaining write:tasks turns a "0" into a "1" and forces a new layout,
    // while flipping the Assets switch leaves the string as it was.
    if (!isEditableKey(*token))
        parts += token->scopes;
    else
        parts << QString::number(token->scopes.contains(QStringLiteral("write:tasks")))
              << QString::number(token->scopes.contains(QStringLiteral("write:messages")));
    for (const WorkspaceMCPToolCall &call : m_detail->latestToolCalls())
        parts << call.id << call.status << call.createdAt;
    // The separator keeps neighbouring parts apart: without it "ab" and "c" would join to the same
    // string as "a" and "bc", and a change could be missed.
    return parts.join(QChar(0x1F));
}

void WorkspaceMCPKeyDetailView::follow()
{
    if (layoutKey() == m_builtFor) {
        sync();
        return;
    }
    // The first change sets the flag and queues a rebuild; further ones return here until it has
    // run. Three changes in one turn cost one rebuild, which reads the model as it stands by then.
    if (std::exchange(m_rebuildScheduled, true))
        return;
    // Laid out at the next turn, never under the click that changed the key.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so that a change arriving during it can queue another.
            m_rebuildScheduled = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

void WorkspaceMCPKeyDetailView::rebuild()
{
    // deleteLater() frees the old form only back in the event loop, so it is hidden at once and
    // never seen beside the new one.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // These all point into the old form and have to be dropped with it, or sync() would write to
    // widgets about to be deleted.
    m_toggles.clear();
    m_assets = m_tools = nullptr;
    m_revoke = nullptr;
    m_revokePhase.reset();
    // Stored before the early return, so a missing key counts as laid out too. Changes that leave
    // it missing then run sync(), which finds no widgets to touch.
    m_builtFor = layoutKey();
    const std::optional<WorkspaceMCPTokenMetadata> found = m_detail->token();
    if (!found) {
        setWindowTitle(QString());
        return;
    }
    const WorkspaceMCPTokenMetadata &token = *found;
    setWindowTitle(keyTitle(token));
    auto *form = new SettingsForm;
    m_content = form;
    m_layout->addWidget(form);
    const bool editable = isEditableKey(token);

    if (token.needsReplacement()) {
        QLabel *advice = mcpText(replacementAdvice(token));
        advice->setObjectName(QStringLiteral("workspaceMCPKeyReplacement"));
        form->addSection(replacementHeader(token))->addRow(advice);
    }

    SettingsFormSection *facts = form->addSection();
    QLabel *wyrle = mcpText(m_detail->wyrleName());
    wyrle->setWordWrap(false);
    facts->addRow(mcpValueRow(tr("Wyrle"), wyrle, QStringLiteral("workspaceMCPKeyWyrle")));
    auto *status = new QWidget;
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(4);
    auto *dot = new StatusDot(workspaceMCPKeyStatusColor(token, *this), statusLabel(token));
    // The text beside the dot carries the same label, so the dot is hidden to keep the status from
    // being read out twice.
    hideFromAccessibility(*dot);
    statusLayout->addWidget(dot, 0, Qt::AlignVCenter);
    QLabel *statusText = mcpText(statusLabel(token));
    statusText->setObjectName(QStringLiteral("workspaceMCPKeyStatusText"));
    statusText->setWordWrap(false);
    statusLayout->addWidget(statusText);
    facts->addRow(mcpValueRow(tr("Status"), status, QStringLiteral("workspaceMCPKeyStatus")));
    if (isAutomationKey(token))
        facts->addRow(
            mcpValueRow(tr("Used by"), mcpText(tr("An automation")), QStringLiteral("workspaceMCPKeyUsedBy")));
    // There are three outcomes: a date if the key has one, "Never" for an active key without one,
    // and no row at all for other keys without one.
    if (token.expiresAt)
        facts->addRow(mcpValueRow(tr("Expires"), mcpText(keyDateTime(*token.expiresAt)),
            QStringLiteral("workspaceMCPKeyExpires")));
    else if (token.status == QLatin1String("active"))
        facts->addRow(mcpValueRow(tr("Expires"), mcpText(tr("Never")), QStringLiteral("workspaceMCPKeyExpires")));

    if (token.scopes.contains(QStringLiteral("write:tasks")))
        form->addSection(tr("Tasks"))->addRow(mcpText(tr("Agents can add and change tasks")));

    // An editable key gets the switch whether or not it holds the scope; any other key gets a line
    // of text, and only if it holds it.
    if (editable) {
        m_assets = form->addSection(tr("Assets"), kKeyAssetsFooter);
        addAccessToggle(*m_assets, tr("Agents can save and propose assets"), kKeyAssetsScope);
    } else if (token.scopes.contains(kKeyAssetsScope)) {
        form->addSection(tr("Assets"))->addRow(mcpText(tr("Agents can save and propose assets")));
    }

    if (token.scopes.contains(QStringLiteral("write:messages"))) {
        SettingsFormSection *messages = form->addSection(tr("Messages"));
        messages->addRow(mcpText(tr("Agents can message you and ask you questions")));
        if (token.agentId) {
            QLabel *agent = mcpText(m_detail->agentName().value_or(tr("One of this wyrle's agents")));
            agent->setWordWrap(false);
            messages->addRow(mcpValueRow(tr("Answers also go to"), agent, QStringLiteral("workspaceMCPKeyAgent")));
        }
    }

    if (editable) {
        m_tools = form->addSection(tr("Tool access"), kKeyToolsFooter);
        for (const WorkspaceMCPToolAccess access : allCases<WorkspaceMCPToolAccess>())
            addAccessToggle(*m_tools, displayName(access), json::rawValue(access));
    } else if (const QList<WorkspaceMCPToolAccess> held = token.toolAccess(); !held.isEmpty()) {
        SettingsFormSection *tools = form->addSection(tr("Tool access"));
        for (const WorkspaceMCPToolAccess access : held)
            tools->addRow(mcpText(displayName(access)));
    }

    if (const QList<WorkspaceMCPToolCall> calls = m_detail->latestToolCalls(); !calls.isEmpty()) {
        SettingsFormSection *latest = form->addSection(tr("Latest tool calls"));
        latest->setObjectName(QStringLiteral("workspaceMCPKeyLatestCalls"));
        for (const WorkspaceMCPToolCall &call : calls)
            latest->addRow(new WorkspaceMCPToolCallRow(call,
                statusLabel(call) + QStringLiteral(" \u00B7 ") + shortKeyDate(call.createdAt)));
    }

    // Every status but "revoked" gets the button, so a key needn't be active to be revoked. The
    // wrapper is kept as a member because sync() sets the phase through it.
    if (token.status != QLatin1String("revoked")) {
        m_revokePhase = std::make_unique<ConnectedAppPhaseButton>(
            ConnectedAppPhaseButton::make(tr("Revoke Key"), ConnectedAppPhaseButton::Look::destructive, nullptr));
        m_revoke = m_revokePhase->button;
        m_revoke->setObjectName(QStringLiteral("workspaceMCPKeyRevoke"));
        m_revoke->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(m_revoke, &QAbstractButton::clicked, this, &WorkspaceMCPKeyDetailView::confirmRevoke);
        form->addSection()->addRow(m_revoke);
    }
    sync();
}

void WorkspaceMCPKeyDetailView::addAccessToggle(SettingsFormSection &section, const QString &title,
    const QString &scope)
{
    QCheckBox *toggle = mcpToggle(title, QStringLiteral("workspaceMCPKeyAccess-") + scope);
    // clicked() comes from a user's click and not from setChecked(), so values written by sync()
    // never return to the model as changes.
    connect(toggle, &QCheckBox::clicked, m_detail, [this, scope](bool on) { m_detail->changeAccess(scope, on); });
    m_toggles.insert(scope, toggle);
    section.addRow(toggle);
}

void WorkspaceMCPKeyDetailView::sync()
{
    // All switches share one phase: while a change to one scope is under way, none of them can be
    // used.
    const bool idle = m_detail->accessPhase() == ActionPhase::idle;
    for (auto it = m_toggles.cbegin(); it != m_toggles.cend(); ++it) {
        const QSignalBlocker blocker(it.value());
        // Overwrites whatever the click left on the box with the model's value, so the switch
        // shows what the model holds.
        it.value()->setChecked(m_detail->accessValue(it.key()));
        it.value()->setEnabled(idle);
    }
    if (m_assets)
        m_assets->setFooter(m_detail->accessStatusText({kKeyAssetsScope}).value_or(kKeyAssetsFooter));
    if (m_tools)
        m_tools->setFooter(m_detail->accessStatusText(workspaceMCPToolScopes()).value_or(kKeyToolsFooter));
    if (m_revokePhase)
        m_revokePhase->setPhase(m_detail->revokePhase());
}

void WorkspaceMCPKeyDetailView::confirmRevoke()
{
    // One question at a time. The box is a child of the page and not of the form, so a rebuild
    // leaves it open.
    if (m_confirmation)
        return;
    m_confirmation = new QMessageBox(QMessageBox::Warning, tr("Revoke this key?"),
        tr("Apps using this key lose access straight away."), QMessageBox::NoButton, this);
    m_confirmation->setObjectName(QStringLiteral("workspaceMCPKeyRevokeConfirmation"));
    m_confirmation->setTextFormat(Qt::PlainText);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *revoke = m_confirmation->addButton(tr("Revoke Key"), QMessageBox::DestructiveRole);
    revoke->setObjectName(QStringLiteral("workspaceMCPKeyRevokeConfirm"));
    m_confirmation->addButton(QMessageBox::Cancel);
    // Enter on the untouched box cancels; only the destructive button is connected to the model.
    m_confirmation->setDefaultButton(QMessageBox::Cancel);
    connect(revoke, &QPushButton::clicked, m_detail, &WorkspaceMCPKeyDetailModel::revokeKey);
    m_confirmation->open();
}

} // namespace quorell
