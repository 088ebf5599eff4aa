#pragma once

#include "models/workspace/Role.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// The composer's agent hand-off switch.
struct ComposerHandoffs
{
    bool isOn = false;
    std::function<void(bool)> set{};
    // The last change was not confirmed.
    bool failed = false;
};

// Who the next message goes to, as the composer shows it.
struct ComposerRecipient
{
    QString agentName{};
    std::optional<Role> agent{};
    // The agent picker's choices; empty: no picker.
    QList<Role> agents{};
    std::function<void(const Role &)> onChoose{};
    std::optional<ComposerClaude> claude{};
    bool toPeople = false;
    std::optional<ComposerHandoffs> handoffs{};

    // A message to the people of the thread.
    static ComposerRecipient everyoneHere();
};

// Shown by the composer instead of sending.
struct ComposerSendBlocker
{
    QString message{};
    QString actionLabel{};
    std::function<void()> action{};
};

} // namespace quorell
