#pragma once

#include "viewmodels/composer/MessageComposerInputs.h"

namespace quorell {

class ChatViewModel;

// The thread composer's send: the view model's sendMessage, refused once the
// view model has gone.
MessageComposerInputs::Send chatComposerSend(ChatViewModel &model);

} // namespace quorell
