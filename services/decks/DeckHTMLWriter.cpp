/*
 * Turns a deck into a page by writing one section element per slide and putting them, joined by
 * line feeds, into the template. Text is escaped at the point where it is appended, so the helpers
 * take raw deck text and finished markup is never escaped again. Nothing is shared between calls
 * but the template, which is split into copies and not changed.
 */
#include "services/decks/DeckHTMLWriter.h"

#include <QtCore/QStringBuilder>
#include <QtCore/QStringList>

namespace quorell::DeckHTMLWriter {

namespace {

// An empty list still writes its ul, so a column with no items keeps its place in the grid.
void appendHTMLList(QString &out, const QStringList &items)
{
    out += u"<ul>";
    for (const QString &item : items)
        out += u"<li>" % htmlEscaped(item) % u"</li>";
    out += u"</ul>";
}

// The tag is written as given, unescaped, so it has to be a literal such as h1.
void appendHTMLHeadline(QString &out, QStringView tag, const QString &title, const std::optional<QString> &subtitle)
{
    out += u'<' % tag % u'>' % htmlEscaped(title) % u"</" % tag % u'>';
    if (subtitle)
        out += u"<p class=\"subtitle\">" % htmlEscaped(*subtitle) % u"</p>";
}

QString htmlSection(const Deck::Slide &slide, const DeckImages &images)
{
    QString out;
    if (const auto *s = std::get_if<Deck::Title>(&slide)) {
        out += u"<section class=\"slide layout-title\">";
        appendHTMLHeadline(out, u"h1", s->title, s->subtitle);
    } else if (const auto *s = std::get_if<Deck::Section>(&slide)) {
        out += u"<section class=\"slide layout-section\">";
        appendHTMLHeadline(out, u"h1", s->title, s->subtitle);
    } else if (const auto *s = std::get_if<Deck::TitleAndContent>(&slide)) {
        out += u"<section class=\"slide layout-title-and-content\">";
        appendHTMLHeadline(out, u"h2", s->title, std::nullopt);
        appendHTMLList(out, s->bullets);
    } else if (const auto *s = std::get_if<Deck::TwoColumns>(&slide)) {
        out += u"<section class=\"slide layout-two-columns\">";
        appendHTMLHeadline(out, u"h2", s->title, std::nullopt);
        out += u"<div class=\"columns\">";
        appendHTMLList(out, s->left);
        appendHTMLList(out, s->right);
        out += u"</div>";
    } else if (const auto *s = std::get_if<Deck::Image>(&slide)) {
        out += u"<section class=\"slide layout-image\">";
        if (s->title)
            appendHTMLHeadline(out, u"h2", *s->title, std::nullopt);
        const auto image = images.constFind(s->imageAssetId);
        const QString source = image == images.cend()
            ? QString()
            : QStringLiteral("data:image/png;base64,") + QString::fromLatin1(image->png.toBase64());
        // The caption is the alternative text, else the title, else nothing; it is escaped since
        // it stands inside a quoted attribute.
        const QString alt = htmlEscaped(s->caption.value_or(s->title.value_or(QString())));
        out += u"<figure><img src=\"" % source % u"\" alt=\"" % alt % u"\">";
        if (s->caption)
            out += u"<figcaption>" % htmlEscaped(*s->caption) % u"</figcaption>";
        out += u"</figure>";
    }
    out += u"</section>";
    return out;
}

} // namespace

QString htmlEscaped(QStringView text)
{
    // Qt's escape looks at UTF-16 units, which for these ASCII characters is
    // looking at code points: a following combining mark changes nothing.
    QString out = text.toString().toHtmlEscaped();
    // Comes after toHtmlEscaped, which would turn the "&" of "&#39;" into "&amp;".
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

QString html(const Deck &deck, const QString &title, const DeckImages &images, DeckHTMLTemplate style)
{
    QStringList sections;
    sections.reserve(deck.slides.size());
    for (const Deck::Slide &slide : deck.slides)
        sections.append(htmlSection(slide, images));
    const QString slides = sections.join(u'\n');

    const QString escapedTitle = htmlEscaped(title);
    // Split before the title goes in, so a title that reads "{{slides}}" isn't taken for the
    // placeholder. The one placeholder gives two pieces, and the join below puts the slides
    // between them.
    QStringList pieces = documentTemplate(style).split(QStringLiteral("{{slides}}"));
    for (QString &piece : pieces)
        piece.replace(QStringLiteral("{{title}}"), escapedTitle);
    return pieces.join(slides);
}

} // namespace quorell::DeckHTMLWriter
