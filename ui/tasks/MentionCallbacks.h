#pragma once

#include <functional>

namespace quorell {

// What a person does with the mentions of a section.
template <typename Mention>
struct MentionCallbacks
{
    std::function<void(Mention mention, bool mine)> onAnswer;
    // "Try Again" after a failed check.
    std::function<void()> onCheckAgain;
};

} // namespace quorell
