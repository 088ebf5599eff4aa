#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What to ask of the user when a turn failed for a provider reason, built
// from the error code the backend reported.
struct ProviderSetupPrompt
{
    enum class Reason {
        noProvider,
        keyRejected,
        keyNeedsEntry,
        localServerUnreachable,
        modelIncompatible,
        modelCatalogUnavailable,
        accountNotInWyrle,
        accountNotInGrant,
        providerUnavailable,
    };

    Reason reason{Reason::noProvider};
    // Only ever a catalog slug.
    std::optional<QString> failedProviderSlug{};
    // Trimmed and never empty.
    std::optional<QString> serverMessage{};

    // The backend's provider failure codes and what each asks of the user.
    static const QHash<QString, Reason> &reasonsByCode();

    // The prompt for a failure code (trimmed, matched case-sensitively), or
    // none when the code is absent or not a provider failure. The slug is kept
    // when it normalises to a catalog slug; a blank message is dropped.
    static std::optional<ProviderSetupPrompt> fromErrorCode(const std::optional<QString> &errorCode,
        const std::optional<QString> &failedProviderSlug, const std::optional<QString> &serverMessage);

    // The server's message when there is one, else a sentence for the reason
    // that names the failed provider where the catalog knows it.
    QString message() const;

    bool operator==(const ProviderSetupPrompt &) const = default;
};

} // namespace quorell
