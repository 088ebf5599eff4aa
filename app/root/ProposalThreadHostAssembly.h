#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <functional>

class QWidget;

namespace quorell {

class HomeController;
class SharedProposalThreadHost;
struct ThreadScreenServices;

// The shared-proposal host of a thread, for either layout, around the
// conversation that chat builds whenever it is to show. It follows the
// signed-in person of the services' auth service.
SharedProposalThreadHost *makeProposalThreadHost(HomeController &home, const ThreadScreenServices &services,
    const Thread &thread, const Wyrle &wyrle, std::function<QWidget *(QWidget *parent)> chat, QWidget *parent);

} // namespace quorell
