#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// What this machine tells the service when it registers as a local agent.
// Every member is always written, an empty capability list as [].
struct LocalAgentRegisterBody
{
    QString agentId{};
    QString deviceName{};
    // "macos" from this application.
    QString deviceType{};
    QString osVersion{};
    QStringList capabilities{};

    QJsonObject toJson() const;
};

// One registered local agent as the service reports it.
struct LocalAgentStatusDTO
{
    // One Hermes run the service lists for the agent.
    struct HermesLocalRunDTO
    {
        QString turnId{};
        QString runId{};
        qint64 p{0};

        static HermesLocalRunDTO fromJson(const json::Reader &r);
        friend bool operator==(const HermesLocalRunDTO &, const HermesLocalRunDTO &) = default;
    };

    QString id{};
    QString agentId{};
    QString deviceName{};
    QString deviceType{};
    std::optional<QString> osVersion{};
    // "connected", ...
    QString status{};
    std::optional<QDateTime> lastSeenAt{};
    QDateTime createdAt{};
    qint64 connectionGeneration{0};
    qint64 pendingRequestCount{0};
    qint64 pendingStreamCount{0};
    QList<HermesLocalRunDTO> hermesLocalRuns{};

    static LocalAgentStatusDTO fromJson(const json::Reader &r);
};

} // namespace quorell
