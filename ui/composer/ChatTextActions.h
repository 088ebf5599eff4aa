#pragma once

#include "ui/composer/PasteboardImages.h"

#include <functional>

namespace quorell {

// What the composer's text view hands on; an absent callback leaves the key
// or the data to the plain text view.
struct ChatTextActions
{
    // Return.
    std::function<void()> onSend{};
    // A Space held in an empty field; works only when all three are set.
    std::function<void()> onVoiceHoldStart{};
    std::function<void()> onVoiceHoldStop{};
    std::function<void()> onVoiceHoldCancel{};
    std::function<void()> onEscape{};
    std::function<void(bool focused)> onFocusChange{};
    // Pasted or dropped images (imagesOnPasteboard).
    std::function<void(const PastedImages &images)> onAttachImages{};
};

} // namespace quorell
