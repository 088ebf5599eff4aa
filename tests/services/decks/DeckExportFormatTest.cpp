/*
 * Pins down the text that surrounds an export format: the raw values that parse to it, its label,
 * description and content type, and the file name suggested from a deck's title. Raw values are
 * matched strictly, while titles are cleaned up and still give a usable name when blank.
 */
#include "services/decks/DeckExportFormat.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(DeckExportFormat, RawValuesLabelsAndTypes)
{
    EXPECT_EQ(deckExportFormat(u"powerPoint"), DeckExportFormat::powerPoint);
    EXPECT_EQ(deckExportFormat(u"pdf"), DeckExportFormat::pdf);
    EXPECT_EQ(deckExportFormat(u"html"), DeckExportFormat::html);
    // Matching is exact: case counts, spaces are not trimmed, and the file extension pptx is not
    // accepted in place of the raw value powerPoint.
    for (const QStringView other : {u"", u"PDF", u"powerpoint", u" pdf", u"pptx"})
        EXPECT_FALSE(deckExportFormat(other)) << other.toString().toStdString();

    EXPECT_EQ(label(DeckExportFormat::powerPoint), QStringLiteral("PowerPoint"));
    EXPECT_EQ(label(DeckExportFormat::pdf), QStringLiteral("PDF"));
    EXPECT_EQ(label(DeckExportFormat::html), QStringLiteral("HTML"));
    EXPECT_EQ(description(DeckExportFormat::pdf),
        QStringLiteral("One page per slide; a slide with more text than fits goes on over the next pages."));

    EXPECT_EQ(contentType(DeckExportFormat::pdf), QStringLiteral("application/pdf"));
    EXPECT_EQ(contentType(DeckExportFormat::html), QStringLiteral("text/html"));
    // The system's own type when its MIME database knows the extension.
    const QString pptx = contentType(DeckExportFormat::powerPoint);
    // The answer depends on the MIME database of the machine running the test, so the generic
    // binary type passes too.
    EXPECT_TRUE(pptx == u"application/vnd.openxmlformats-officedocument.presentationml.presentation"
        || pptx == u"application/octet-stream")
        << pptx.toStdString();
}

TEST(DeckExportFormat, SuggestedFileNames)
{
    // Slashes, backslashes, colons, control characters and the zero-width space each become one
    // hyphen, then outer whitespace is trimmed. In "Q3/Q4: plan" the slash and colon are replaced
    // but the inner space stays. U+2003 counts as whitespace and is trimmed, and a title with
    // nothing left becomes Deck.
    const struct
    {
        DeckExportFormat format;
        QString title;
        QString name;
    } cases[] = {
        {DeckExportFormat::pdf, QStringLiteral("Q3/Q4: plan"), QStringLiteral("Q3-Q4- plan.pdf")},
        {DeckExportFormat::powerPoint, QStringLiteral("   "), QStringLiteral("Deck.pptx")},
        {DeckExportFormat::powerPoint, QString(), QStringLiteral("Deck.pptx")},
        {DeckExportFormat::html, QStringLiteral("Road\tmap"), QStringLiteral("Road-map.html")},
        {DeckExportFormat::html, QStringLiteral("a\\b"), QStringLiteral("a-b.html")},
        // Line breaks are control characters: they become hyphens before the trim.
        {DeckExportFormat::pdf, QStringLiteral("\nTitle\n"), QStringLiteral("-Title-.pdf")},
        {DeckExportFormat::pdf, QStringLiteral("  Plan \u2003"), QStringLiteral("Plan.pdf")},
        {DeckExportFormat::pdf, QStringLiteral("zero\u200Bwidth"), QStringLiteral("zero-width.pdf")},
        {DeckExportFormat::pdf, QStringLiteral("caf\u00E9 \U0001F680"), QStringLiteral("caf\u00E9 \U0001F680.pdf")},
    };
    for (const auto &example : cases)
        EXPECT_EQ(suggestedFileName(example.format, example.title), example.name) << example.title.toStdString();
}
