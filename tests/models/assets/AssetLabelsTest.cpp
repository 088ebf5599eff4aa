// The words, symbols and codes every asset screen shows the same way.

#include "models/assets/AssetLabels.h"

#include "models/assets/Asset.h"

#include <gtest/gtest.h>

using namespace quorell;

// A name is trimmed before it is judged, so " \n\t " counts as no name. Without a name the agent
// flag picks "Agent" over "Unknown"; with one, the flag only adds ", agent", as in "  Scout\n"
// giving "Scout, agent".
TEST(AssetLabels, CreatorLabel)
{
    struct Case
    {
        std::optional<QString> name;
        bool agent;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral(" \n\t "), true, QStringLiteral("Agent")},
        {QStringLiteral(" \n "), false, QStringLiteral("Unknown")},
        {std::nullopt, false, QStringLiteral("Unknown")},
        {QStringLiteral("  Scout\n"), true, QStringLiteral("Scout, agent")},
        {QStringLiteral("Ada Lovelace"), false, QStringLiteral("Ada Lovelace")},
    };
    for (const Case &c : cases) {
        Asset asset;
        asset.createdByName = c.name;
        asset.createdByIsAgent = c.agent;
        EXPECT_EQ(creatorLabel(asset), c.expected);
    }
}

TEST(AssetLabels, HumanizedSnakeCase)
{
    // Underscores separate words and empty pieces are dropped, so "__a__b_" gives "A B" and "___"
    // gives nothing. The first letter of a piece is raised and the rest kept, which is why PDF
    // stays whole. A space does not separate: "two words here" is one piece.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"design_mockup", u"Design Mockup"},
        {u"PDF_file", u"PDF File"},
        {u"__a__b_", u"A B"},
        {u"", u""},
        {u"___", u""},
        {u"two words here", u"Two words here"},
        {u"\u00e9t\u00e9_x", u"\u00c9t\u00e9 X"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(humanizedSnakeCase(QString::fromUtf16(input)), QString::fromUtf16(expected));
}

TEST(AssetLabels, TypeSymbolsAndShortCodes)
{
    struct Case
    {
        const char *type;
        const char *symbol;
        const char *code;
    };
    // Types match by exact text: "Image" misses the "image" entry and falls back to shippingbox.
    // The code has its own table, with MD, CSV, URL and DOC, and otherwise takes up to three
    // leading letters in upper case, so "deck" gives DEC and "ab" gives AB.
    const Case cases[] = {
        {"image", "photo", "IMA"},
        {"deck", "rectangle.on.rectangle.angled", "DEC"},
        {"implementation_brief", "doc.text", "MD"},
        {"dataset", "tablecells", "CSV"},
        {"external_link", "link", "URL"},
        {"report", "doc.richtext", "DOC"},
        {"Image", "shippingbox", "IMA"},
        {"ab", "shippingbox", "AB"},
        {"", "shippingbox", ""},
    };
    for (const Case &c : cases) {
        const AssetType type{QLatin1String(c.type)};
        EXPECT_EQ(symbolName(type), QLatin1String(c.symbol)) << c.type;
        EXPECT_EQ(shortCode(type), QLatin1String(c.code)) << c.type;
    }
}

TEST(AssetLabels, ReconciliationNotice)
{
    using Tone = AssetReconciliationNotice::Tone;
    EXPECT_EQ(notice({QStringLiteral("not_required")}), std::nullopt);
    EXPECT_EQ(notice({QStringLiteral("reconciled")})->tone, Tone::secured);
    EXPECT_EQ(notice({QStringLiteral("pending")})->systemImage, u"clock");
    EXPECT_EQ(notice({QStringLiteral("failed")})->tone, Tone::attention);
    // A capital letter makes this an unknown state, not "pending". It still gets a notice, quoting
    // the text as received.
    const auto other = notice({QStringLiteral("Pending")});
    // Stops the test here if there is no notice, since the lines below dereference it.
    ASSERT_TRUE(other);
    EXPECT_EQ(other->message, u"Unknown reconciliation state (Pending); permanent security is not confirmed.");
    EXPECT_EQ(other->tone, Tone::attention);
}

TEST(AssetLabels, ProvenanceLines)
{
    // The importedByYou flag wins over a name, so "Bo" is not shown until the flag is cleared.
    AssetImportProvenance p{.transferId = QStringLiteral("x"),
        .importedByYou = true,
        .importedByName = QStringLiteral("Bo"),
        .sourceStatus = QStringLiteral("approved")};
    EXPECT_EQ(importedLabel(p), u"Imported from another wyrle by you");
    p.importedByYou = false;
    p.importedByName = QStringLiteral("  Bo \n");
    EXPECT_EQ(importedLabel(p), u"Imported from another wyrle by Bo");
    p.importedByName = QStringLiteral(" ");
    EXPECT_EQ(importedLabel(p), u"Imported from another wyrle");

    struct Case
    {
        std::optional<QString> type;
        QString status;
        QString expected;
    };
    // Exactly "approved" gains "at transfer". Without a type the line starts with a capital; after
    // a type and comma the status keeps its case. An empty status still leaves the comma, as in
    // "Deck, ".
    const Case cases[] = {
        {QStringLiteral("design_mockup"), QStringLiteral("approved"),
            QStringLiteral("Design Mockup, approved at transfer")},
        {std::nullopt, QStringLiteral("approved"), QStringLiteral("Approved at transfer")},
        {std::nullopt, QStringLiteral("draft"), QStringLiteral("Draft")},
        {std::nullopt, QStringLiteral("Approved"), QStringLiteral("Approved")},
        {std::nullopt, QString(), QString()},
        {QStringLiteral("deck"), QString(), QStringLiteral("Deck, ")},
    };
    for (const Case &c : cases) {
        p.sourceType = c.type ? std::optional(AssetType{*c.type}) : std::nullopt;
        p.sourceStatus = c.status;
        EXPECT_EQ(sourceLabel(p), c.expected);
    }
}
