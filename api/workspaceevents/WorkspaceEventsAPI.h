#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/common/AnyCodable.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell::json {
class Reader;
}

namespace quorell {

class APIClient;

// Events the user made in a thread (a voice note) handed to the backend,
// which transcribes, classifies and routes them.
namespace WorkspaceEventsAPI {

// Encoded only; optional fields are left out when unset.
struct WorkspaceEventRequest
{
    QString threadId{};
    QString modality{};
    std::optional<QString> transcript{};
    std::optional<QString> audioFileId{};
    std::optional<QString> providerAccountId{};
    std::optional<QMap<QString, QString>> metadata{};
    bool autoApply = false;

    QJsonObject toJson() const;
    friend bool operator==(const WorkspaceEventRequest &, const WorkspaceEventRequest &) = default;
};

// One action the backend derived from the event; decoded only.
struct WorkspaceEventActionResult
{
    QString proposalId{};
    QString actionType{};
    QString riskLevel{};
    QString status{};
    QString summary{};
    std::optional<QString> artifactId{};
    std::optional<QString> executionId{};
    std::optional<QString> error{};

    static WorkspaceEventActionResult fromJson(const json::Reader &r);
    friend bool operator==(const WorkspaceEventActionResult &, const WorkspaceEventActionResult &) = default;
};

// Decoded only and strictly; the voice paths read shouldStartAgentTurn and
// transcript.
struct WorkspaceEventResponse
{
    QString eventId{};
    QString threadId{};
    QString modality{};
    QString surfaceType{};
    QString status{};
    QString transcript{};
    double confidence = 0;
    QList<WorkspaceEventActionResult> actions{};
    QString routingDecision{};
    bool shouldStartAgentTurn = false;
    std::optional<QString> confirmationMessageId{};
    std::optional<QString> confirmationText{};
    bool requiresConfirmation = false;
    std::optional<QMap<QString, AnyCodable>> intent{};

    static WorkspaceEventResponse fromJson(const json::Reader &r);
    friend bool operator==(const WorkspaceEventResponse &, const WorkspaceEventResponse &) = default;
};

// POST "/workspace/events", strict; a write that never goes without the
// account key.
APIRequestSpec sendEventSpec();
QCoro::Task<WorkspaceEventResponse> sendEvent(WorkspaceEventRequest request, std::optional<QString> expectedUserID,
    APIClient &client, CancellationToken token = {});

} // namespace WorkspaceEventsAPI

} // namespace quorell
