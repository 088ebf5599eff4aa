#pragma once

#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// Asks for a personal access token in place of an app's sign-in: while one
// is set, the token sheet is up, keyed by identity().
struct ConnectedAppTokenRequest
{
    // The app's slug ("figma").
    QString provider{};
    // The wyrle whose page started the connection.
    std::optional<QString> wyrleId{};
    // The account whose token is replaced; none connects a new one.
    std::optional<QString> expectedAccountId{};
    // The connect action's attempt, open.
    FeatureAttempt attempt{};

    // provider ":" wyrle ":" account, the absent ones empty.
    QString identity() const
    {
        return provider + u':' + wyrleId.value_or(QString()) + u':' + expectedAccountId.value_or(QString());
    }

    friend bool operator==(const ConnectedAppTokenRequest &, const ConnectedAppTokenRequest &) = default;
};

} // namespace quorell
