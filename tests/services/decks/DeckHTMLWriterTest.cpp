/*
 * Compares the HTML that DeckHTMLWriter makes from a deck with exact text. The tests send slides
 * through deckHTMLTestPage, which fills in a title, images and style where they don't matter, and
 * deckHTMLTestSlides cuts out the body so that an expectation need not repeat the head. One test
 * compares a whole page with a stored file; the others settle escaping, alt text, absent values
 * and text that looks like a template marker.
 */
#include "services/decks/DeckHTMLWriter.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QString deckHTMLTestPage(const QList<Deck::Slide> &slides, const QString &title = QStringLiteral("Deck"),
    const DeckImages &images = {}, DeckHTMLTemplate style = DeckHTMLTemplate::light)
{
    return DeckHTMLWriter::html(Deck{slides}, title, images, style);
}

// The text between "<body>\n" and "\n</body>": the slides.
QString deckHTMLTestSlides(const QString &page)
{
    // 7 is the length of "<body>\n", so start is the first character after the marker.
    const qsizetype start = page.indexOf(u"<body>\n") + 7;
    // In "<body>\n\n</body>" the second line break is both where start points and where the
    // closing marker begins, so the length is 0 and a deck without slides gives an empty string.
    return page.mid(start, page.lastIndexOf(u"\n</body>") - start);
}

} // namespace

TEST(DeckHTMLWriter, ADeckOfEveryKindMatchesTheExpectedPage)
{
    const DeckImages images{{QStringLiteral("img-1"), DeckImage{QByteArrayLiteral("\x89PNG-bytes"), 4, 3}}};
    const QList<Deck::Slide> slides{
        Deck::Title{QStringLiteral("Quarterly review"), QStringLiteral("Sales & Ops")},
        Deck::Section{QStringLiteral("Part one"), std::nullopt},
        Deck::TitleAndContent{QStringLiteral("Goals"), {QStringLiteral("a < b & c"), QStringLiteral("line\nbreak")}},
        Deck::TwoColumns{QStringLiteral("Compare"), {QStringLiteral("left")}, {}},
        Deck::Image{QStringLiteral("img-1"), QStringLiteral("Chart"), QStringLiteral("Revenue \"Q3\"")},
    };
    const QString page = deckHTMLTestPage(slides, QStringLiteral("Bob's deck"), images, DeckHTMLTemplate::dark);
    // The path is joined from adjacent literals, so QUORELL_TESTS_DIR has to expand to a string
    // literal.
    QFile expected(QStringLiteral(QUORELL_TESTS_DIR "/services/decks/expected/deck-dark.html"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(page, QString::fromUtf8(expected.readAll()));
}

TEST(DeckHTMLWriter, SlidesAreSectionsOfEscapedText)
{
    EXPECT_EQ(deckHTMLTestSlides(deckHTMLTestPage({})), QString()) << "no slides: an empty line in the body";
    EXPECT_TRUE(deckHTMLTestPage({}).contains(u"<body>\n\n</body>"));

    const QString page =
        deckHTMLTestPage({Deck::Title{QStringLiteral("It's here"), std::nullopt}}, QStringLiteral("Bob's <deck>"));
    EXPECT_TRUE(page.contains(u"<title>Bob&#39;s &lt;deck&gt;</title>"));
    // A subtitle of nullopt leaves out its whole paragraph.
    EXPECT_EQ(deckHTMLTestSlides(page),
        QStringLiteral("<section class=\"slide layout-title\"><h1>It&#39;s here</h1></section>"));

    // QString() is a subtitle that is present but empty, unlike nullopt, so its paragraph is
    // written. An empty bullet list keeps its list element too.
    EXPECT_EQ(deckHTMLTestSlides(deckHTMLTestPage(
                  {Deck::TitleAndContent{QStringLiteral("Empty"), {}}, Deck::Section{QStringLiteral("S"), QString()}})),
        QStringLiteral("<section class=\"slide layout-title-and-content\"><h2>Empty</h2><ul></ul></section>\n"
                       "<section class=\"slide layout-section\"><h1>S</h1><p class=\"subtitle\"></p></section>"));
}

// The caption wins over the title, and with neither the alt text is empty but the attribute stays.
// An id missing from the map empties src and keeps figure, heading and caption.
TEST(DeckHTMLWriter, ImageSlidesTakeTheirAltTextFromTheCaptionThenTheTitle)
{
    // cG5n is the base64 form of the three bytes "png": they are embedded as given, without being
    // decoded as a picture.
    const DeckImages images{{QStringLiteral("a"), DeckImage{QByteArrayLiteral("png"), 1, 1}}};
    const struct
    {
        Deck::Image slide;
        QString section;
    } cases[] = {
        {{QStringLiteral("a"), std::nullopt, std::nullopt},
            QStringLiteral("<section class=\"slide layout-image\"><figure><img src=\"data:image/png;base64,cG5n\" "
                           "alt=\"\"></figure></section>")},
        {{QStringLiteral("a"), std::nullopt, QStringLiteral("Cap")},
            QStringLiteral("<section class=\"slide layout-image\"><figure><img src=\"data:image/png;base64,cG5n\" "
                           "alt=\"Cap\"><figcaption>Cap</figcaption></figure></section>")},
        {{QStringLiteral("a"), QStringLiteral("Head"), std::nullopt},
            QStringLiteral("<section class=\"slide layout-image\"><h2>Head</h2><figure><img "
                           "src=\"data:image/png;base64,cG5n\" alt=\"Head\"></figure></section>")},
        {{QStringLiteral("missing"), QStringLiteral("Head"), QStringLiteral("Cap")},
            QStringLiteral("<section class=\"slide layout-image\"><h2>Head</h2><figure><img src=\"\" "
                           "alt=\"Cap\"><figcaption>Cap</figcaption></figure></section>")},
    };
    for (const auto &example : cases) {
        EXPECT_EQ(deckHTMLTestSlides(deckHTMLTestPage({example.slide}, QStringLiteral("T"), images)), example.section);
    }
}

TEST(DeckHTMLWriter, MarkupCharactersAreEscapedWhateverFollowsThem)
{
    // A combining mark after a quote or a bracket makes one grapheme of the
    // two; the character is escaped all the same.
    EXPECT_EQ(DeckHTMLWriter::htmlEscaped(u"\"\u0301 onerror=alert(1) '\u0301"),
        QStringLiteral("&quot;\u0301 onerror=alert(1) &#39;\u0301"));
    EXPECT_EQ(DeckHTMLWriter::htmlEscaped(u"<\u20DDscript>\u0338&\u0301"),
        QStringLiteral("&lt;\u20DDscript&gt;\u0338&amp;\u0301"));
    // U+1F600 takes two UTF-16 units in a QString; the pair has to stay whole between escaped
    // characters.
    EXPECT_EQ(DeckHTMLWriter::htmlEscaped(u"\U0001F600<\U0001F600>"), QStringLiteral("\U0001F600&lt;\U0001F600&gt;"));

    const DeckImages images{{QStringLiteral("a"), DeckImage{QByteArrayLiteral("png"), 1, 1}}};
    const QString page = deckHTMLTestPage(
        {Deck::Image{QStringLiteral("a"), std::nullopt, QStringLiteral("x\"\u0301 onload=\"alert(1)")}},
        QStringLiteral("</title>\u0301<script>"), images);
    // This also requires that the template has no script element of its own.
    EXPECT_FALSE(page.contains(u"<script"));
    // A bare quote here would end the alt attribute, and the rest would be read as an onload
    // attribute.
    EXPECT_TRUE(page.contains(u"alt=\"x&quot;\u0301 onload=&quot;alert(1)\""));
    EXPECT_TRUE(page.contains(u"<title>&lt;/title&gt;\u0301&lt;script&gt;</title>"));
}

TEST(DeckHTMLWriter, TheTitleGoesInBeforeTheSlides)
{
    // Each text holds a marker named after the other. Replacing markers in text already put in
    // would place the slides inside the title, or the title inside the heading.
    const QString page = deckHTMLTestPage({Deck::Title{QStringLiteral("Say {{title}}"), std::nullopt}},
        QStringLiteral("{{slides}} deck"));
    EXPECT_TRUE(page.contains(u"<title>{{slides}} deck</title>"));
    EXPECT_EQ(deckHTMLTestSlides(page),
        QStringLiteral("<section class=\"slide layout-title\"><h1>Say {{title}}</h1></section>"));
}
