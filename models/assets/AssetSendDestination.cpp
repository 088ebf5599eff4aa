/*
 * Gives each send destination its fixed display name, which is separate from the raw value that
 * identifies it.
 */
#include "models/assets/AssetSendDestination.h"

namespace quorell {

QString assetSendDestinationName(AssetSendDestination destination)
{
    using D = AssetSendDestination;
    switch (destination) {
    case D::agent:
        return QStringLiteral("Agent");
    case D::anotherWyrle:
        return QStringLiteral("Another Wyrle");
    case D::notion:
        return QStringLiteral("Notion");
    case D::googleDocs:
        return QStringLiteral("Google Docs");
    case D::googleSlides:
        return QStringLiteral("Google Slides");
    case D::slack:
        return QStringLiteral("Slack");
    case D::exportAs:
        return QStringLiteral("Export As");
    case D::link:
        return QStringLiteral("Link");
    case D::proposal:
        return QStringLiteral("Propose");
    }
    // The switch covers each enumerator and has no default; only a value cast from outside the
    // enum gets this null string.
    return {};
}

} // namespace quorell
