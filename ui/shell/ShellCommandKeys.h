/*
 * Pairs the type of each focused value with a name, so that a lookup by key type yields the right
 * value type. The keys hold no data themselves. ShellCommands reads the values through them to
 * enable menu items and to run their actions.
 */
#pragma once

#include <QtCore/QLatin1StringView>

#include <functional>

namespace quorell {

// Declarations are enough for the aliases below; code that reads or stores a value needs the full
// type.
struct AssetSendCommandActions;
struct ShellCommandActions;
struct TaskCommandActions;
struct TaskLayoutCommandActions;
struct TaskSortCommandActions;
struct ThreadCommandActions;

// The focused values the menu commands read, one key each (see
// ui/focus/FocusedValues.h). Publishers include the record's header.
struct ShellCommandActionsKey
{
    using Value = ShellCommandActions;
    static constexpr QLatin1StringView name{"ShellCommandActionsKey"};
};

// Has the same value type as CopyThreadMarkdownKey; only the key type tells the two callbacks
// apart.
struct StopTurnKey
{
    using Value = std::function<void()>;
    static constexpr QLatin1StringView name{"StopTurnKey"};
};

struct ThreadCommandActionsKey
{
    using Value = ThreadCommandActions;
    static constexpr QLatin1StringView name{"ThreadCommandActionsKey"};
};

struct CopyThreadMarkdownKey
{
    using Value = std::function<void()>;
    static constexpr QLatin1StringView name{"CopyThreadMarkdownKey"};
};

struct TaskSortCommandActionsKey
{
    using Value = TaskSortCommandActions;
    static constexpr QLatin1StringView name{"TaskSortCommandActionsKey"};
};

struct TaskLayoutCommandActionsKey
{
    using Value = TaskLayoutCommandActions;
    static constexpr QLatin1StringView name{"TaskLayoutCommandActionsKey"};
};

struct TaskCommandActionsKey
{
    using Value = TaskCommandActions;
    static constexpr QLatin1StringView name{"TaskCommandActionsKey"};
};

struct AssetSendCommandActionsKey
{
    using Value = AssetSendCommandActions;
    static constexpr QLatin1StringView name{"AssetSendCommandActionsKey"};
};

} // namespace quorell
