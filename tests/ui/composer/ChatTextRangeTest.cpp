/*
 * Runs two tables of cases over the range helpers: clampRange() fits a range into a text, and
 * carriedSelection() moves a selection from an old text to the one that replaces it. Positions and
 * lengths count UTF-16 units, and a caret is a range of length 0. Each row prints its input or its
 * description on failure, so a broken rule can be told from the output alone.
 */
#include "ui/composer/ChatTextRange.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorell {
namespace {

// The largest qsizetype as a location. Adding any positive length to it overflows, so the row with
// length 3 fails if the end is worked out before the location is cut.
constexpr qsizetype kChatTextRangeNotFound = std::numeric_limits<qsizetype>::max();

TEST(ChatTextRange, ClampKeepsTheRangeInsideTheText)
{
    struct Case
    {
        ChatTextRange range;
        ChatTextRange expected;
    };
    const QString text = QStringLiteral("hello"); // n = 5
    // Location is cut first, then length against what remains: 3+10 in five units becomes 3+2, and
    // 9+2 becomes 5+0. A negative location moves to 0 without shortening the range, so -4+2
    // becomes 0+2.
    for (const auto &[range, expected] : std::initializer_list<Case>{
             {{.location = 1, .length = 3}, {.location = 1, .length = 3}},
             {{.location = 3, .length = 10}, {.location = 3, .length = 2}},
             {{.location = 9, .length = 2}, {.location = 5, .length = 0}},
             {{.location = -4, .length = 2}, {.location = 0, .length = 2}},
             {{.location = 2, .length = -1}, {.location = 2, .length = 0}},
             {{.location = kChatTextRangeNotFound, .length = 0}, {.location = 5, .length = 0}},
             {{.location = kChatTextRangeNotFound, .length = 3}, {.location = 5, .length = 0}},
         }) {
        EXPECT_EQ(clampRange(range, text), expected) << range.location << "+" << range.length;
    }
    // Counted in UTF-16 units: the emoji is two.
    EXPECT_EQ(clampRange({.location = 0, .length = 9}, u"a😀"), (ChatTextRange{.location = 0, .length = 3}));
}

TEST(ChatTextRange, AReplacedTextCarriesTheSelectionOver)
{
    struct Case
    {
        const char *what;
        ChatTextRange selection;
        const char16_t *oldText;
        const char16_t *newText;
        ChatTextRange expected;
    };
    // A caret at or past the old end follows the end: 5 in "hello" becomes 11 in "hello world".
    // Everything else keeps its place and is cut to the new text. A selection reaching the old end
    // doesn't follow it: 1+4 against "hey" becomes 1+2.
    for (const Case &c : std::initializer_list<Case>{
             {"a caret at the end stays at the end", {.location = 5, .length = 0}, u"hello", u"hello world",
                 {.location = 11, .length = 0}},
             {"a caret at the end of a shorter text", {.location = 5, .length = 0}, u"hello", u"hi",
                 {.location = 2, .length = 0}},
             {"a caret inside keeps its place", {.location = 2, .length = 0}, u"hello", u"hello world",
                 {.location = 2, .length = 0}},
             {"a caret inside, past the new end", {.location = 4, .length = 0}, u"hello", u"hi",
                 {.location = 2, .length = 0}},
             {"a selection stays", {.location = 1, .length = 3}, u"hello", u"help me", {.location = 1, .length = 3}},
             {"a selection beyond the new text is cut", {.location = 1, .length = 4}, u"hello", u"hey",
                 {.location = 1, .length = 2}},
             {"a selection wholly beyond the new text", {.location = 3, .length = 2}, u"hello", u"a",
                 {.location = 1, .length = 0}},
             {"an empty old text: the caret goes to the end", {.location = 0, .length = 0}, u"", u"draft",
                 {.location = 5, .length = 0}},
             {"a stale caret past the old end counts as at the end", {.location = 40, .length = 0}, u"hello",
                 u"hello again", {.location = 11, .length = 0}},
         }) {
        EXPECT_EQ(carriedSelection(c.selection, QStringView(c.oldText), QStringView(c.newText)), c.expected) << c.what;
    }
}

} // namespace
} // namespace quorell
