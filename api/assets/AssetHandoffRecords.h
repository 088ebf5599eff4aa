#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace AssetsAPI {

// Hands an asset to one agent of a thread.
struct SendToAgentRequest
{
    QString targetThreadId{};
    QString roleId{};
    std::optional<QString> instruction{};
    QString clientMessageId{};

    QJsonObject toJson() const;
    friend bool operator==(const SendToAgentRequest &, const SendToAgentRequest &) = default;
};

// The backend's answer to a hand-off: the brief it made and the agent's turn.
struct SendToAgentResponse
{
    QString sourceAssetId{};
    QString briefAssetId{};
    QString sourceStatus{};
    bool sourceReviewed = false;
    QString targetThreadId{};
    QString roleId{};
    QString turnId{};
    // Any text reads; the hand-off judges it against knownTurnStatuses().
    QString turnStatus{};

    static const QSet<QString> &knownTurnStatuses();

    static auto jsonFields(); // AssetHandoffRecordsFields.h
    static SendToAgentResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const SendToAgentResponse &, const SendToAgentResponse &) = default;
};

} // namespace AssetsAPI

} // namespace quorell
