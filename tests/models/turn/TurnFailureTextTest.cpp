// The sentence a thread shows for a failed turn.

#include "models/turn/TurnFailureText.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Not the wording turnFailureMessage has for the turn_runtime_timeout code; the two sentences are
// separate and a change to one doesn't reach the other.
const char *const timedOutSentence = "This reply timed out. Please send again.";
const char *const notStartedSentence = "Couldn't start this agent run. Check your connection and try again.";

} // namespace

TEST(TurnFailureText, EachRuleMatchesAnyOfItsTextsAnywhereInAnyLetterCase)
{
    // The messages are free text with a known phrase somewhere inside. Where two phrases occur,
    // their position doesn't matter: the timeout and budget texts give the timeout sentence in
    // either order. The start-failure rule comes after the one for provider_model_not_chat, so a
    // start failure that names this cause shows the cause.
    const struct
    {
        const char *message;
        const char *expected;
    } cases[] = {
        {"Run ended: TURN_RUNTIME_TIMEOUT after 600s", timedOutSentence},
        {"The request Timed Out.", timedOutSentence},
        {"error suspend_unsupported_in_worker_mode",
            "This request needed a local tool flow that was unavailable. Reconnect Local tools and try again."},
        {"PROVIDER_BUDGET_EXHAUSTED", "Your provider key appears out of credits. Top up billing, then try again."},
        {"litellm.BudgetExhaustedError: over budget",
            "Your provider key appears out of credits. Top up billing, then try again."},
        {"provider_invalid_temperature",
            "This model rejected the configured temperature. Set temperature to 1.0 (or remove override) and retry."},
        {"Provider_Model_Not_Chat",
            "The selected model isn't chat-compatible for this endpoint. Pick a chat model and retry."},
        {"The agent DIDN'T RESPOND.", "The agent didn't respond in time. Please send again."},
        {"worker did not respond", "The agent didn't respond in time. Please send again."},
        // The fixed sentences of the two start flows.
        {"Failed to start the agent. Please try again.", notStartedSentence},
        {"Failed to start the steered agent. Please try again.", notStartedSentence},
        // The earlier rule wins when a message names several failures.
        {"timed out, then provider_budget_exhausted", timedOutSentence},
        {"provider_budget_exhausted, then timed out", timedOutSentence},
        {"failed to start: provider_model_not_chat",
            "The selected model isn't chat-compatible for this endpoint. Pick a chat model and retry."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(turnFailureDisplayText(u8(c.message)), u8(c.expected));
    }
}

TEST(TurnFailureText, CancelledOnlyWhenItIsTheWholeMessage)
{
    // This text is compared as a whole, in any letter case, unlike the phrases above, which may
    // stand anywhere.
    for (const char *message : {"cancelled", "CANCELLED", "Cancelled", "cAnCeLlEd"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(turnFailureDisplayText(u8(message)), u8("Cancelled"));
    }
    // Nothing is trimmed before the comparison, so a space or line break around the word is enough
    // to miss, as is the spelling with one l. Such messages are then shown unchanged.
    for (const char *message : {"Cancelled by the user", " cancelled", "cancelled\n", "Canceled"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(turnFailureDisplayText(u8(message)), u8(message));
    }
}

TEST(TurnFailureText, AnythingElseComesBackExactlyAsGiven)
{
    // Whitespace is neither trimmed nor collapsed: the two spaces in "failed  to start" keep it
    // from matching, and the odd message keeps its leading spaces and its tab and line break. An
    // empty message stays empty, with no default sentence put in its place.
    for (const char *message : {"The agent run failed. Please try again.", "", "  Some ODD Failure\t\n",
             // Only the plain apostrophe matches.
             "The agent didn\u2019t respond.", "Time out", "failed  to start"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(turnFailureDisplayText(u8(message)), u8(message));
    }
}
