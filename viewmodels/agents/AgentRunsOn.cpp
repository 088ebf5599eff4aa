/*
 * Works out what the "Runs on" row shows: the button title, the menu groups, the notes below them
 * and the turn-on button. Nothing is stored between calls, so a caller has to ask again once the
 * choices or the draft's inputs change. Much hangs on offHereStatus(), which has three outcomes:
 * true for the saved connection while it is off here, false for a different connection that is off
 * here, and no value otherwise. The menu, the notes and the turn-on button must read those
 * outcomes alike, or the row would contradict itself.
 */
#include "viewmodels/agents/AgentRunsOn.h"

#include "models/providers/ProviderDisplayName.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <algorithm>
#include <utility>

namespace quorell::agentrunson {

namespace {

// The provider the notes judge: the chosen connection's, else the draft's.
QString runsOnEffectiveProvider(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs)
{
    const std::optional<ProviderAccount> account = choices.account(inputs.accountId);
    return account ? account->provider : inputs.provider;
}

// Only a complete catalogue read in this session can say a model is missing.
std::optional<QList<ModelMetadata>> runsOnCheckedCatalogue(const AgentModelChoices &choices,
    const AgentRunsOnInputs &inputs)
{
    // No value means "can't tell", which isModelMissing() answers with false. A verified catalogue
    // that is empty is still returned as a value, and then every model id of a non-exempt provider
    // counts as missing.
    if (!inputs.accountId || !choices.hasCatalog(*inputs.accountId)
        || !choices.verifiedCatalogs().contains(*inputs.accountId))
        return std::nullopt;
    return choices.models(inputs.accountId);
}

bool runsOnHasModel(const QList<ModelMetadata> &models, const QString &modelId)
{
    return std::any_of(models.cbegin(), models.cend(), [&](const ModelMetadata &m) { return m.id == modelId; });
}

AgentRunsOnGroup runsOnGroup(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs,
    const ProviderAccount &account)
{
    // An unset accountId equals no account's id, so nothing is selected until a connection is
    // chosen. The draft's model is passed to pickerModels() for the chosen connection alone.
    const bool chosen = inputs.accountId == account.id;
    const QList<ModelMetadata> models =
        choices.pickerModels(account.id, chosen ? std::optional<QString>(inputs.model) : std::nullopt);
    // The saved connection that is off here cannot be picked until it is on.
    const bool enabled = choices.list().offHereStatus(account.id, inputs.savedAccountId) != true;
    const bool onHere = choices.list().onHere.contains(account.id);
    AgentRunsOnGroup group{.title = onHere ? account.displayName
                                           : account.displayName + QStringLiteral(", off in ") + choices.wyrleName()};
    // A connection without models still gets one item, so its header does not stand over an empty
    // group. That item is selected with the connection, whatever model the draft holds.
    if (models.isEmpty()) {
        group.entries.append(AgentRunsOnEntry{.title = account.displayName,
            .accountId = account.id,
            .selected = chosen,
            .enabled = enabled});
        return group;
    }
    const bool unverified = isChatSupportUnverified(account.provider);
    for (const ModelMetadata &model : models) {
        QString title = model.name.value_or(model.id);
        if (unverified)
            title += QStringLiteral(" · Chat support unverified");
        // Connection and model must both match: two connections may list the same model id, and
        // the id alone would mark it in both groups.
        group.entries.append(AgentRunsOnEntry{.title = std::move(title),
            .accountId = account.id,
            .modelId = model.id,
            .selected = chosen && model.id == inputs.model,
            .enabled = enabled});
    }
    return group;
}

} // namespace

// Compares the whole slug without regard to case: "OpenAI" matches, "openai_compatible" does not.
bool isChatSupportUnverified(QStringView provider)
{
    const QString lowered = provider.toString().toLower();
    return lowered == QLatin1StringView("openai") || lowered == QLatin1StringView("vertex");
}

// For these providers a model's absence from the catalogue is not reported; isModelMissing()
// returns false for them whatever the list holds.
bool isModelListExempt(QStringView provider)
{
    const QString lowered = provider.toString().toLower();
    return lowered == QLatin1StringView("openclaw") || lowered == QLatin1StringView("claude_agent")
        || lowered == QLatin1StringView("azure_openai");
}

QString providerName(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs)
{
    if (const std::optional<ProviderAccount> account = choices.account(inputs.accountId))
        return account->displayName;
    if (inputs.provider.isEmpty())
        return {};
    return providerDisplayName(inputs.provider);
}

// With model "m1" listed as "Model One" and provider name "Work" this gives "Model One · Work". An
// unlisted or unnamed model shows its id, "m1 · Work", and an empty model leaves just "Work".
QString menuTitle(const QString &model, const QList<ModelMetadata> &models, const QString &providerName)
{
    if (model.isEmpty())
        return providerName;
    const auto found =
        std::find_if(models.cbegin(), models.cend(), [&](const ModelMetadata &m) { return m.id == model; });
    const QString label = found != models.cend() && found->name ? *found->name : model;
    return providerName.isEmpty() ? label : label + QStringLiteral(" · ") + providerName;
}

QString buttonTitle(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs)
{
    if (!inputs.accountId)
        return QStringLiteral("Choose a connection");
    return menuTitle(inputs.model, choices.models(inputs.accountId), providerName(choices, inputs));
}

QList<AgentRunsOnGroup> menuGroups(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs)
{
    QList<AgentRunsOnGroup> groups;
    const AgentAccountList &list = choices.list();
    for (const QList<ProviderAccount> &part : {list.onHereAccounts(), list.offHereAccounts()}) {
        for (const ProviderAccount &account : part)
            groups.append(runsOnGroup(choices, inputs, account));
    }
    return groups;
}

// With a catalogue of "a" and "b", the model "c" is missing, while an empty model is not, since
// nothing has been chosen yet.
bool isModelMissing(const QString &model, const QString &provider, const std::optional<QList<ModelMetadata>> &models)
{
    return !model.isEmpty() && models && !isModelListExempt(provider) && !runsOnHasModel(*models, model);
}

QList<AgentRunsOnNote> notes(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs)
{
    using Kind = AgentRunsOnNote::Kind;
    QList<AgentRunsOnNote> shown;
    const std::optional<bool> status = choices.list().offHereStatus(inputs.accountId, inputs.savedAccountId);
    const std::optional<ProviderAccount> account = choices.account(inputs.accountId);
    const QString &wyrle = choices.wyrleName();
    // A status has a value only while the account exists.
    if (status && account) {
        if (!*status) {
            shown.append({.kind = Kind::offHereSavesOn,
                .text = account->displayName + QStringLiteral(" is off in ") + wyrle
                    + QStringLiteral(". Saving turns it on here.")});
        } else {
            const QString agent = inputs.name.isEmpty() ? QStringLiteral("this agent") : inputs.name;
            shown.append({.kind = Kind::savedOffHere,
                .text = account->displayName + QStringLiteral(" isn't turned on in ") + wyrle + QStringLiteral(", so ")
                    + agent + QStringLiteral(" can't run here. Its models can be chosen once it's turned on."),
                .warning = true});
        }
    }
    const QString provider = runsOnEffectiveProvider(choices, inputs);
    if (isModelMissing(inputs.model, provider, runsOnCheckedCatalogue(choices, inputs))) {
        QString text = inputs.model + QStringLiteral(" isn't in ") + providerName(choices, inputs)
            + QStringLiteral("'s current model list, so it may not run.");
        // The advice is left out for the saved connection that is off here, because runsOnGroup()
        // disables its items and no other model of it could be picked.
        if (inputs.accountId && status != true)
            text += QStringLiteral(" Choose another model in Runs on.");
        shown.append({.kind = Kind::modelMissing, .text = std::move(text), .warning = true});
    }
    // This note needs the model in the connection's list and modelMissing needs it absent, so the
    // two do not show together.
    if (isChatSupportUnverified(provider) && runsOnHasModel(choices.models(inputs.accountId), inputs.model))
        shown.append(
            {.kind = Kind::chatUnverified, .text = QStringLiteral("Chat support for this model is unverified.")});
    // Before the accounts have loaded, an empty list does not yet mean that nothing is on.
    if (choices.accountsLoaded() && choices.list().onHereAccounts().isEmpty()) {
        shown.append({.kind = Kind::nothingOnHere,
            .text = QStringLiteral("No AI connection is on in ") + wyrle
                + QStringLiteral(" yet. Choose one and saving turns it on here.")});
    }
    return shown;
}

std::optional<QString> turnOnTitle(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs)
{
    if (choices.list().offHereStatus(inputs.accountId, inputs.savedAccountId) != true)
        return std::nullopt;
    return QStringLiteral("Turn On in ") + choices.wyrleName();
}

} // namespace quorell::agentrunson
