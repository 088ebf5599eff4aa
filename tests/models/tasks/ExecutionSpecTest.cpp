// An automation's plan and the body that changes it.

#include "models/tasks/ExecutionSpec.h"

#include "base/json/Document.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using quorell::test::u8;

namespace {

// The first step has parameters of three sorts, text, number and null, plus a note. The second has
// a tool alone, so both optional parts are seen present and absent.
const QByteArray planJson = R"({"objective":"Sum up the week","tool_plan":[)"
                            R"({"tool":"search","parameters":{"query":"news","limit":5,"since":null},"note":"first"},)"
                            R"({"tool":"write"}],"dynamic_params":["date"],"supporting_context":"team notes"})";

ToolPlanStep planStep(const char *tool, std::optional<QString> note)
{
    return ToolPlanStep{.tool = u8(tool), .note = std::move(note)};
}

} // namespace

TEST(ExecutionSpec, ReadsAndWritesBackInPlanOrder)
{
    const auto spec = json::decode<ExecutionSpecDTO>(planJson);
    // The steps are indexed below, so a wrong count has to stop the test first.
    ASSERT_EQ(spec.toolPlan.size(), 2);
    EXPECT_EQ(spec.toolPlan[0].tool, u8("search"));
    ASSERT_TRUE(spec.toolPlan[0].parameters);
    // The count of three includes since: a null parameter is kept as a value, whereas null in an
    // optional field elsewhere means absent.
    EXPECT_EQ(spec.toolPlan[0].parameters->size(), 3);
    EXPECT_EQ(spec.toolPlan[1].parameters, std::nullopt);
    // Arrays compare in order, so this also fails if the steps are written back in another
    // sequence.
    EXPECT_EQ(QJsonDocument(spec.toJson()), QJsonDocument::fromJson(planJson));

    // These three lack dynamic_params, lack the tool of a step, and hold a number where a list of
    // strings is expected. An empty tool_plan is not what refuses the first or the last; each has
    // its own fault.
    EXPECT_FALSE(test::reads<ExecutionSpecDTO>(R"({"objective":"x","tool_plan":[]})"));
    EXPECT_FALSE(test::reads<ExecutionSpecDTO>(R"({"objective":"x","tool_plan":[{"note":"n"}],"dynamic_params":[]})"));
    EXPECT_FALSE(test::reads<ExecutionSpecDTO>(R"({"objective":"x","tool_plan":[],"dynamic_params":[1]})"));
}

TEST(ExecutionSpec, EveryFieldCounts)
{
    using S = ExecutionSpecDTO;
    // Besides plain values, the rows cover the order of the steps and the contents of one step.
    // Changing limit from 5 to 6 must count, and so must removing since: a parameter that is null
    // differs from one that is not there.
    test::FieldCheck(json::decode<S>(planJson), test::JSONRoundTrip::checked)
        .field("objective", &S::objective, u8("Other"))
        .field("dynamicParams", &S::dynamicParams, QStringList{})
        .field("supportingContext", &S::supportingContext, std::nullopt)
        .change("toolPlan.order", [](S &s) { std::swap(s.toolPlan[0], s.toolPlan[1]); })
        .change("toolPlan.tool", [](S &s) { s.toolPlan[1].tool = u8("read"); })
        .change("toolPlan.note", [](S &s) { s.toolPlan[0].note.reset(); })
        .change("toolPlan.parameters",
            [](S &s) { s.toolPlan[0].parameters->insert(u8("limit"), AnyCodableValue{qint64(6)}); })
        .change("toolPlan.parameters.null", [](S &s) { s.toolPlan[0].parameters->remove(u8("since")); });
}

// Joined plainly, tool a-b with note c and tool a with note b-c would both give a-b-c, and a-
// without a note would match a with an empty note. The id has to keep such pairs apart, as well as
// an absent note from an empty one.
TEST(ToolPlanStep, IdentityIsTheToolAndTheNote)
{
    // Separately built steps with the same tool and note must agree, so the id cannot depend on
    // the object itself.
    EXPECT_EQ(planStep("search", u8("n")).id(), planStep("search", u8("n")).id());
    EXPECT_EQ(planStep("search", std::nullopt).id(), planStep("search", std::nullopt).id());
    // Pairs that a plain "tool-note" would run together.
    const std::pair<ToolPlanStep, ToolPlanStep> distinct[] = {
        {planStep("search", std::nullopt), planStep("search", u8(""))},
        {planStep("search", std::nullopt), planStep("search", u8("n"))},
        {planStep("a-b", u8("c")), planStep("a", u8("b-c"))},
        {planStep("a\\", u8("b")), planStep("a", u8("\\-b"))},
        {planStep("a-", std::nullopt), planStep("a", u8(""))},
        {planStep("a-", std::nullopt), planStep("a", u8("-"))},
    };
    for (const auto &[first, second] : distinct)
        EXPECT_NE(first.id(), second.id()) << first.id().toStdString() << " / " << second.id().toStdString();
}

TEST(SetExecutionSpecRequest, WritesOnlyWhatIsGiven)
{
    // Comparing whole documents means that a null or empty key written for an unset field would
    // fail the check.
    EXPECT_EQ(QJsonDocument(SetExecutionSpecRequest{.prompt = u8("Every Monday, sum up")}.toJson()),
        QJsonDocument::fromJson(R"({"prompt":"Every Monday, sum up"})"));
    EXPECT_EQ(QJsonDocument(SetExecutionSpecRequest{.objective = u8("Sum up")}.toJson()),
        QJsonDocument::fromJson(R"({"objective":"Sum up"})"));
    // With every field set, the keys for supportingContext and ttlDays are checked too, and the
    // days must be written as a number, not as text.
    EXPECT_EQ(QJsonDocument(SetExecutionSpecRequest{.objective = u8("o"),
                  .supportingContext = u8("c"),
                  .prompt = u8("p"),
                  .ttlDays = 30}
                                .toJson()),
        QJsonDocument::fromJson(R"({"objective":"o","supporting_context":"c","prompt":"p","ttl_days":30})"));
}
