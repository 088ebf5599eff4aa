#pragma once

#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetEnums.h"
#include "models/assets/AssetSendDestination.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// One entry of an asset's action menu. `sendTo` carries its destination;
// the other kinds carry none. Its id is stable: identity in lists and the
// key of per-action state.
struct AssetAction
{
    enum class Kind {
        propose,
        approve,
        sendBack,
        archive,
        unarchive,
        download,
        copyReference,
        copyAgentReference,
        sendTo,
        deleteProposal,
        createHandoff,
    };

    Kind kind{Kind::copyReference};
    std::optional<AssetSendDestination> destination{};

    static AssetAction of(Kind kind) { return {kind, std::nullopt}; }
    static AssetAction sendTo(AssetSendDestination to) { return {Kind::sendTo, to}; }

    // "approve", "sendTo.slack", ...
    QString id() const;
    // The menu title ("Approve", "Slack…").
    QString title() const;
    // The symbol's name in the platform's symbol set.
    QString systemImage() const;

    // The destinations the list sends to, in the destinations' own order, each once.
    static QList<AssetSendDestination> sendDestinations(const QList<AssetAction> &actions);
    // Every action that is no send, in the list's order, repeats kept.
    static QList<AssetAction> otherActions(const QList<AssetAction> &actions);
    // The overflow actions of a library row.
    static QList<AssetAction> secondaryActions(AssetStatus status, const AssetAvailability &availability,
        bool inOpenProposal, bool canDeleteProposal);

    bool operator==(const AssetAction &) const = default;
};

} // namespace quorell
