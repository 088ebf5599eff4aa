// Merging two composer drafts: blank texts drop out, kept texts stay as
// written, attachments keep their order.

#include "models/chat/ComposerDraft.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The name is derived from the id, so "a1" gives "a1.png". Two calls with the same id build equal
// attachments, which lets the tests compare lists by value.
FileAttachmentDetail draftAttachment(const char *id)
{
    return FileAttachmentDetail{.id = u8(id), .name = u8(id) + QStringLiteral(".png")};
}

} // namespace

TEST(ComposerDraft, MergeKeepsNonBlankTextsUntrimmedJoinedByABlankLine)
{
    struct Case
    {
        const char *first;
        const char *second;
        const char *merged;
    };
    // A kept text brings its own line breaks along. In the second row the "\n" that ends the first
    // text stands before the two joining breaks, so three come out in a row. The joiner appears
    // just when both texts are kept: one blank side gives the other text alone, and two blank
    // sides give an empty text.
    const Case cases[] = {
        {"first", "second", "first\n\nsecond"},
        {" first \n", "\tsecond", " first \n\n\n\tsecond"},
        {"", "second", "second"},
        {"first", "", "first"},
        {"", "", ""},
        // Blank in the whitespace-and-newlines sense: spaces, tabs, line
        // breaks, NBSP, LINE SEPARATOR.
        {" \n\t\r\n", "  second", "  second"},
        {"first\n", "\u00a0\u2028", "first\n"},
        {" \n", "\t", ""},
        // A zero-width space is no whitespace: the text is kept.
        {"\u200b", "second", "\u200b\n\nsecond"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.merged);
        // Both attachment lists are empty here, so the texts alone decide the result.
        EXPECT_EQ(mergeComposerDraft(u8(c.first), {}, u8(c.second), {}).text, u8(c.merged));
    }
}

TEST(ComposerDraft, MergeAppendsTheSecondAttachmentsEvenWhenTextsAreBlank)
{
    const QList<FileAttachmentDetail> first{draftAttachment("a1"), draftAttachment("a2")};
    // "a1" stands in both lists on purpose. The merged list must hold it twice, which shows that
    // merging does not remove duplicates.
    const QList<FileAttachmentDetail> second{draftAttachment("b1"), draftAttachment("a1")};

    const ComposerDraft merged = mergeComposerDraft(QStringLiteral("  "), first, QStringLiteral("\n"), second);

    // QString's == treats a null and an empty string as equal, so this does not pin which of the
    // two the merge returns.
    EXPECT_EQ(merged,
        (ComposerDraft{.text = QString(),
            .attachments = {draftAttachment("a1"), draftAttachment("a2"), draftAttachment("b1"),
                draftAttachment("a1")}}));
}

TEST(ComposerDraft, MergingIntoAnEmptyDraftGivesTheOtherUnchanged)
{
    // The leading space and the trailing line break would reveal trimming, or a joiner added
    // beside an empty text.
    const ComposerDraft returned{.text = QStringLiteral(" queued\n"), .attachments = {draftAttachment("q")}};

    // Both argument orders are checked, since the empty draft may be the first or the second one.
    EXPECT_EQ(mergeComposerDraft({}, {}, returned.text, returned.attachments), returned);
    EXPECT_EQ(mergeComposerDraft(returned.text, returned.attachments, {}, {}), returned);
}
