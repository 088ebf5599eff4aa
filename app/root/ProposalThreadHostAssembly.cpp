/*
 * Wraps a thread's conversation in the shared-proposal host, taking the store, person and card
 * maker from the thread services and the announcer from the controller; the chat builder is moved
 * into the host, which calls it when needed.
 */
#include "app/root/ProposalThreadHostAssembly.h"

#include "app/root/ThreadPaneAssembly.h"
#include "ui/proposals/SharedProposalThreadHost.h"
#include "viewmodels/shell/HomeController.h"

#include <utility>

namespace quorell {

SharedProposalThreadHost *makeProposalThreadHost(HomeController &home, const ThreadScreenServices &services,
    const Thread &thread, const Wyrle &wyrle, std::function<QWidget *(QWidget *parent)> chat, QWidget *parent)
{
    return new SharedProposalThreadHost(
        {.store = services.proposals, .announcer = home.dependencies().announcer, .backendUser = services.backendUser},
        thread, wyrle, {.chat = std::move(chat), .card = services.makeProposalCard}, parent);
}

} // namespace quorell
