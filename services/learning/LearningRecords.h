#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One skill the user's agents follow; identified by sourceURI and ownerId
// together.
struct AgentSkill
{
    QString id{};          // a UUID in upper case, set once at insert
    bool isEnabled{false}; // whether agents follow the skill
    QString sourceURI{};   // where the skill was imported from
    QString ownerId{};     // the user who owns it
    QString title{};
    QString content{};               // as the skill importer writes it: sealed
    std::optional<QString> roleId{}; // the one agent it is for; absent for all
    QDateTime lastSynced{};          // the last import that wrote it

    static AgentSkill fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AgentSkill &) const = default;
};

// One tool call this machine ran for an agent.
struct DelegationHistory
{
    QString id{}; // a UUID in upper case
    QDateTime timestamp{};
    QString fromAgent{};
    std::optional<QString> toProvider{};
    QString taskType{};
    bool success{false};
    double latencySeconds{0};
    QString devicePlatform{};

    static DelegationHistory fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const DelegationHistory &) const = default;
};

// Everything the learning store holds, each entity in the order its records
// were inserted.
struct LearningRecords
{
    QList<AgentSkill> agentSkills{};
    QList<DelegationHistory> delegationHistory{};

    // The store file's document; a version other than this one's does not read.
    static LearningRecords fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const LearningRecords &) const = default;
};

} // namespace quorell
