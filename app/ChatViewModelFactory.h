#pragma once

#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/chat/ChatViewModelDependencies.h"

#include <QtCore/QList>
#include <QtCore/QObject>

namespace quorell {

struct Role;
struct Thread;
struct Wyrle;

// Makes the signed-in account's thread-screen view models over the live
// services. Made per account: each view model it makes is its child, so that
// one the screen still holds goes with the account (hold it in a QPointer).
// Main thread only.
class ChatViewModelFactory final : public QObject
{
    Q_OBJECT

public:
    ChatViewModelFactory(const ChatViewModelDependencies::LiveServices &live, ChatViewModel::Services services,
        QObject *parent = nullptr);

    // The view model of the thread, owned by the factory; the screen deletes
    // it when it goes.
    ChatViewModel *make(Thread thread, Wyrle wyrle, QList<Role> roles);

private:
    ChatViewModelDependencies m_dependencies;
    ChatViewModel::Services m_services;
};

} // namespace quorell
