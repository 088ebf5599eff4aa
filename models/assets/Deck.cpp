/*
 * Reads a deck's JSON source in two stages and answers questions about its pictures. The source is
 * first decoded into raw slides that mirror the JSON, then each raw slide is matched to a typed
 * layout. The split decides the error: a failure in the first stage rejects the document, one in
 * the second names the slide.
 */
#include "models/assets/Deck.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "models/assets/Asset.h"
#include "models/assets/DeckFormatError.h"

#include <QtCore/QSet>

namespace quorell {

namespace {

// One slide as the source spells it: only "layout" is required, and a present
// key of the wrong type makes the whole source unreadable.
struct DeckRawSlide
{
    // Kept as text, so an unknown layout passes decoding and can be reported with its slide
    // number.
    QString layout{};
    std::optional<QString> title{};
    std::optional<QString> subtitle{};
    std::optional<QStringList> bullets{};
    std::optional<QStringList> left{};
    std::optional<QStringList> right{};
    std::optional<QString> caption{};
    std::optional<QString> imageAssetId{};

    static DeckRawSlide fromJson(const json::Reader &r)
    {
        DeckRawSlide raw;
        raw.layout = r.required<QString>("layout");
        raw.title = r.optional<QString>("title");
        raw.subtitle = r.optional<QString>("subtitle");
        raw.bullets = r.optional<QStringList>("bullets");
        raw.left = r.optional<QStringList>("left");
        raw.right = r.optional<QStringList>("right");
        raw.caption = r.optional<QString>("caption");
        raw.imageAssetId = r.optional<QString>("image_asset_id");
        return raw;
    }
};

struct DeckRawDeck
{
    QList<DeckRawSlide> slides{};

    static DeckRawDeck fromJson(const json::Reader &r)
    {
        return DeckRawDeck{.slides = r.required<QList<DeckRawSlide>>("slides")};
    }
};

// The slide a raw slide is on its layout, or none when it fits no layout.
std::optional<Deck::Slide> deckSlide(const DeckRawSlide &raw)
{
    // A known layout that lacks a key it needs falls through to none, like an unknown layout. Keys
    // the layout does not use are ignored, and an empty bullet list still counts as present.
    if (raw.layout == u"title" && raw.title)
        return Deck::Title{*raw.title, raw.subtitle};
    if (raw.layout == u"section" && raw.title)
        return Deck::Section{*raw.title, raw.subtitle};
    if (raw.layout == u"title_and_content" && raw.title && raw.bullets)
        return Deck::TitleAndContent{*raw.title, *raw.bullets};
    if (raw.layout == u"two_columns" && raw.title && raw.left && raw.right)
        return Deck::TwoColumns{*raw.title, *raw.left, *raw.right};
    if (raw.layout == u"image" && raw.imageAssetId)
        return Deck::Image{*raw.imageAssetId, raw.title, raw.caption};
    return std::nullopt;
}

} // namespace

Deck Deck::fromSource(const QByteArray &source)
{
    DeckRawDeck raw;
    try {
        // Decodes all slides at once, so a number as the title of slide 3 gives notADeck, not
        // slide(3).
        raw = json::decode<DeckRawDeck>(source);
    } catch (const json::JSONError &) {
        throw DeckFormatError::notADeck();
    }
    // A valid document with an empty slide list is refused too, which keeps the promise of at
    // least one slide.
    if (raw.slides.isEmpty())
        throw DeckFormatError::notADeck();
    Deck deck;
    deck.slides.reserve(raw.slides.size());
    for (qsizetype i = 0; i < raw.slides.size(); ++i) {
        std::optional<Slide> slide = deckSlide(raw.slides.at(i));
        // Positions count from 1: a misfit at index 2 is reported as slide 3. Throwing drops the
        // slides gathered so far.
        if (!slide)
            throw DeckFormatError::slide(i + 1);
        deck.slides.append(std::move(*slide));
    }
    return deck;
}

QStringList Deck::imageAssetIds() const
{
    QStringList ids;
    // The set answers whether an id was seen and the list keeps the order: image slides naming a,
    // b, a give a, b.
    QSet<QString> seen;
    for (const Slide &slide : slides) {
        const auto *image = std::get_if<Image>(&slide);
        if (image && !seen.contains(image->imageAssetId)) {
            seen.insert(image->imageAssetId);
            ids.append(image->imageAssetId);
        }
    }
    return ids;
}

bool Deck::canUseImageAsset(const Asset &candidate, const Asset &deckAsset)
{
    // Compares the stored wyrle ids as they are, without falling back to a default wyrle.
    return candidate.type.rawValue == u"image" && candidate.wyrleId == deckAsset.wyrleId
        && candidate.threadId == deckAsset.threadId;
}

} // namespace quorell
