#pragma once

#include "models/common/AnyCodableValue.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One planned tool call of an automation.
struct ToolPlanStep
{
    QString tool{};
    std::optional<QMap<QString, AnyCodableValue>> parameters{};
    std::optional<QString> note{};

    static auto jsonFields(); // ExecutionSpecFields.h
    static ToolPlanStep fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The tool, "-" and the note, written so that equal tool and note give
    // equal identities and any other pair a different one (an absent note
    // differs from every present one, the empty one included).
    QString id() const;

    bool operator==(const ToolPlanStep &) const = default;
};

size_t qHash(const ToolPlanStep &step, size_t seed = 0);

// An automation's plan: what it is to do and its tool calls in order.
// dynamicParams are the server's; the app only passes them on.
struct ExecutionSpecDTO
{
    QString objective{};
    QList<ToolPlanStep> toolPlan{};
    QStringList dynamicParams{};
    std::optional<QString> supportingContext{};

    static auto jsonFields(); // ExecutionSpecFields.h
    static ExecutionSpecDTO fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ExecutionSpecDTO &) const = default;
};

size_t qHash(const ExecutionSpecDTO &spec, size_t seed = 0);

// The body that changes a plan: only an objective saves a new statement of
// what the automation does, only a prompt asks the server for a new plan.
struct SetExecutionSpecRequest
{
    std::optional<QString> objective{};
    std::optional<QString> supportingContext{};
    std::optional<QString> prompt{};
    std::optional<qint64> ttlDays{};

    QJsonObject toJson() const;
};

} // namespace quorell
