// A deck's source read as slides: what is not a deck, the first slide on no
// known layout, what each layout needs, and the image helpers.

#include "models/assets/Deck.h"

#include "models/assets/Asset.h"
#include "models/assets/DeckFormatError.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The error a source fails with, or none when it reads.
std::optional<DeckFormatError> deckTestError(const QByteArray &source)
{
    // Only the exception matters here, so the deck that was read is dropped. An exception of
    // another type is not caught and fails the calling test.
    try {
        Deck::fromSource(source);
    } catch (const DeckFormatError &error) {
        return error;
    }
    return std::nullopt;
}

// Wraps one slide object in the smallest deck around it, so a case spells out only the slide. The
// slide must be readable, since an error from fromSource is not caught here.
Deck::Slide deckTestOnlySlide(const QByteArray &slide)
{
    const Deck deck = Deck::fromSource(QByteArrayLiteral("{\"slides\": [") + slide + QByteArrayLiteral("]}"));
    // An EXPECT rather than an ASSERT, because ASSERT returns without a value and this function
    // has to return one. With a wrong count the failure is recorded and the lookup below still
    // stays in range.
    EXPECT_EQ(deck.slides.size(), 1);
    // An explicit fallback: clang 14 cannot default-construct a variant of
    // nested structs that have default member initializers.
    return deck.slides.value(0, Deck::Title{});
}

// Sets only what the image cases vary: type, wyrle and thread. An empty optional means the asset
// has none, which differs from an empty string.
Asset deckTestAsset(const char *type, std::optional<QString> wyrleId, std::optional<QString> threadId)
{
    Asset asset;
    asset.type = AssetType{QLatin1String(type)};
    asset.wyrleId = std::move(wyrleId);
    asset.threadId = std::move(threadId);
    return asset;
}

} // namespace

TEST(Deck, SourcesThatAreNoDeck)
{
    // The list goes from text that does not parse, through a wrong root and missing or empty
    // slides, to faults inside a slide. A slide whose layout key is absent or null belongs here,
    // while a layout word that is merely unknown gives the slide error of the next test. An empty
    // slides array is refused too, so a deck that reads has at least one slide.
    const char *sources[] = {
        "",
        "not json",
        "[]",
        "null",
        "{}",
        "{\"slides\": null}",
        "{\"slides\": []}",
        "{\"slides\": {}}",
        "{\"slides\": [{}]}",
        "{\"slides\": [{\"layout\": null, \"title\": \"A\"}]}",
        "{\"slides\": [{\"layout\": \"title\", \"title\": 5}]}",
        "{\"slides\": [{\"layout\": \"title_and_content\", \"title\": \"A\", \"bullets\": \"one\"}]}",
        "{\"slides\": [{\"layout\": \"title_and_content\", \"title\": \"A\", \"bullets\": [\"one\", 2]}]}",
        "{\"slides\": [\"title\"]}",
        // A key of the wrong type fails the source, even on a layout that does
        // not use it and after a slide that fits no layout.
        "{\"slides\": [{\"layout\": \"title\", \"title\": \"A\", \"caption\": true}]}",
        "{\"slides\": [{\"layout\": \"Title\", \"title\": \"A\"}, {\"layout\": \"image\", \"image_asset_id\": 7}]}",
    };
    // A source that reads gives an empty optional, which differs from the error and so fails the
    // case too.
    for (const char *source : sources)
        EXPECT_EQ(deckTestError(QByteArray(source)), DeckFormatError::notADeck()) << source;
}

// A known layout that lacks a key it needs is reported the same way as an unknown layout word.
TEST(Deck, TheFirstSlideOnNoKnownLayoutIsNamed)
{
    struct Case
    {
        const char *slides;
        qint64 position;
    };
    // Positions count from 1. In the second case slides 2 and 3 both have unknown layouts and the
    // earlier one is reported. A null title counts as missing here, whereas a number in its place
    // makes the whole source no deck. For two_columns an empty left list is enough but the absent
    // right list is not, and imageAssetId does not stand in for image_asset_id.
    const Case cases[] = {
        {"{\"layout\": \"Title\", \"title\": \"A\"}", 1},
        {"{\"layout\": \"title\", \"title\": \"A\"}, {\"layout\": \"chart\"}, {\"layout\": \"nope\"}", 2},
        {"{\"layout\": \"title\"}", 1},
        {"{\"layout\": \"title\", \"title\": null}", 1},
        {"{\"layout\": \"title_and_content\", \"title\": \"A\"}", 1},
        {"{\"layout\": \"two_columns\", \"title\": \"A\", \"left\": []}", 1},
        {"{\"layout\": \"image\", \"title\": \"A\", \"caption\": \"B\"}", 1},
        {"{\"layout\": \"image\", \"imageAssetId\": \"img\"}", 1},
        {"{\"layout\": \"section\", \"subtitle\": \"S\"}", 1},
    };
    for (const Case &c : cases) {
        // The text may hold several slides separated by commas, so it goes straight between the
        // array's brackets.
        const QByteArray source = QByteArrayLiteral("{\"slides\": [") + c.slides + QByteArrayLiteral("]}");
        EXPECT_EQ(deckTestError(source), DeckFormatError::slide(c.position)) << c.slides;
    }
}

TEST(Deck, EachLayoutTakesItsKeys)
{
    struct Case
    {
        const char *slide;
        Deck::Slide expected;
    };
    // Keys that belong to another layout, or to none, are ignored as long as their types are
    // right: bullets and caption leave no trace on a title slide. A null subtitle reads as absent
    // and an empty one as present but empty, which the outline shows differently. An image needs
    // only its asset id, and title and caption may both be missing.
    const Case cases[] = {
        {"{\"layout\": \"title\", \"title\": \"Q3\", \"subtitle\": null, \"bullets\": [\"x\"], \"caption\": \"c\"}",
            Deck::Title{QStringLiteral("Q3"), std::nullopt}},
        {"{\"layout\": \"title\", \"title\": \"\", \"subtitle\": \"\"}", Deck::Title{QString(), QString()}},
        {"{\"layout\": \"section\", \"title\": \"Part\", \"subtitle\": \"two\", \"extra\": 1}",
            Deck::Section{QStringLiteral("Part"), QStringLiteral("two")}},
        {"{\"layout\": \"title_and_content\", \"title\": \"Goals\", \"bullets\": []}",
            Deck::TitleAndContent{QStringLiteral("Goals"), {}}},
        {"{\"layout\": \"title_and_content\", \"title\": \"Goals\", \"bullets\": [\"a\", \"b\"], \"subtitle\": \"s\"}",
            Deck::TitleAndContent{QStringLiteral("Goals"), {QStringLiteral("a"), QStringLiteral("b")}}},
        {"{\"layout\": \"two_columns\", \"title\": \"Pros\", \"left\": [\"l\"], \"right\": []}",
            Deck::TwoColumns{QStringLiteral("Pros"), {QStringLiteral("l")}, {}}},
        {"{\"layout\": \"image\", \"image_asset_id\": \"img-1\"}",
            Deck::Image{QStringLiteral("img-1"), std::nullopt, std::nullopt}},
        {"{\"layout\": \"image\", \"image_asset_id\": \"img-1\", \"title\": \"T\", \"caption\": \"C\"}",
            Deck::Image{QStringLiteral("img-1"), QStringLiteral("T"), QStringLiteral("C")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deckTestOnlySlide(QByteArray(c.slide)), c.expected) << c.slide;
}

TEST(Deck, SlidesKeepTheirOrder)
{
    // The two slides have different layouts, so grouping them by layout in either direction could
    // not pass unnoticed if it put the title first. The unknown top-level key "theme" does not
    // disturb the reading.
    const Deck deck = Deck::fromSource(QByteArrayLiteral(
        "{\"slides\": [{\"layout\": \"section\", \"title\": \"1\"}, {\"layout\": \"title\", \"title\": \"2\"}],"
        " \"theme\": \"dark\"}"));
    EXPECT_EQ(deck.slides,
        (QList<Deck::Slide>{Deck::Section{QStringLiteral("1"), std::nullopt},
            Deck::Title{QStringLiteral("2"), std::nullopt}}));
}

TEST(Deck, ImageAssetIdsInOrderOfFirstAppearance)
{
    // A deck built directly may have no slides, unlike one read from a source, and then lists no
    // ids.
    Deck deck;
    EXPECT_TRUE(deck.imageAssetIds().isEmpty());
    // The image slides name b, a, b. The repeated b is dropped and its first place is kept, giving
    // b, a, where sorting would give a, b. The differing caption on the second b does not make it
    // a separate entry.
    deck.slides = {
        Deck::Image{QStringLiteral("b"), std::nullopt, std::nullopt},
        Deck::Title{QStringLiteral("a"), std::nullopt},
        Deck::Image{QStringLiteral("a"), QStringLiteral("t"), std::nullopt},
        Deck::Image{QStringLiteral("b"), std::nullopt, QStringLiteral("again")},
    };
    EXPECT_EQ(deck.imageAssetIds(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(Deck, ImageAssetsComeFromTheDecksOwnPlace)
{
    const QString w = QStringLiteral("w1");
    const QString t = QStringLiteral("t1");
    struct Case
    {
        const char *name;
        Asset candidate;
        Asset deck;
        bool usable;
    };
    // An image is usable when its type is exactly "image" and both its wyrle and its thread equal
    // the deck's. Two absent values count as equal, but an absent one never matches a present one:
    // an image in w1 without a thread is refused for a deck in w1 and t1.
    const Case cases[] = {
        {"same wyrle and thread", deckTestAsset("image", w, t), deckTestAsset("deck", w, t), true},
        {"neither has a thread", deckTestAsset("image", w, {}), deckTestAsset("deck", w, {}), true},
        {"neither has a wyrle", deckTestAsset("image", {}, {}), deckTestAsset("deck", {}, {}), true},
        {"candidate without the deck's thread", deckTestAsset("image", w, {}), deckTestAsset("deck", w, t), false},
        {"another wyrle", deckTestAsset("image", QStringLiteral("w2"), t), deckTestAsset("deck", w, t), false},
        {"not an image", deckTestAsset("chart", w, t), deckTestAsset("deck", w, t), false},
        {"type compared exactly", deckTestAsset("Image", w, t), deckTestAsset("deck", w, t), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Deck::canUseImageAsset(c.candidate, c.deck), c.usable) << c.name;
}

TEST(Deck, ErrorSentences)
{
    // The position goes into the sentence unchanged, so it must already count from 1.
    EXPECT_EQ(DeckFormatError::slide(3).message(), QStringLiteral("Slide 3 isn't on a layout this version knows."));
    EXPECT_EQ(DeckFormatError::notADeck().message(), QStringLiteral("This asset's source isn't a deck."));
    // Errors for different slides must differ, or the position cases above would pass with the
    // wrong number.
    EXPECT_NE(DeckFormatError::slide(1), DeckFormatError::slide(2));
}
