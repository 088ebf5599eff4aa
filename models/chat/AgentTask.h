#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace quorell {

namespace json {
class Reader;
}

// One task line an agent reports while a turn runs. All three keys are
// required. Identified by id; no hashing.
struct AgentTask
{
    QString id{};
    QString title{};
    bool completed{false};

    static auto jsonFields(); // AgentTaskFields.h
    static AgentTask fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const AgentTask &) const = default;
};

} // namespace quorell
