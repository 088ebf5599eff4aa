#pragma once

#include "models/tasks/AutomationGrant.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// Whether one wyrle answers the signed-in user's Slack messages, until when,
// and with what.
struct SlackAnswers
{
    bool on = false;
    // When answering stops unless it is renewed.
    std::optional<QDateTime> expiresAt{};
    // What the answers may use and what the user removed; an item removed
    // stays out across renewals until it is held again.
    std::optional<GrantHoldings> holds{};

    static auto jsonFields(); // SlackAnswersFields.h
    static SlackAnswers fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SlackAnswers &, const SlackAnswers &) = default;
};

// An agent of the wyrle that could be chosen to answer.
struct SlackAnswerAgent
{
    // The agent's reason code for not answering, when it has no AI connection.
    static inline const QString noAccountReason = QStringLiteral("no_account");

    QString id{};
    QString name{};
    std::optional<QString> emoji{};
    bool isDefault = false;
    // Absent when the agent can answer.
    std::optional<QString> unavailable{};

    static auto jsonFields(); // SlackAnswersFields.h
    static SlackAnswerAgent fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SlackAnswerAgent &, const SlackAnswerAgent &) = default;
};

// One wyrle that answers Slack for the user now.
struct SlackAnsweringWyrle
{
    QString wyrleId{};
    // Its name when the list was read.
    QString wyrleName{};
    QDateTime expiresAt{};
    std::optional<QString> agentName{};

    static auto jsonFields(); // SlackAnswersFields.h
    static SlackAnsweringWyrle fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The identity in lists.
    const QString &id() const { return wyrleId; }

    friend bool operator==(const SlackAnsweringWyrle &, const SlackAnsweringWyrle &) = default;
};

} // namespace quorell
