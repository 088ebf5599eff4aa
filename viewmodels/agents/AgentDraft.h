#pragma once

#include "models/workspace/IconTint.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Role;

// The values the agent form edits, every text exactly as typed. The token
// limit and the most steps stay text until a save decides whether they parse.
struct AgentDraft
{
    QString name{};
    QString iconSymbol = QStringLiteral("cpu");
    std::optional<IconTint> iconTint{};
    QString description{};
    QString instructions{};
    std::optional<QString> accountId{};
    // The connection's provider slug, lower case.
    QString provider{};
    QString model{};
    double temperature = 0.7;
    QString maxTokens = QStringLiteral("2000");
    QString maxSteps = QStringLiteral("30");

    // The draft of a stored agent; what it lacks takes a new agent's value.
    static AgentDraft fromRole(const Role &role);

    friend bool operator==(const AgentDraft &, const AgentDraft &) = default;
};

} // namespace quorell
