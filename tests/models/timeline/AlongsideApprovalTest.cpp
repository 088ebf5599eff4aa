/*
 * Checks two values that an AlongsideApproval works out from its own members: the subject its
 * record is given and the one action that stands for it. The subject comes from the summary where
 * that has a usable line, and from the question otherwise. The action comes from the turn source
 * first and from the list of answers after that. Each test builds its approvals in place, so no
 * state passes between them.
 */
#include "models/timeline/AlongsideApproval.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The same word serves as id and choice, so two actions made from different words differ and the
// expectations below can tell which one was picked.
ApprovalCardAction action(const char *choice)
{
    return ApprovalCardAction{.id = QString::fromUtf8(choice),
        .turnId = QStringLiteral("turn1"),
        .choice = QString::fromUtf8(choice)};
}

TEST(AlongsideApprovalDerived, RecordSubject)
{
    struct Case
    {
        const char *name;
        std::optional<QString> summary;
        bool isPlan;
        QString expected;
    };
    const QString question = QStringLiteral("Run it?");
    // The summary "\n\nDelete the branch\nCommand: git" yields its third line, the first with text
    // in it. If that first line is the command itself, as in "\n\nCommand: ls", the search does
    // not go on and the question is used. A plan uses the question even though its summary has a
    // good line.
    const Case cases[] = {
        {"no summary", std::nullopt, false, question},
        {"plan", QStringLiteral("Step one"), true, question},
        {"first non-empty line", QStringLiteral("\n\nDelete the branch\nCommand: git"), false,
            QStringLiteral("Delete the branch")},
        {"command after empty lines", QStringLiteral("\n\nCommand: ls"), false, question},
        {"only line breaks", QStringLiteral("\n\n"), false, question},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AlongsideApproval approval{.question = question, .summary = testCase.summary, .isPlan = testCase.isPlan};
        EXPECT_EQ(approval.recordSubject(), testCase.expected);
    }
}

TEST(AlongsideApprovalDerived, ReferenceActionPrefersDenyThenApproveThenTheFirstAnswer)
{
    // The answers begin with "plan", which is neither the approve nor the deny action, so a result
    // of "plan" proves that the fallback to the first answer was taken.
    const auto turn = [](std::optional<ApprovalCardAction> approve, std::optional<ApprovalCardAction> deny) {
        return AlongsideApproval{.source = AlongsideApprovalTurnSource{.threadId = QStringLiteral("t1"),
                                     .approve = std::move(approve),
                                     .deny = std::move(deny)},
            .answers = {action("plan"), action("once")}};
    };
    EXPECT_EQ(turn(action("once"), action("deny")).referenceAction(), action("deny"));
    EXPECT_EQ(turn(action("once"), std::nullopt).referenceAction(), action("once"));
    EXPECT_EQ(turn(std::nullopt, std::nullopt).referenceAction(), action("plan"));

    AlongsideApproval bare = turn(std::nullopt, std::nullopt);
    bare.answers.clear();
    EXPECT_FALSE(bare.referenceAction());
    // This approval has an answer to fall back on and still gives none: the fallback belongs to
    // approvals that come from a turn.
    const AlongsideApproval memory{.source = AlongsideApprovalMemoryProposalSource{QStringLiteral("m1")},
        .answers = {action("once")}};
    EXPECT_FALSE(memory.referenceAction());
}

} // namespace
