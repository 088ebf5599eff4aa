/*
 * Checks the rules that decide whether an agent form may be saved and which model its draft holds.
 * Two static helpers, one reading typed integers and one fitting a model to a catalogue, are tried
 * alone on tables of cases. The remaining tests run a loaded form: they put edited drafts in
 * through setDraft() and read canSave(), then follow a load that fails and is retried. The number
 * fields reuse the integer rules, so the first table also tells which limits can be saved.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "models/workspace/ProviderInitializationStatus.h"
#include "tests/viewmodels/agents/AgentFormFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace quorell {
namespace {

using test::u8;

TEST(AgentFormModel, TypedIntegersAreASignAndDigitsThatFitSixtyFourBits)
{
    struct Case
    {
        QString text;
        std::optional<qint64> parsed;
    };
    // Both ends of the range are accepted, and one past the upper end, 9223372036854775808, gives
    // nothing instead of wrapping or clamping. A single leading sign is fine, but a digit must
    // follow it. Spaces are not trimmed, and digits of other scripts are refused although Unicode
    // counts them as digits.
    const QList<Case> cases{
        {u8("2000"), 2000}, {u8("+5"), 5}, {u8("-3"), -3}, {u8("-0"), 0}, {u8("0"), 0},
        {u8("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {u8("-9223372036854775808"), std::numeric_limits<qint64>::min()}, {u8("9223372036854775808"), std::nullopt},
        {u8(""), std::nullopt}, {u8("+"), std::nullopt}, {u8("-"), std::nullopt}, {u8(" 5"), std::nullopt},
        {u8("5 "), std::nullopt}, {u8("2e3"), std::nullopt}, {u8("1.0"), std::nullopt}, {u8("+-1"), std::nullopt},
        {u8("0x10"), std::nullopt}, {QStringLiteral("\u0665"), std::nullopt}, // ARABIC-INDIC DIGIT FIVE
        {QStringLiteral("\uFF15"), std::nullopt},                             // FULLWIDTH DIGIT FIVE
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgentFormModel::parseTypedInteger(c.text), c.parsed) << c.text.toStdString();
}

TEST(AgentFormModel, ReconcilingKeepsPicksOrClearsTheModelByProvider)
{
    const QList<ModelMetadata> catalogue{ModelMetadata{.id = u8("m-1")}, ModelMetadata{.id = u8("m-2")}};
    struct Case
    {
        const char *what;
        QString provider;
        QString model;
        bool reset;
        std::optional<QString> preferred;
        QList<ModelMetadata> models;
        QString expected;
    };
    // A listed model is never touched, even with another one preferred. Otherwise a reset empties
    // the model, except for openai and the pinning providers. Only an empty or blank model is then
    // filled: by the preferred one if it is listed, else by the first in the list for a pinning
    // provider. So "gone" with reset and preferred m-2 becomes "" and then m-2, while azure_openai
    // with "" takes m-1. "OpenAI" misses the exception, so callers must pass the provider in lower
    // case.
    const QList<Case> cases{
        {"a known model stays", u8("anthropic"), u8("m-2"), true, u8("m-1"), catalogue, u8("m-2")},
        {"reset clears an unknown model, then takes the preferred", u8("anthropic"), u8("gone"), true, u8("m-2"),
            catalogue, u8("m-2")},
        {"reset clears an unknown model and leaves it empty", u8("anthropic"), u8("gone"), true, std::nullopt,
            catalogue, u8("")},
        {"without reset an unknown model stays", u8("anthropic"), u8("gone"), false, u8("m-1"), catalogue, u8("gone")},
        {"openai keeps an unknown model through a reset", u8("openai"), u8("gone"), true, std::nullopt, catalogue,
            u8("gone")},
        {"a pinning provider keeps an unknown model", u8("hermes"), u8("gone"), true, std::nullopt, catalogue,
            u8("gone")},
        {"the comparison is case-sensitive", u8("OpenAI"), u8("gone"), true, std::nullopt, catalogue, u8("")},
        {"a preferred model missing from the list is not taken", u8("anthropic"), u8(""), false, u8("elsewhere"),
            catalogue, u8("")},
        {"an empty model of a pinning provider takes the first", u8("azure_openai"), u8(""), false, std::nullopt,
            catalogue, u8("m-1")},
        {"and stays empty with no models", u8("claude_agent"), u8(""), false, std::nullopt, {}, u8("")},
        {"a model of spaces counts as empty", u8("openclaw"), u8(" \t"), false, std::nullopt, catalogue, u8("m-1")},
    };
    for (const Case &c : cases) {
        AgentDraft draft;
        draft.provider = c.provider;
        draft.model = c.model;
        // Changes the draft in place, which is why each case builds its own.
        AgentFormModel::reconcileModel(c.models, c.reset, c.preferred, draft);
        EXPECT_EQ(draft.model, c.expected) << c.what;
    }
}

class AgentFormRulesTest : public test::AgentFormFixture
{
protected:
    void SetUp() override
    {
        AgentFormFixture::SetUp();
        accountsJson = {accountJson(u8("a-1"), u8("anthropic"), u8("Claude key"))};
        onHere = {u8("a-1")};
        catalogues[u8("a-1")] = modelsJson({u8("m-1")});
        // A second model that takes neither a token limit nor a temperature, for the case in which
        // the hidden token field must not block saving.
        catalogues[u8("a-1")].append(QJsonObject{{u8("id"), u8("no-limits")}, {u8("supports_max_tokens"), false},
            {u8("supports_temperature"), false}});
        backend.on("GET", "/api/v1/roles/{role_id}")
            .always(fake::Reply::json(roleJson(u8("r-1"), u8("Scout"),
                {{u8("provider_account_id"), u8("a-1")}, {u8("provider"), u8("anthropic")},
                    {u8("model"), u8("m-1")}})));
    }
};

TEST_F(AgentFormRulesTest, SaveNeedsANameAModelAndWholeNumbersInTheShownFields)
{
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    ASSERT_TRUE(model.loaded());
    // The baseline for every case. It can be saved as it stands, so a false below comes from the
    // one edit made to it.
    const AgentDraft saved = model.draft();
    EXPECT_TRUE(model.canSave());
    EXPECT_EQ(model.title(), u8("Scout"));

    struct Case
    {
        const char *what;
        std::function<void(AgentDraft &)> edit;
        bool canSave;
    };
    // Trimming removes spaces, tabs and the no-break space U+00A0 but not a line break, so "\n"
    // still counts as a name. The limits follow parseTypedInteger: "+5" passes, while " 5" and
    // 9223372036854775808 do not. A field is checked only if the model or provider uses it, so
    // "lots" passes with no-limits and "many" with OpenClaw.
    const QList<Case> cases{
        {"a name of spaces and a tab", [](AgentDraft &d) { d.name = QStringLiteral(" \t\u00A0"); }, false},
        {"a name with spaces around it", [](AgentDraft &d) { d.name = u8("  Scout "); }, true},
        {"a name of a line break is not trimmed away", [](AgentDraft &d) { d.name = u8("\n"); }, true},
        {"a model of spaces", [](AgentDraft &d) { d.model = u8("  "); }, false},
        {"an empty token limit", [](AgentDraft &d) { d.maxTokens = u8(""); }, false},
        {"a token limit of +5", [](AgentDraft &d) { d.maxTokens = u8("+5"); }, true},
        {"a token limit too large", [](AgentDraft &d) { d.maxTokens = u8("9223372036854775808"); }, false},
        {"an unused token limit is not checked",
            [](AgentDraft &d) {
                d.model = u8("no-limits");
                d.maxTokens = u8("lots");
            },
            true},
        {"most steps with a space", [](AgentDraft &d) { d.maxSteps = u8(" 5"); }, false},
        {"most steps of a stepless provider are not checked",
            [](AgentDraft &d) {
                d.provider = u8("OpenClaw");
                d.maxSteps = u8("many");
            },
            true},
    };
    for (const Case &c : cases) {
        // Starts from the saved draft again, so no edit leaks into the next case.
        AgentDraft draft = saved;
        c.edit(draft);
        model.setDraft(draft);
        EXPECT_EQ(model.canSave(), c.canSave) << c.what;
    }

    // The sections cannot move the account: only a choice does.
    AgentDraft moved = saved;
    // setDraft() takes the other fields but keeps the account it has, because a new account also
    // brings its provider and catalogue along.
    moved.accountId.reset();
    model.setDraft(moved);
    EXPECT_EQ(model.draft().accountId, u8("a-1"));
}

TEST_F(AgentFormRulesTest, SaveWaitsForTheLoadAndIsOffAfterAFailedOne)
{
    // Holds the first read of the agent only; the retry further down gets the normal answer from
    // SetUp.
    const auto held = backend.on("GET", "/api/v1/roles/{role_id}").hold();
    // Opened without loaded(), which would wait in vain for the held answer.
    AgentFormModel &model = open(AgentFormMode::edit(u8("r-1")));
    EXPECT_EQ(model.title(), u8("Agent")) << "while the agent loads";
    model.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_TRUE(model.loading());
    EXPECT_FALSE(model.canSave());
    held->release(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 404));
    settle();
    // The agent itself could not be read, so there is nothing to edit and the whole load counts as
    // failed, under a title that names the agent rather than the accounts.
    EXPECT_TRUE(model.loadFailed());
    EXPECT_FALSE(model.loading());
    EXPECT_FALSE(model.canSave());
    EXPECT_EQ(model.loadFailureTitle(), u8("Couldn't load this agent"));

    // Try Again loads afresh and fills the form.
    model.retryLoad();
    settle();
    // The earlier failure must be cleared as well as the fields filled, since saving stays off
    // after a failed load.
    EXPECT_FALSE(model.loadFailed());
    EXPECT_TRUE(model.canSave());
}

} // namespace
} // namespace quorell
