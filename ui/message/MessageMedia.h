#pragma once

#include "ui/message/MessageMediaCaches.h"
#include "viewmodels/message/MessageMediaServices.h"

namespace quorell {

// What a message's media views are given: the loads they start and the
// root's caches of what was loaded, which outlive every view.
struct MessageMedia
{
    MessageMediaServices services;
    MessageMediaCaches &caches;
};

} // namespace quorell
