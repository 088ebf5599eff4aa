#pragma once

#include "models/chat/SentStamp.h"
#include "models/workspace/DevicePlatform.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell::TurnsAPI {

// Bodies of the turn endpoints; written only, optional fields only when set.

// The user's message that starts an agent turn. With requestMessageId the turn
// answers a message the server already holds, and message may be empty.
struct StartTurnRequest
{
    QString threadId{};
    std::optional<QString> roleId{};
    QString message{};
    // Sent as "file_attachment_ids".
    std::optional<QList<QString>> attachmentIds{};
    std::optional<QString> ephemeralContext{};
    std::optional<QString> parentMessageId{};
    std::optional<QString> clientMessageId{};
    // The draft sent stamp, field for field.
    std::optional<QString> draftTypedAt{};
    std::optional<bool> keepDraft{};
    std::optional<QString> clientNow{};
    std::optional<DraftsAPI::SentStamp::Fields::Clear> clearWyrleDraft{};
    bool fromComposer = false;
    std::optional<QString> requestMessageId{};

    QJsonObject toJson() const;
};

// A new message that redirects a running turn; keepDraft is always sent.
struct SteeredTurnRequest
{
    QString threadId{};
    std::optional<QString> roleId{};
    QString message{};
    std::optional<QList<QString>> attachmentIds{};
    std::optional<QString> ephemeralContext{};
    std::optional<QString> steeredFromTurnId{};
    std::optional<QString> parentMessageId{};
    std::optional<QString> clientMessageId{};
    bool keepDraft = false;
    bool fromComposer = false;

    QJsonObject toJson() const;
};

struct AnswerTurnRequest
{
    QString answer{};

    QJsonObject toJson() const;
};

struct CancelTurnRequest
{
    DevicePlatform platform{DevicePlatform::mac};

    QJsonObject toJson() const;
};

// The user's choice on a turn's approval card.
struct TurnApprovalRequest
{
    QString choice{};
    bool resolveAll = false;
    // The evidence version of the request answered ("expected_evidence_version").
    qint64 expectedVersion = 0;
    std::optional<QString> runId{};
    DevicePlatform platform{DevicePlatform::mac};

    QJsonObject toJson() const;
};

} // namespace quorell::TurnsAPI
