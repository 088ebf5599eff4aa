/*
 * Decides which links need the user's consent before they are carried out, and words the question.
 * Three kinds get one: switching Ombry's connection, accepting an invitation and starting a thread
 * with Ombry. The rest give no value, which tells the caller that there is nothing to ask.
 */
#include "viewmodels/shell/LinkConfirmation.h"

#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/ProviderAccount.h"

#include <QtCore/QCoreApplication>

namespace quorell {

namespace {

// Free functions have no tr of their own; this one looks texts up under a fixed context and gives
// back the source text when no translation is found.
QString tr(const char *text)
{
    return QCoreApplication::translate("LinkConfirmation", text);
}

// The connection's name as the AI connections list shows it, when it is known.
std::optional<QString> connectionName(const QString &accountId, const std::optional<QList<ProviderAccount>> &accounts)
{
    if (!accounts)
        return std::nullopt;
    for (const ProviderAccount &account : *accounts) {
        if (account.id != accountId)
            continue;
        // Blank names count as missing. A display name of two spaces with the account name " Work
        // " gives "Work".
        const QString name = account.displayName.trimmed();
        if (!name.isEmpty())
            return name;
        if (account.accountName && !account.accountName->trimmed().isEmpty())
            return account.accountName->trimmed();
        // The id has matched, so the search ends here even though the connection has no usable
        // name.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<LinkConfirmation> linkConfirmation(const DeepLinkTarget &target,
    const std::optional<QList<ProviderAccount>> &providerAccounts)
{
    if (const auto *use = std::get_if<DeepLinkTarget::UseAccountForOmbry>(&target.value)) {
        // No name comes back when the accounts are not loaded, the id is not among them or its
        // names are blank; the message is the same for all three.
        const std::optional<QString> name = connectionName(use->accountId, providerAccounts);
        return LinkConfirmation{
            .title = tr("Switch Ombry’s AI connection?"),
            .message = name ? tr("A link asks Ombry to use “%1” from now on.").arg(*name)
                            : tr("A link asks Ombry to use an AI connection this app doesn’t know."),
            .confirmLabel = tr("Switch"),
        };
    }
    if (std::holds_alternative<DeepLinkTarget::AcceptWyrleInvite>(target.value)) {
        // Nothing tells the wyrle or who invited before the invitation is accepted.
        return LinkConfirmation{
            .title = tr("Join a wyrle?"),
            .message = tr("A link asks you to accept an invitation to a wyrle. Accept it only if you expected one."),
            .confirmLabel = tr("Join"),
        };
    }
    if (std::holds_alternative<DeepLinkTarget::OmbryNewThread>(target.value)) {
        return LinkConfirmation{
            .title = tr("Start a thread with Ombry?"),
            .message = tr("A link asks to start a new thread with Ombry in your wyrle."),
            .confirmLabel = tr("Start"),
        };
    }
    return std::nullopt;
}

} // namespace quorell
