#include "viewmodels/composer/ClaudeVocabulary.h"

namespace quorell {

namespace claude {

QList<ClaudePermission> allPermissions()
{
    return {ClaudePermission::askFirst, ClaudePermission::editFiles, ClaudePermission::planFirst,
        ClaudePermission::dontAsk};
}

QList<ClaudeEffort> allEfforts()
{
    return {ClaudeEffort::low, ClaudeEffort::medium, ClaudeEffort::high, ClaudeEffort::xhigh, ClaudeEffort::max};
}

std::optional<ClaudePermission> permission(const QString &raw)
{
    return json::fromRawValue<ClaudePermission>(raw);
}

std::optional<ClaudeEffort> effort(const QString &raw)
{
    return json::fromRawValue<ClaudeEffort>(raw);
}

QString title(ClaudePermission permission)
{
    switch (permission) {
    case ClaudePermission::askFirst:
        return QStringLiteral("Ask First");
    case ClaudePermission::editFiles:
        return QStringLiteral("Edit Files");
    case ClaudePermission::planFirst:
        return QStringLiteral("Plan First");
    case ClaudePermission::dontAsk:
        return QStringLiteral("Don’t Ask");
    }
    return {};
}

QString explanation(ClaudePermission permission)
{
    switch (permission) {
    case ClaudePermission::askFirst:
        return QStringLiteral("Reads the folder freely. Asks before each edit and command.");
    case ClaudePermission::editFiles:
        return QStringLiteral("Edits files in the folder without asking. Asks before commands.");
    case ClaudePermission::planFirst:
        return QStringLiteral("Reads and proposes a plan. Changes nothing until you approve it.");
    case ClaudePermission::dontAsk:
        return QStringLiteral("Edits and runs commands in the folder without asking.");
    }
    return {};
}

QString title(ClaudeEffort effort)
{
    switch (effort) {
    case ClaudeEffort::low:
        return QStringLiteral("Low");
    case ClaudeEffort::medium:
        return QStringLiteral("Medium");
    case ClaudeEffort::high:
        return QStringLiteral("High");
    case ClaudeEffort::xhigh:
        return QStringLiteral("Extra High");
    case ClaudeEffort::max:
        return QStringLiteral("Max");
    }
    return {};
}

std::optional<QString> detail(ClaudeEffort effort)
{
    if (effort == ClaudeEffort::max)
        return QStringLiteral("Slowest, uses your limit fastest");
    return std::nullopt;
}

} // namespace claude

const QList<ClaudeMacModel> &ClaudeMacModel::all()
{
    static const QList<ClaudeMacModel> models{
        {.id = QStringLiteral("default"),
            .title = QStringLiteral("Default"),
            .detail = QStringLiteral("Claude picks for your plan")},
        {.id = QStringLiteral("opus"), .title = QStringLiteral("Opus"), .detail = QStringLiteral("Most capable")},
        {.id = QStringLiteral("sonnet"), .title = QStringLiteral("Sonnet"), .detail = QStringLiteral("Balanced")},
        {.id = QStringLiteral("haiku"), .title = QStringLiteral("Haiku"), .detail = QStringLiteral("Fastest")},
    };
    return models;
}

std::optional<ClaudeMacModel> ClaudeMacModel::withId(const QString &id)
{
    for (const ClaudeMacModel &model : all()) {
        if (model.id == id)
            return model;
    }
    return std::nullopt;
}

} // namespace quorell
