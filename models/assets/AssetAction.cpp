#include "models/assets/AssetAction.h"

#include "models/common/EnumCases.h"

namespace quorell {

namespace {

struct AssetActionEntry
{
    const char *id;
    const char16_t *title;
    const char *systemImage;
};

AssetActionEntry assetActionSendEntry(AssetSendDestination destination)
{
    using D = AssetSendDestination;
    switch (destination) {
    case D::agent:
        return {"agent", u"Agent\u2026", "person.crop.circle"};
    case D::anotherWyrle:
        return {"anotherWyrle", u"Another Wyrle\u2026", "arrow.up.right.square"};
    case D::notion:
        return {"notion", u"Notion\u2026", "doc.richtext"};
    case D::googleDocs:
        return {"googleDocs", u"Google Docs\u2026", "doc.text"};
    case D::googleSlides:
        return {"googleSlides", u"Google Slides\u2026", "rectangle.on.rectangle"};
    case D::slack:
        return {"slack", u"Slack\u2026", "number"};
    case D::exportAs:
        return {"exportAs", u"Export As\u2026", "square.and.arrow.down.on.square"};
    case D::link:
        return {"link", u"Link\u2026", "link.badge.plus"};
    case D::proposal:
        return {"proposal", u"Propose\u2026", "person.2"};
    }
    return {"", u"", ""};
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
    case K::sendTo:
        return assetActionSendEntry(action.destination.value_or(AssetSendDestination::agent));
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
    const QString name = QLatin1StringView(assetActionEntry(*this).id);
    return kind == Kind::sendTo ? QStringLiteral("sendTo.") + name : name;
}

QString AssetAction::title() const
{
    return QString::fromUtf16(assetActionEntry(*this).title);
}

QString AssetAction::systemImage() const
{
    return QLatin1StringView(assetActionEntry(*this).systemImage);
}

QList<AssetSendDestination> AssetAction::sendDestinations(const QList<AssetAction> &actions)
{
    QList<AssetSendDestination> destinations;
    for (const AssetSendDestination destination : allCases<AssetSendDestination>()) {
        if (actions.contains(sendTo(destination)))
            destinations.append(destination);
    }
    return destinations;
}

QList<AssetAction> AssetAction::otherActions(const QList<AssetAction> &actions)
{
    QList<AssetAction> others;
    for (const AssetAction &action : actions) {
        if (action.kind != Kind::sendTo)
            others.append(action);
    }
    return others;
}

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
