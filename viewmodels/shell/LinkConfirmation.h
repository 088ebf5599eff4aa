#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct DeepLinkTarget;
struct ProviderAccount;

// What the person is asked before a link from outside the app acts for
// them. Names come from what the app already knows; the texts are plain.
struct LinkConfirmation
{
    QString title;
    QString message;
    QString confirmLabel;

    friend bool operator==(const LinkConfirmation &, const LinkConfirmation &) = default;
};

// None for a link that asks for nothing.
std::optional<LinkConfirmation> linkConfirmation(const DeepLinkTarget &target,
    const std::optional<QList<ProviderAccount>> &providerAccounts);

} // namespace quorell
