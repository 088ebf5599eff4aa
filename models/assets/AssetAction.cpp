/*
 * Supplies the id, title and icon of each asset action and sorts actions into send destinations
 * and the rest. The three accessors look up one table entry by the action's kind, and a send
 * action passes on to a second table keyed by its destination. The list functions at the end build
 * or split action lists without changing their input.
 */
#include "models/assets/AssetAction.h"

#include "models/common/EnumCases.h"

namespace quorell {

namespace {

// Holds bare pointers and owns nothing, so entries must be filled from string literals, which
// outlive the returned copy.
struct AssetActionEntry
{
    const char *id;
    const char16_t *title;
    const char *systemImage;
};

struct AssetActionSendEntry
{
    const char *id;
    const char *systemImage;
};

// Each case returns, so the empty entry at the end is reached only by a value outside the listed
// destinations.
AssetActionSendEntry assetActionSendEntry(AssetSendDestination destination)
{
    using D = AssetSendDestination;
    switch (destination) {
    case D::agent:
        return {"agent", "person.crop.circle"};
    case D::anotherWyrle:
        return {"anotherWyrle", "arrow.up.right.square"};
    case D::notion:
        return {"notion", "doc.richtext"};
    case D::googleDocs:
        return {"googleDocs", "doc.text"};
    case D::googleSlides:
        return {"googleSlides", "rectangle.on.rectangle"};
    case D::slack:
        return {"slack", "number"};
    case D::exportAs:
        return {"exportAs", "square.and.arrow.down.on.square"};
    case D::link:
        return {"link", "link.badge.plus"};
    case D::proposal:
        return {"proposal", "person.2"};
    }
    return {"", ""};
}

AssetActionEntry assetActionEntry(const AssetAction &action)
{
    using K = AssetAction::Kind;
    switch (action.kind) {
    case K::propose:
        return {"propose", u"Propose for Review", "paperplane"};
    case K::approve:
        return {"approve", u"Approve", "checkmark.seal"};
    case K::sendBack:
        return {"sendBack", u"Send Back", "arrow.uturn.backward"};
    case K::archive:
        return {"archive", u"Archive", "archivebox"};
    case K::unarchive:
        return {"unarchive", u"Unarchive", "tray.and.arrow.up"};
    case K::download:
        return {"download", u"Download\u2026", "arrow.down.circle"};
    case K::copyReference:
        return {"copyReference", u"Copy Reference", "link"};
    case K::copyAgentReference:
        return {"copyAgentReference", u"Copy Reference for an Agent\u2026", "terminal"};
    // A send action without a destination counts as one to the agent. title() falls back the same
    // way, which keeps id, icon and title in agreement.
    case K::sendTo: {
        // Its title is the destination's name (see title()).
        const AssetActionSendEntry entry =
            assetActionSendEntry(action.destination.value_or(AssetSendDestination::agent));
        return {entry.id, u"", entry.systemImage};
    }
    case K::deleteProposal:
        return {"deleteProposal", u"Delete Proposal\u2026", "trash"};
    case K::createHandoff:
        return {"createHandoff", u"Create Handoff", "doc.badge.arrow.up"};
    }
    return {"", u"", ""};
}

} // namespace

QString AssetAction::id() const
{
    // The table gives the bare destination name, so a send to Slack becomes "sendTo.slack" and
    // stays apart from the ids of other kinds.
    const QString name = QLatin1StringView(assetActionEntry(*this).id);
    return kind == Kind::sendTo ? QStringLiteral("sendTo.") + name : name;
}

QString AssetAction::title() const
{
    // Send titles are put together here because their table entry has an empty one; U+2026 is the
    // ellipsis.
    if (kind == Kind::sendTo)
        return assetSendDestinationName(destination.value_or(AssetSendDestination::agent)) + QChar(0x2026);
    return QString::fromUtf16(assetActionEntry(*this).title);
}

QString AssetAction::systemImage() const
{
    return QLatin1StringView(assetActionEntry(*this).systemImage);
}

// Walks the enum's cases, not the input, so the result follows their order and repeated send
// actions yield one destination.
QList<AssetSendDestination> AssetAction::sendDestinations(const QList<AssetAction> &actions)
{
    QList<AssetSendDestination> destinations;
    for (const AssetSendDestination destination : allCases<AssetSendDestination>()) {
        if (actions.contains(sendTo(destination)))
            destinations.append(destination);
    }
    return destinations;
}

// The counterpart of sendDestinations(), but it keeps the input's order and any duplicates.
QList<AssetAction> AssetAction::otherActions(const QList<AssetAction> &actions)
{
    QList<AssetAction> others;
    for (const AssetAction &action : actions) {
        if (action.kind != Kind::sendTo)
            others.append(action);
    }
    return others;
}

// Appends in display order, each condition standing alone. An archived, readable asset with no
// deletable proposal gives copyReference, copyAgentReference and download. An open proposal holds
// back archive whatever the status.
QList<AssetAction> AssetAction::secondaryActions(AssetStatus status, const AssetAvailability &availability,
    bool inOpenProposal, bool canDeleteProposal)
{
    QList<AssetAction> actions = {of(Kind::copyReference), of(Kind::copyAgentReference)};
    if (availability.isReadable())
        actions.append(of(Kind::download));
    if (status != AssetStatus::archived && !inOpenProposal)
        actions.append(of(Kind::archive));
    if (canDeleteProposal)
        actions.append(of(Kind::deleteProposal));
    return actions;
}

} // namespace quorell
