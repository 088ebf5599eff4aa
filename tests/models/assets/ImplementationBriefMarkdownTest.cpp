// A brief as Markdown for a document app: the unstructured text as it is, or
// one section per filled part in a fixed order.

#include "models/assets/ImplementationBrief.h"

#include "models/assets/Asset.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// An absent description stays distinct from an empty one. The default type is the one that
// renders, so a case passes another only to show that it is refused.
std::optional<QString> briefMarkdownOf(std::optional<QString> description, const char *type = "implementation_brief")
{
    Asset asset;
    asset.type = AssetType{QLatin1String(type)};
    asset.description = std::move(description);
    return ImplementationBrief::markdown(asset);
}

} // namespace

TEST(ImplementationBriefMarkdown, NothingToRender)
{
    // The same summary would render under the brief type, so the type alone stops it here.
    EXPECT_EQ(briefMarkdownOf(u8(R"({"summary": "x"})"), "report"), std::nullopt);
    EXPECT_EQ(briefMarkdownOf(std::nullopt), std::nullopt);
    EXPECT_EQ(briefMarkdownOf(u8("{}")), std::nullopt);
    EXPECT_EQ(briefMarkdownOf(u8("  \n ")), std::nullopt) << "blank unstructured text";
    // Texts are trimmed before deciding whether a section is filled, so spaces and line breaks
    // produce no heading.
    EXPECT_EQ(briefMarkdownOf(u8(R"({"summary": "   ", "component_tree": "\n\n"})")), std::nullopt);
    // Not empty as a brief, yet nothing fills a section.
    EXPECT_EQ(briefMarkdownOf(u8(R"({"target": {}, "layout_notes": " "})")), std::nullopt);
    EXPECT_EQ(briefMarkdownOf(u8(R"({"target": {"platform": "", "framework": ""}})")), std::nullopt);
}

TEST(ImplementationBriefMarkdown, UnstructuredTextGoesAsItIs)
{
    // Only the outer whitespace goes; the Markdown inside is left alone. No heading is added and
    // the text ends without a line break, unlike a structured brief, which ends with one.
    EXPECT_EQ(briefMarkdownOf(u8("\n  # Plan\n\nShip *it*.  \n")), u8("# Plan\n\nShip *it*."));
}

TEST(ImplementationBriefMarkdown, SummaryAndOneCriterion)
{
    EXPECT_EQ(briefMarkdownOf(u8(R"({"summary": "  Build the list.\n", "acceptance_criteria": ["Loads fast"]})")),
        u8("## Summary\n\nBuild the list.\n\n## Acceptance criteria\n\n1. Loads fast\n"));
}

TEST(ImplementationBriefMarkdown, EverySectionInOrder)
{
    // The keys stand in exactly the reverse of the output order, so following the input would
    // fail.
    const char *json = R"({
        "accessibility_notes": "Label buttons.", "interaction_notes": "Hover shows.", "constraints": "No deps.",
        "responsive_notes": "Stack below 600.", "layout_notes": "Two panes.",
        "design_tokens": [{"name": "primary", "value": "#0a0"}, {"name": " gap "}],
        "target": {"platform": "web", "framework": "react", "repo": "org/app", "path_hint": "src/list"},
        "acceptance_criteria": ["Loads", " Saves "],
        "component_tree": "\n  App\n    List\n",
        "source_assets": [{"title": "Mock"}, {"asset_id": "a2"}],
        "summary": "Build it."})";
    // The component tree is trimmed as one text: App loses its two leading spaces while List keeps
    // its four, which changes their relative indent. List items keep leading spaces, as " Saves "
    // shows, though its trailing space at the end of the section is gone. A source without a title
    // becomes "Untitled asset", and a token without a value is written without a colon.
    EXPECT_EQ(briefMarkdownOf(u8(json)),
        u8("## Summary\n\nBuild it.\n\n"
           "## Source assets\n\n- Mock\n- Untitled asset\n\n"
           "## Component tree\n\n```\nApp\n    List\n```\n\n"
           "## Acceptance criteria\n\n1. Loads\n2.  Saves\n\n"
           "## Target\n\n- Platform: web, react\n- Repo: `org/app`\n- Path hint: `src/list`\n\n"
           "## Design tokens\n\n- `primary`: #0a0\n- ` gap `\n\n"
           "## Layout\n\nTwo panes.\n\n"
           "## Responsive\n\nStack below 600.\n\n"
           "## Constraints\n\nNo deps.\n\n"
           "## Interactions\n\nHover shows.\n\n"
           "## Accessibility\n\nLabel buttons.\n"));
}

TEST(ImplementationBriefMarkdown, TargetLines)
{
    struct Case
    {
        const char *target;
        std::optional<QString> expected;
    };
    // Platform and framework share one line that takes only non-empty parts, so a framework alone
    // still appears under "Platform". An empty repo counts as present and prints an empty code
    // span, whereas an empty platform with a null framework leaves no section at all.
    const Case cases[] = {
        {R"({"repo": ""})", u8("## Target\n\n- Repo: ``\n")},
        {R"({"framework": "vue", "path_hint": "app"})", u8("## Target\n\n- Platform: vue\n- Path hint: `app`\n")},
        {R"({"platform": "", "framework": null})", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(briefMarkdownOf(QStringLiteral("{\"target\": ") + QString::fromUtf8(c.target) + QLatin1Char('}')),
            c.expected)
            << c.target;
}
