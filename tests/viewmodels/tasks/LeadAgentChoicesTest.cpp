/*
 * Checks the entries of the lead agent picker and the label naming the connection an agent runs
 * on. Each TaskLead is flattened to short text lines, so a whole list is compared at once, order
 * and entry kinds included. A second table feeds provider keys to the label function.
 */
#include "viewmodels/tasks/LeadAgentChoices.h"

#include "viewmodels/tasks/TaskLead.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Kind = LeadAgentChoiceItem::Kind;
using Marked = TasksViewModel::LeadChoices::Marked;

// The default provider serves the list cases, whose expected lines do not depend on it; the label
// test passes its own.
Role leadAgent(const QString &id, std::optional<QString> provider = QStringLiteral("openai"))
{
    Role role;
    role.id = id;
    role.name = QStringLiteral("Agent ") + id;
    role.provider = std::move(provider);
    return role;
}

// Each entry as one line: "text:…", "retry", "header:…", "agent:<id>".
QStringList leadChoiceLines(const TaskLead &lead)
{
    QStringList lines;
    // There is no default branch, so an entry of a kind not handled here would add no line.
    for (const LeadAgentChoiceItem &item : leadAgentChoiceItems(lead)) {
        switch (item.kind) {
        case Kind::text:
            lines.append(QStringLiteral("text:") + item.text);
            break;
        case Kind::retry:
            lines.append(QStringLiteral("retry:") + item.text);
            break;
        case Kind::header:
            lines.append(QStringLiteral("header:") + item.text);
            break;
        case Kind::agent:
            // The agent is read for this kind alone; the other kinds are described by their text.
            lines.append(QStringLiteral("agent:") + item.agent->id);
            break;
        }
    }
    return lines;
}

TEST(LeadAgentChoicesTest, WhatTheListShowsForEachStateOfTheChoices)
{
    using LeadChoices = TasksViewModel::LeadChoices;
    // Unset choices mean loading, or a failure when failedToLoad is set. Choices that are set win
    // over an old failure, so "failed but loaded since" lists agent a; set but empty ones give the
    // "No agents" text. A marked agent comes first under a header naming its reason, and the
    // others follow in the order given, b before a.
    const struct
    {
        const char *name;
        TaskLead lead;
        QStringList lines;
    } cases[] = {
        {"loading", TaskLead{}, {QStringLiteral("text:Loading agents…")}},
        {"failed", TaskLead{.failedToLoad = true},
            {QStringLiteral("text:Couldn't load the agents"), QStringLiteral("retry:Try Again")}},
        {"failed but loaded since",
            TaskLead{.choices = LeadChoices{.others = {leadAgent(QStringLiteral("a"))}}, .failedToLoad = true},
            {QStringLiteral("agent:a")}},
        {"empty", TaskLead{.choices = LeadChoices{}}, {QStringLiteral("text:No agents to choose from")}},
        {"the lead first, not repeated",
            TaskLead{.choices = LeadChoices{.marked = Marked{.agent = leadAgent(QStringLiteral("l")),
                                                .reason = Marked::Reason::lead},
                         .others = {leadAgent(QStringLiteral("b")), leadAgent(QStringLiteral("a"))}}},
            {QStringLiteral("header:Lead agent"), QStringLiteral("agent:l"), QStringLiteral("agent:b"),
                QStringLiteral("agent:a")}},
        {"last used alone",
            TaskLead{.choices = LeadChoices{.marked = Marked{.agent = leadAgent(QStringLiteral("u")),
                                                .reason = Marked::Reason::lastUsed}}},
            {QStringLiteral("header:Last used"), QStringLiteral("agent:u")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(leadChoiceLines(c.lead), c.lines) << c.name;
}

TEST(LeadAgentChoicesTest, NamesTheConnectionAnAgentRunsOn)
{
    // The case of a key does not matter, as CLAUDE_AGENT shows. A null string and no provider at
    // all share one label. A key such as local_llm_box is made readable by turning underscores
    // into spaces and capitalising each word.
    const struct
    {
        std::optional<QString> provider;
        QString label;
    } cases[] = {
        {QStringLiteral("Azure_OpenAI"), QStringLiteral("Azure OpenAI")},
        {QStringLiteral("claude_agent"), QStringLiteral("Claude · on this computer")},
        {QStringLiteral("CLAUDE_AGENT"), QStringLiteral("Claude · on this computer")},
        {QString(), QStringLiteral("No connection set")},
        {std::nullopt, QStringLiteral("No connection set")},
        {QStringLiteral("local_llm_box"), QStringLiteral("Local Llm Box")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(leadAgentConnectionLabel(leadAgent(QStringLiteral("a"), c.provider)), c.label)
            << c.provider.value_or(QStringLiteral("(none)")).toStdString();
    }
}

} // namespace
} // namespace quorell
