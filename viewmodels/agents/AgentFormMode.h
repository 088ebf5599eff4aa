#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// What the agent form is for: a new agent of a wyrle, or an existing agent.
struct AgentFormMode
{
    enum class Kind { add, edit };

    Kind kind = Kind::add;
    // The wyrle's id when adding, the role's id when editing.
    QString id{};

    static AgentFormMode add(QString wyrleId) { return {Kind::add, std::move(wyrleId)}; }
    static AgentFormMode edit(QString roleId) { return {Kind::edit, std::move(roleId)}; }

    bool isAdd() const { return kind == Kind::add; }
    std::optional<QString> wyrleId() const { return isAdd() ? std::optional(id) : std::nullopt; }
    std::optional<QString> roleId() const { return isAdd() ? std::nullopt : std::optional(id); }

    friend bool operator==(const AgentFormMode &, const AgentFormMode &) = default;
};

} // namespace quorell
