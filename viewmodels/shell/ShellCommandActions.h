#pragma once

#include "models/navigation/ShellSidebarItem.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// What the home view of a window offers the File and Go menus.
struct ShellCommandActions
{
    QList<Wyrle> wyrles{}; // in sidebar order
    std::optional<QString> selectedWyrleId{};
    std::function<void()> newConversation{};
    std::function<void()> searchThreads{};
    std::function<void()> newTask{};
    std::function<void()> newWyrle{};
    std::function<void(const ShellSidebarItem &)> openPlace{};
    std::function<void(const QString &wyrleId)> selectWyrle{};
    std::function<void(int offset)> moveSelectedWyrle{};
};

} // namespace quorell
