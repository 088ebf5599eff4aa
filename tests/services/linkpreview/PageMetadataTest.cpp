/*
 * Feeds raw page bytes, a content type and the page's address to the metadata parser and compares
 * the title and picture address that come out. The tests cover which tag wins, how text is cleaned
 * and decoded, and how broken or very long markup ends. Nothing is fetched.
 */
#include "services/linkpreview/PageMetadata.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Relative picture addresses are resolved against this: "/img/a.png" replaces the whole path,
// while "//cdn.example.net/b.jpg" takes over only the https scheme.
const QUrl kPageMetadataBase(u"https://example.com/articles/one"_qs);

TEST(PageMetadata, ReadsTitleAndPictureFromTheTags)
{
    struct Case
    {
        const char *name;
        QByteArray html;
        std::optional<QString> title;
        std::optional<QString> image;
    };
    // White space is collapsed and trimmed, so an og:title of two blanks counts as missing.
    // Entities are decoded only as text: "&lt;menu&gt;" ends up as "<menu>" in the title and is
    // not read as a tag.
    const QList<Case> cases{
        {"og tags win over the title element",
            "<html><head><title>Plain</title><meta property=\"og:title\" content=\"Open &amp; Graph\">"
            "<meta property=og:image content=/img/a.png></head></html>",
            u"Open & Graph"_qs, u"https://example.com/img/a.png"_qs},
        {"title element, white space collapsed, entities decoded",
            "<TITLE>\n  Caf&#xE9; &lt;menu&gt;\t &#8212; today </TITLE>", u"Caf\u00e9 <menu> \u2014 today"_qs,
            std::nullopt},
        {"twitter tags when og is missing",
            "<meta name='twitter:title' content='Bird'><meta name='twitter:image' content='//cdn.example.net/b.jpg'>",
            u"Bird"_qs, u"https://cdn.example.net/b.jpg"_qs},
        {"an empty og:title falls back", "<meta property=\"og:title\" content=\"  \"><title>Real</title>", u"Real"_qs,
            std::nullopt},
        {"markup inside scripts and comments is not read",
            "<script>var s = '<title>Script</title>';</script><!-- <title>Comment</title> --><title>Page</title>",
            u"Page"_qs, std::nullopt},
        {"a picture of another scheme is no picture",
            "<title>T</title><meta property=\"og:image\" content=\"javascript:alert(1)\">", u"T"_qs, std::nullopt},
        {"no title anywhere", "<html><body><h1>Heading</h1></body></html>", std::nullopt, std::nullopt},
        {"a tag that never closes ends the scan", "<title>Kept</title><meta content=\"unterminated", u"Kept"_qs,
            std::nullopt},
        {"empty body", "", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const PageMetadata parsed = PageMetadata::parse(c.html, "text/html", kPageMetadataBase);
        // Optionals are compared, so a missing title and an empty one are different results.
        EXPECT_EQ(parsed.title, c.title) << c.name;
        EXPECT_EQ(parsed.imageUrl.has_value(), c.image.has_value()) << c.name;
        // Both are tested because the EXPECT above does not stop the row when only one side has a
        // picture.
        if (parsed.imageUrl && c.image) {
            EXPECT_EQ(parsed.imageUrl->toString(), *c.image) << c.name;
        }
    }
}

TEST(PageMetadata, DecodesByTheDeclaredCharset)
{
    // The lone byte E9 is "é" in ISO-8859-1 but not valid UTF-8, so the title comes out right only
    // if the declared charset is used.
    const QByteArray latin1("<title>Caf\xe9</title>");
    EXPECT_EQ(PageMetadata::parse(latin1, "text/html; charset=ISO-8859-1", kPageMetadataBase).title, u"Caf\u00e9"_qs);
    const QByteArray declared("<meta charset=\"iso-8859-1\"><title>Caf\xe9</title>");
    EXPECT_EQ(PageMetadata::parse(declared, "text/html", kPageMetadataBase).title, u"Caf\u00e9"_qs);
    // With no charset declared anywhere, the pair C3 A9 must be read as UTF-8, giving one letter
    // and not two.
    EXPECT_EQ(PageMetadata::parse("<title>Caf\xc3\xa9</title>", "text/html", kPageMetadataBase).title, u"Caf\u00e9"_qs);
}

// The input is 50,000 times 10 bytes plus 100,000 bytes, 600,000 in all. A scan that ran to the
// end again from each "<" would take tens of billions of steps.
TEST(PageMetadata, LongHostileInputStaysLinear)
{
    // Many unclosed openers and attributes: must finish quickly, not hang.
    const QByteArray html = QByteArray("<meta a=b ").repeated(50'000) + QByteArray("<").repeated(100'000);
    EXPECT_FALSE(PageMetadata::parse(html, "text/html", kPageMetadataBase).title.has_value());
}

} // namespace
} // namespace quorell
