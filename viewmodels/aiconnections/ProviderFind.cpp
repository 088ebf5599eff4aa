/*
 * Reads the provider slug and starting name off whichever alternative found holds.
 */
#include "viewmodels/aiconnections/ProviderFind.h"

namespace quorell {

QString ProviderFind::provider() const
{
    if (const auto *detected = server())
        return detected->provider;
    if (vertexCredentials())
        return QStringLiteral("vertex");
    return QStringLiteral("bedrock");
}

QString ProviderFind::displayName() const
{
    if (const auto *detected = server())
        return detected->displayName;
    if (vertexCredentials())
        return QStringLiteral("Vertex AI");
    // Dereferenced without a check: the other two alternatives are ruled out above. A fourth one
    // in Found would need its own branch first.
    return QStringLiteral("Bedrock (") + awsProfile()->profile + QLatin1Char(')');
}

} // namespace quorell
