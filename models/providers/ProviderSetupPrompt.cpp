/*
 * Turns a provider failure code from the backend into a prompt with a reason and a sentence to
 * show. The code is looked up in a fixed table, and the normalised slug and the trimmed server
 * message are kept beside the reason. The sentence itself is built later, when message() is
 * called, and only then is the slug turned into a display name through the catalog.
 */
#include "models/providers/ProviderSetupPrompt.h"

#include "base/text/Whitespace.h"
#include "models/providers/ProviderCatalog.h"

namespace quorell {

namespace {

// The sentence for a reason that may name the provider: built from the
// display name when the provider is known, else the generic form.
QString namedOrGeneric(const std::optional<QString> &displayName, const char *afterName, const char *generic)
{
    // afterName brings its own leading blank or "'s", because nothing is put between it and the
    // name.
    if (!displayName)
        return QLatin1String(generic);
    return *displayName + QLatin1String(afterName);
}

} // namespace

// Several codes may share a reason: both "provider_account_not_in_grant" and
// "provider_key_not_in_grant" give accountNotInGrant. The table is built on the first call and
// lives until the program ends, so the reference and iterators into it stay valid.
const QHash<QString, ProviderSetupPrompt::Reason> &ProviderSetupPrompt::reasonsByCode()
{
    using R = Reason;
    static const QHash<QString, Reason> table{
        {QStringLiteral("provider_setup_required"), R::noProvider},
        {QStringLiteral("provider_invalid_key"), R::keyRejected},
        {QStringLiteral("provider_key_reentry"), R::keyNeedsEntry},
        {QStringLiteral("local_provider_unavailable"), R::localServerUnreachable},
        {QStringLiteral("local_provider_route_unavailable"), R::localServerUnreachable},
        {QStringLiteral("provider_model_incompatible"), R::modelIncompatible},
        {QStringLiteral("provider_catalog_unavailable"), R::modelCatalogUnavailable},
        {QStringLiteral("provider_account_not_in_wyrle"), R::accountNotInWyrle},
        {QStringLiteral("provider_account_not_in_grant"), R::accountNotInGrant},
        {QStringLiteral("provider_key_not_in_grant"), R::accountNotInGrant},
        {QStringLiteral("provider_empty_stream"), R::providerUnavailable},
        {QStringLiteral("provider_error_general"), R::providerUnavailable},
        {QStringLiteral("provider_resource_unavailable"), R::providerUnavailable},
        {QStringLiteral("provider_invalid_temperature"), R::providerUnavailable},
        {QStringLiteral("provider_model_not_chat"), R::providerUnavailable},
    };
    return table;
}

std::optional<ProviderSetupPrompt> ProviderSetupPrompt::fromErrorCode(const std::optional<QString> &errorCode,
    const std::optional<QString> &failedProviderSlug, const std::optional<QString> &serverMessage)
{
    // An absent code is looked up as an empty string, which the table lacks, so it leaves by the
    // same path as an unknown code.
    const auto found = reasonsByCode().constFind(text::trimWhitespaceAndNewlines(errorCode.value_or(QString())));
    if (found == reasonsByCode().constEnd())
        return std::nullopt;
    std::optional<QString> message;
    // message() tests only whether a server message is present, so a blank one kept here would
    // hide the built-in sentence behind empty text.
    if (serverMessage) {
        QString trimmed = text::trimWhitespaceAndNewlines(*serverMessage);
        if (!trimmed.isEmpty())
            message = std::move(trimmed);
    }
    return ProviderSetupPrompt{
        .reason = found.value(),
        .failedProviderSlug = ProviderCatalog::normalizedSlug(failedProviderSlug),
        .serverMessage = std::move(message),
    };
}

QString ProviderSetupPrompt::message() const
{
    // The server's text wins for every reason, including those whose own sentence is fixed.
    if (serverMessage)
        return *serverMessage;
    // The name stays absent both without a slug and when the catalog has no entry for it; either
    // way the generic wording is used.
    std::optional<QString> name;
    if (failedProviderSlug) {
        if (const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(*failedProviderSlug))
            name = entry->displayName;
    }
    using R = Reason;
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a Reason is added. A value outside the enum falls through to the null string at
    // the end.
    switch (reason) {
    case R::noProvider:
        return QStringLiteral("No AI account is connected yet, so nothing can answer.");
    case R::keyRejected:
        return namedOrGeneric(name, " turned down your key.", "A provider turned down your key.");
    case R::keyNeedsEntry:
        // The name stands inside this sentence, so namedOrGeneric, which puts it first, does not
        // fit.
        if (name)
            return QLatin1String("Your ") + *name + QLatin1String(" key needs to be entered again. Nothing was lost.");
        return QStringLiteral("This AI account's key needs to be entered again. Nothing was lost.");
    case R::localServerUnreachable:
        return namedOrGeneric(name, " isn't answering.", "Your local server isn't answering.");
    case R::modelIncompatible:
        return namedOrGeneric(name,
            " couldn't use this agent's model. Review its model access or choose another model.",
            "This agent's model couldn't be used. Review its model access or choose another model.");
    case R::modelCatalogUnavailable:
        return namedOrGeneric(name, "'s model list isn't available.", "That provider's model list isn't available.");
    case R::accountNotInWyrle:
        return QStringLiteral("This agent's AI account isn't turned on in this wyrle.");
    case R::accountNotInGrant:
        return QStringLiteral("This automation wasn't given its agent's AI account. Add it back or re-authorize it in "
                              "the automation's settings. For Slack answers, add it back in the wyrle's Slack "
                              "settings, or turn answers off and on there.");
    case R::providerUnavailable:
        return namedOrGeneric(name, " couldn't answer this one.", "That provider couldn't answer this one.");
    }
    return {};
}

} // namespace quorell
