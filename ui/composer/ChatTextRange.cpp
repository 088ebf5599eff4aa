/*
 * Pure arithmetic on text ranges: clampRange() cuts a range to a text, and carriedSelection() uses
 * it on both the old and the new text.
 */
#include "ui/composer/ChatTextRange.h"

#include <algorithm>

namespace quorell {

ChatTextRange clampRange(ChatTextRange range, QStringView text)
{
    const qsizetype n = text.size();
    const qsizetype location = std::max<qsizetype>(0, std::min(range.location, n));
    // In a text of 5 units, {3, 10} becomes {3, 2}, and {9, 2} becomes {5, 0}.
    return {.location = location, .length = std::max<qsizetype>(0, std::min(n - location, range.length))};
}

ChatTextRange carriedSelection(ChatTextRange selection, QStringView oldText, QStringView newText)
{
    const ChatTextRange old = clampRange(selection, oldText);
    if (old.length > 0)
        return clampRange(old, newText);
    // Tested before the plain clamp: a caret at 5 of 5 goes to 8 in a text of 8, where the clamp
    // would leave it at 5.
    if (old.location == oldText.size())
        return {.location = newText.size(), .length = 0};
    return clampRange({.location = old.location, .length = 0}, newText);
}

} // namespace quorell
