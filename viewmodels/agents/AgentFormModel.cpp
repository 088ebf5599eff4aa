/*
 * Holds the rules of the form: what shows, when a save is allowed, the wording, and how a model is
 * matched to a list. Edits come in through setDraft, loads and account choices call assignDraft,
 * and both meet there, where observers are notified and a moved account is followed up. The
 * constructor ties the form to account list changes and the destructor cancels what still runs.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "base/text/Whitespace.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <algorithm>

namespace quorell {

namespace {

// Text of only spaces and tabs counts as none. The trimming serves this test alone; the draft
// keeps what was typed.
bool agentFormHasText(const QString &text)
{
    return !text::trimSpacesAndTabs(text).isEmpty();
}

} // namespace

// The comparison is exact, so the provider must be lower case, as fromRole, chooseAccount and
// takeDefaultAccount make it.
bool AgentFormModel::pinsModel(const QString &provider)
{
    static const QStringList pinning{QStringLiteral("azure_openai"), QStringLiteral("hermes"),
        QStringLiteral("openclaw"), QStringLiteral("claude_agent")};
    return pinning.contains(provider);
}

std::optional<QString> AgentFormModel::recommendedModel(const QString &accountId) const
{
    const auto found = m_choices->recommendedModels().constFind(accountId);
    return found != m_choices->recommendedModels().cend() ? std::optional(*found) : std::nullopt;
}

// The constructor is private, which std::make_shared could not call. Shared ownership is required
// because tasks use shared_from_this().
std::shared_ptr<AgentFormModel> AgentFormModel::make(AgentFormMode mode, std::shared_ptr<AgentModelChoices> choices,
    Dependencies dependencies)
{
    return std::shared_ptr<AgentFormModel>(
        new AgentFormModel(std::move(mode), std::move(choices), std::move(dependencies)));
}

// The canceller is built from m_deps, so m_deps must stay declared before it in the class: members
// are initialised in declaration order.
AgentFormModel::AgentFormModel(AgentFormMode mode, std::shared_ptr<AgentModelChoices> choices,
    Dependencies dependencies)
    : m_mode(std::move(mode))
    , m_choices(std::move(choices))
    , m_deps(std::move(dependencies))
    , m_deleteCanceller(m_deps.analytics)
{
    connect(m_choices.get(), &AgentModelChoices::changed, this, [this](AgentModelChoices::Field field) {
        // Only the list feeds the key of the background reads, so other changes of the choices are
        // ignored.
        if (field == AgentModelChoices::Field::list)
            followOtherModelReads();
    });
}

// Runs once no shared pointer to the form is left, so what it cancels is work that holds the form
// weakly.
AgentFormModel::~AgentFormModel()
{
    m_load.cancel();
    m_otherReads.cancel();
    for (const TaskHandle &task : std::as_const(m_work))
        task.cancel();
    m_deleteCanceller.disappear();
}

QString AgentFormModel::title() const
{
    if (m_mode.isAdd())
        return QStringLiteral("New Agent");
    return m_draft.name.isEmpty() ? QStringLiteral("Agent") : m_draft.name;
}

bool AgentFormModel::hasModelChoice() const
{
    return m_draft.accountId && agentFormHasText(m_draft.model);
}

bool AgentFormModel::showsTemperature() const
{
    const std::optional<ModelMetadata> metadata = m_choices->modelMetadata(m_draft.accountId, m_draft.model);
    // Unknown metadata or an unset flag counts as support: the field disappears only when the
    // model is known not to take it.
    return !metadata || metadata->supportsTemperature.value_or(true);
}

bool AgentFormModel::showsMaxTokens() const
{
    const std::optional<ModelMetadata> metadata = m_choices->modelMetadata(m_draft.accountId, m_draft.model);
    return !metadata || metadata->supportsMaxTokens.value_or(true);
}

bool AgentFormModel::showsMaxSteps() const
{
    static const QStringList stepless{QStringLiteral("hermes"), QStringLiteral("openclaw"),
        QStringLiteral("claude_agent")};
    return !stepless.contains(m_draft.provider.toLower());
}

// A number blocks the save only while its field shows. "abc" as token limit does so for a model
// that takes one, but not for a model known to lack it, where the field could not be corrected.
bool AgentFormModel::canSave() const
{
    return agentFormHasText(m_draft.name) && hasModelChoice() && m_savePhase == ActionPhase::idle
        && m_deletePhase == ActionPhase::idle && (!showsMaxTokens() || parseTypedInteger(m_draft.maxTokens))
        && (!showsMaxSteps() || parseTypedInteger(m_draft.maxSteps)) && !m_loading && !m_loadFailed;
}

QString AgentFormModel::loadFailureTitle() const
{
    return m_mode.isAdd() ? QStringLiteral("Couldn't load your accounts") : QStringLiteral("Couldn't load this agent");
}

QString AgentFormModel::deleteConfirmationTitle() const
{
    return QStringLiteral("Delete ") + m_savedName + QLatin1Char('?');
}

QString AgentFormModel::deleteConfirmationMessage() const
{
    return QStringLiteral("Its threads keep their replies. ") + m_savedName + QStringLiteral(" stops answering in ")
        + m_choices->wyrleName() + QLatin1Char('.');
}

QString AgentFormModel::turnOnFailureMessage(const std::optional<QString> &accountId) const
{
    const std::optional<ProviderAccount> account = m_choices->account(accountId);
    return QStringLiteral("Couldn't turn on ") + (account ? account->displayName : QStringLiteral("the AI connection"))
        + QStringLiteral(" in ") + m_choices->wyrleName() + QStringLiteral(". Try again.");
}

std::optional<AuthService::SessionIdentity> AgentFormModel::currentSession() const
{
    return m_choices->currentSession();
}

void AgentFormModel::setDraft(const AgentDraft &draft)
{
    AgentDraft edited = draft;
    // The current account replaces the one passed in, so an edit built on an older draft cannot
    // undo an account choice.
    edited.accountId = m_draft.accountId;
    assignDraft(edited);
}

void AgentFormModel::assignDraft(const AgentDraft &draft)
{
    // Compared before the assignment overwrites the old account.
    const bool accountMoved = draft.accountId != m_draft.accountId;
    if (!m_notifier.assign(m_draft, draft, Field::draft))
        return;
    if (accountMoved) {
        // selectAddedAccount compares this count across its awaits to notice that another account
        // was chosen.
        ++m_accountChoices;
        followOtherModelReads();
    }
}

void AgentFormModel::addAccount()
{
    m_notifier.assign(m_showAddAccount, true, Field::showAddAccount);
}

void AgentFormModel::addAccountClosed()
{
    m_notifier.assign(m_showAddAccount, false, Field::showAddAccount);
}

// With list b, c, recommended b and draft model a, a reset clears a and takes b; without a reset a
// stays. A pinning provider or "openai" keeps a even on a reset. A blank model with no usable
// recommendation becomes the first listed one for a pinning provider and stays blank for others.
void AgentFormModel::reconcileModel(const QList<ModelMetadata> &models, bool reset,
    const std::optional<QString> &preferredModelId, AgentDraft &draft)
{
    const auto holds = [&models](const QString &id) {
        return std::any_of(models.cbegin(), models.cend(),
            [&id](const ModelMetadata &model) { return model.id == id; });
    };
    if (reset && !pinsModel(draft.provider) && draft.provider != QStringLiteral("openai") && !holds(draft.model))
        draft.model.clear();
    if (agentFormHasText(draft.model))
        return;
    // A recommendation counts only if the list holds it, so a stale one is not taken.
    if (preferredModelId && holds(*preferredModelId)) {
        draft.model = *preferredModelId;
        return;
    }
    if (pinsModel(draft.provider))
        draft.model = models.isEmpty() ? QString() : models.first().id;
}

// "+12" gives 12 and "-3" gives -3, while "1 000", " 5" and "2.5" give none. 9223372036854775807
// is the largest value read; one more gives none.
std::optional<qint64> AgentFormModel::parseTypedInteger(const QString &text)
{
    qsizetype digitsFrom = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')))
        digitsFrom = 1;
    // Covers empty text (0 equals 0) and a lone sign (1 equals 1), which the loop would let
    // through.
    if (digitsFrom == text.size())
        return std::nullopt;
    for (qsizetype index = digitsFrom; index < text.size(); ++index) {
        if (text[index] < QLatin1Char('0') || text[index] > QLatin1Char('9'))
            return std::nullopt;
    }
    // Only ASCII digits and a sign are left, which toLongLong reads exactly,
    // failing on a value beyond 64 bits.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// The binding can outlive the form: reading then gives idle and writing does nothing.
Binding<ActionPhase> AgentFormModel::phaseBinding(ActionPhase AgentFormModel::*phase, Field field)
{
    const QPointer<AgentFormModel> self(this);
    return {
        .get = [self, phase] { return self ? (*self).*phase : ActionPhase::idle; },
        .set =
            [self, phase, field](const ActionPhase &value) {
                if (self)
                    self->m_notifier.assign((*self).*phase, value, field);
            },
    };
}

// Returns copies of the handles, so waiting on them is unaffected when m_work is pruned.
QList<TaskHandle> AgentFormModel::runningTasks() const
{
    QList<TaskHandle> running;
    for (const TaskHandle &task : {m_load, m_otherReads})
        if (!task.isFinished())
            running.append(task);
    for (const TaskHandle &task : m_work)
        if (!task.isFinished())
            running.append(task);
    return running;
}

} // namespace quorell
