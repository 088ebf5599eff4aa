/*
 * Maps each provider to its fixed strings; every choice tests for google alone, so a provider
 * added to the enum would get the GitHub strings until these functions name it.
 */
#include "services/auth/FederatedProvider.h"

namespace quorell {

QString federatedProviderId(FederatedProvider provider)
{
    return provider == FederatedProvider::google ? QStringLiteral("google.com") : QStringLiteral("github.com");
}

QStringList federatedScopes(FederatedProvider provider)
{
    if (provider == FederatedProvider::google)
        return {QStringLiteral("email"), QStringLiteral("profile")};
    return {QStringLiteral("user:email")};
}

QString federatedLoginMethod(FederatedProvider provider)
{
    return provider == FederatedProvider::google ? QStringLiteral("google") : QStringLiteral("github");
}

} // namespace quorell
