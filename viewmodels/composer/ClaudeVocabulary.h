#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// What Claude may do in the thread's folder on this computer.
enum class ClaudePermission { askFirst, editFiles, planFirst, dontAsk };
constexpr auto rawValues(ClaudePermission)
{
    return std::to_array<json::RawValue<ClaudePermission>>({{ClaudePermission::askFirst, "ask_first"},
        {ClaudePermission::editFiles, "edit_files"}, {ClaudePermission::planFirst, "plan_first"},
        {ClaudePermission::dontAsk, "dont_ask"}});
}

// How much effort Claude spends; every Mac model takes all of them.
enum class ClaudeEffort { low, medium, high, xhigh, max };
constexpr auto rawValues(ClaudeEffort)
{
    return std::to_array<json::RawValue<ClaudeEffort>>({{ClaudeEffort::low, "low"}, {ClaudeEffort::medium, "medium"},
        {ClaudeEffort::high, "high"}, {ClaudeEffort::xhigh, "xhigh"}, {ClaudeEffort::max, "max"}});
}

namespace claude {

// Every case, in menu order.
QList<ClaudePermission> allPermissions();
QList<ClaudeEffort> allEfforts();

// Exact raw values; anything else is none.
std::optional<ClaudePermission> permission(const QString &raw);
std::optional<ClaudeEffort> effort(const QString &raw);

QString title(ClaudePermission permission);
QString explanation(ClaudePermission permission);
QString title(ClaudeEffort effort);
// Only the costliest level has one.
std::optional<QString> detail(ClaudeEffort effort);

} // namespace claude

// A model offered for the Mac account. "default" asks Claude on the Mac for
// the default model of the user's plan.
struct ClaudeMacModel
{
    QString id{};
    QString title{};
    QString detail{};

    // The fixed list, in menu order.
    static const QList<ClaudeMacModel> &all();
    static std::optional<ClaudeMacModel> withId(const QString &id);

    bool operator==(const ClaudeMacModel &) const = default;
};

} // namespace quorell
