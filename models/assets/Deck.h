#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

namespace quorell {

struct Asset;

// The slides of a deck asset, read from its JSON source. Only read, never
// written. A deck read from a source holds at least one slide.
struct Deck
{
    struct Title
    {
        QString title{};
        std::optional<QString> subtitle{};
        bool operator==(const Title &) const = default;
    };
    struct Section
    {
        QString title{};
        std::optional<QString> subtitle{};
        bool operator==(const Section &) const = default;
    };
    struct TitleAndContent
    {
        QString title{};
        QStringList bullets{};
        bool operator==(const TitleAndContent &) const = default;
    };
    struct TwoColumns
    {
        QString title{};
        QStringList left{};
        QStringList right{};
        bool operator==(const TwoColumns &) const = default;
    };
    struct Image
    {
        QString imageAssetId{};
        std::optional<QString> title{};
        std::optional<QString> caption{};
        bool operator==(const Image &) const = default;
    };
    using Slide = std::variant<Title, Section, TitleAndContent, TwoColumns, Image>;

    QList<Slide> slides{};

    // The deck a source holds; throws DeckFormatError (notADeck for anything
    // that is not a deck document, slide(n) for the first slide on no known
    // layout). Nothing is repaired and no partial deck is returned.
    static Deck fromSource(const QByteArray &source);

    // The image asset ids the image slides name, in order of first
    // appearance, each once.
    QStringList imageAssetIds() const;

    // Whether candidate may be shown on a slide of deckAsset: an image of the
    // same wyrle and the same thread (absent equals only absent).
    static bool canUseImageAsset(const Asset &candidate, const Asset &deckAsset);

    // The slides as a numbered plain-text outline, one block per slide; the
    // preview before a deck goes to a slides app. Pictures are only marked.
    static QString plainTextOutline(const QList<Slide> &slides);

    bool operator==(const Deck &) const = default;
};

// One slide picture, re-encoded as PNG by the export path, with its size in
// pixels.
struct DeckImage
{
    QByteArray png{};
    int width{0};
    int height{0};

    bool operator==(const DeckImage &) const = default;
};

// The prepared pictures of a deck's image slides, by image asset id.
using DeckImages = QHash<QString, DeckImage>;

} // namespace quorell
