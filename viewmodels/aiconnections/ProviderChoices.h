#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// One provider the add-AI-connection flow offers: its slug, the name and
// logo asset a row shows, and the line under the name (empty in the list
// of every provider).
struct ProviderChoice
{
    QString id{};
    QString name{};
    QString logo{};
    QString subtitle{};

    friend bool operator==(const ProviderChoice &, const ProviderChoice &) = default;
};

namespace providerchoices {

// Set up by signing in with the provider.
QList<ProviderChoice> signInProviders();
// Set up with an API key; each line names the host of the provider's key page.
QList<ProviderChoice> keyProviders();
// Every provider the flow sets up, in the order "More Providers" lists them.
QList<ProviderChoice> providers();
// The providers the first step already offers: the sign-in and key rows.
const QSet<QString> &featuredProviderIds();
// The rows of `all` that the first step does not offer, in their order.
QList<ProviderChoice> moreProviders(const QList<ProviderChoice> &all);

} // namespace providerchoices

// Where the flow starts for the provider a caller asked for: that provider
// (else "openai") selected, and its form at once when it is a hosted
// provider the catalogue knows by exactly that slug; a local server is
// found on this computer first. flowId ties the flow's setup attempts
// together: a fresh lower-case UUID.
struct AddProviderKeySheetStart
{
    QString selectedProvider{};
    bool showsStep2 = false;
    QString flowId{};

    static AddProviderKeySheetStart forInitialProvider(const std::optional<QString> &initialProvider);
};

} // namespace quorell
