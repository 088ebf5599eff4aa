#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <array>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace quorell {

// A fix offered under a provider failure: what it fixes, a short label, and
// the in-app link that opens the place where the fix is made. Only built from
// a validated dictionary; never written as JSON.
struct ProviderRecoveryAction
{
    enum class Kind { addProvider, editProvider, editAgent, useAccount };

    Kind kind{Kind::addProvider};
    // Trimmed, 1 to 60 characters as the user counts them.
    QString label{};
    // Exactly as the backend sent it, not rebuilt from its target.
    QUrl deepLink{};

    // One entry of a "recovery_actions" list, or absent when it is not a
    // valid action: an unknown kind, a label that is blank or too long, a link
    // that is not a "quorell" link the deep-link parser accepts, or whose
    // target does not match the kind.
    static std::optional<ProviderRecoveryAction> fromDictionary(const QJsonObject &dictionary);
    // The valid actions of a "recovery_actions" list, in order; anything but
    // an array gives none.
    static QList<ProviderRecoveryAction> listFrom(const QJsonValue &list);

    // The kind's raw string, "-", and the link's text: actions with the same
    // kind and link share an id even when their labels differ.
    QString id() const;

    bool operator==(const ProviderRecoveryAction &) const = default;
};

constexpr auto rawValues(ProviderRecoveryAction::Kind)
{
    using K = ProviderRecoveryAction::Kind;
    return std::to_array<json::RawValue<K>>({{K::addProvider, "add_provider"}, {K::editProvider, "edit_provider"},
        {K::editAgent, "edit_agent"}, {K::useAccount, "use_account"}});
}

size_t qHash(const ProviderRecoveryAction &action, size_t seed = 0);

} // namespace quorell
