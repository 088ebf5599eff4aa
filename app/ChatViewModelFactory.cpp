/*
 * Builds the dependencies once from the live services, then gives the same set to each view model
 * it makes.
 */
#include "app/ChatViewModelFactory.h"

#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <utility>

namespace quorell {

ChatViewModelFactory::ChatViewModelFactory(const ChatViewModelDependencies::LiveServices &live,
    ChatViewModel::Services services, QObject *parent)
    : QObject(parent)
    , m_dependencies(ChatViewModelDependencies::live(live))
    , m_services(std::move(services))
{
}

ChatViewModel *ChatViewModelFactory::make(Thread thread, Wyrle wyrle, QList<Role> roles)
{
    // The members are passed without a move because the next call needs them again.
    return new ChatViewModel(std::move(thread), std::move(wyrle), std::move(roles), m_dependencies, m_services, this);
}

} // namespace quorell
