/*
 * Lists the files of a PPTX package, names and bytes, for a ZIP writer to pack. entries() puts the
 * fixed parts from DeckPPTXFixedParts first, then walks the slides, storing pictures as they are
 * met and passing each slide's picture to pptxSlide() for the shapes and to
 * pptxSlideRelationships() for the links. The package holds together only through matching
 * numbers: slide i is slide<i>.xml, has relationship rId i + 2 in the presentation and an entry in
 * the content types, while the slide's own rId1 is its layout and rId2 its picture. A change to
 * one of these functions therefore usually needs the same change in another.
 */
#include "services/decks/DeckPPTXWriter.h"

#include "base/text/Whitespace.h"
#include "services/decks/AspectFitRect.h"
#include "services/decks/DeckPPTXFixedParts.h"
#include "services/decks/DeckPPTXXml.h"

#include <QtCore/QHash>
#include <QtCore/QStringBuilder>
#include <QtCore/QStringList>

#include <cmath>
#include <optional>

namespace quorell::DeckPPTXWriter {

namespace {

namespace X = DeckPPTXXml;
namespace Fixed = DeckPPTXFixedParts;

// PresentationML allows no slide id below 256. Slides count up from here, so the third slide gets
// 258.
constexpr qint64 kPPTXFirstSlideId = 256;
// The picture placeholder of the picture layout, where a picture is fitted.
constexpr double kPPTXPictureX = 5183188;
// The four numbers are EMU and repeat the box of the "pic" placeholder in the fifth layout of
// DeckPPTXFixedParts. The two places must change together, or pictures will no longer sit inside
// the placeholder.
constexpr double kPPTXPictureY = 987425;
constexpr double kPPTXPictureWidth = 6172200;
constexpr double kPPTXPictureHeight = 4873625;

// The suffix may be empty, as for relationship ids: stem "rId" and 3 give "rId3".
QString pptxNumbered(QStringView stem, qsizetype n, QStringView suffix)
{
    return stem % QString::number(n) % suffix;
}

// The slide's picture: its media number and pixel size.
struct PPTXPicture
{
    // Counted from 1 and used in the name of the media file, so 2 means image2.png.
    qsizetype media = 0;
    int width = 0;
    int height = 0;
};

// One text item as a paragraph: a run per piece between line breaks, empty
// pieces included, with a line break element between runs.
QString pptxParagraph(const QString &item)
{
    QString runs;
    qsizetype start = 0;
    // Runs one step past the last character, so that the end of the text closes the last piece
    // just as a break does. An empty item still gets one empty run.
    for (qsizetype i = 0; i <= item.size(); ++i) {
        if (i < item.size() && !text::isLineBreak(item.at(i).unicode()))
            continue;
        // start is above 0 once a piece has been written, so the break element goes between runs
        // and never before the first. For "a", line feed, "b" the pieces are 0 to 1 and 2 to 3,
        // with one break between them; a break at the very end gives a last empty run.
        if (start > 0)
            runs += X::element(u"a:br", {}, X::element(u"a:rPr", X::attribute(u"lang", u"en-US")));
        // The content of an element can itself be markup, so plain text has to be escaped here,
        // before it is wrapped.
        runs += X::element(u"a:r", {},
            X::element(u"a:rPr", X::attribute(u"lang", u"en-US") % X::attribute(u"dirty", u"0"))
                % X::element(u"a:t", {}, X::escaped(QStringView(item).sliced(start, i - start))));
        start = i + 1;
    }
    return X::element(u"a:p", {}, runs);
}

// Writes the slide's shapes, numbering them as they are written.
class PPTXShapeTree
{
public:
    // A text shape; none when it has no text items.
    void text(QStringView kind, QStringView placeholder, const QStringList &items)
    {
        // Returning before identity() is called keeps the numbering free of gaps. A list with one
        // empty string is not empty and does give a shape.
        if (items.isEmpty())
            return;
        QString paragraphs;
        for (const QString &item : items)
            paragraphs += pptxParagraph(item);
        // The placeholder argument is a finished p:ph element. Its type and idx have to match a
        // placeholder of the slide's layout.
        const QString nonVisual = X::element(u"p:cNvPr", identity(kind))
            % X::element(u"p:cNvSpPr", {}, X::element(u"a:spLocks", X::attribute(u"noGrp", u"1")))
            % X::element(u"p:nvPr", {}, placeholder.toString());
        // The empty p:spPr and a:bodyPr leave position, anchor and text style to the layout's
        // placeholder, and through it to the master.
        m_tree += X::element(u"p:sp", {},
            X::element(u"p:nvSpPr", {}, nonVisual) % X::element(u"p:spPr")
                % X::element(u"p:txBody", {}, X::element(u"a:bodyPr") % X::element(u"a:lstStyle") % paragraphs));
    }

    // The description becomes the picture's alternative text and arrives already escaped. Unlike
    // the text shapes, a picture carries its own position, because its fitted box depends on its
    // proportions.
    void picture(const PPTXPicture &picture, const QString &description)
    {
        const QRectF fitted = aspectFitRect(picture.width, picture.height,
            QRectF(kPPTXPictureX, kPPTXPictureY, kPPTXPictureWidth, kPPTXPictureHeight));
        const QString nonVisual = X::element(u"p:cNvPr", identity(u"Picture") % X::attribute(u"descr", description))
            % X::element(u"p:cNvPicPr", {},
                X::element(u"a:picLocks", X::attribute(u"noGrp", u"1") % X::attribute(u"noChangeAspect", u"1")))
            % X::element(u"p:nvPr", {}, QStringLiteral("<p:ph type=\"pic\" idx=\"1\"/>"));
        // rId2 is the id under which pptxSlideRelationships() lists the picture; the two must stay
        // the same.
        const QString fill = X::element(u"a:blip", X::attribute(u"r:embed", u"rId2"))
            % X::element(u"a:stretch", {}, X::element(u"a:fillRect"));
        // Positions are whole EMU, so the fitted values lose their fraction. Cutting off rather
        // than rounding keeps the size from growing past the fitted one.
        m_tree += X::element(u"p:pic", {},
            X::element(u"p:nvPicPr", {}, nonVisual) % X::element(u"p:blipFill", {}, fill)
                % X::element(u"p:spPr", {},
                    X::position(qint64(std::trunc(fitted.x())), qint64(std::trunc(fitted.y())),
                        qint64(std::trunc(fitted.width())), qint64(std::trunc(fitted.height())))));
    }

    QString xml() const { return X::element(u"p:spTree", {}, X::groupBlock() % m_tree); }

private:
    // The k-th written shape: id k + 1, named by its kind and k.
    QString identity(QStringView kind)
    {
        // Counts before use, so the first shape is "Title 1" with id 2 and the next, say,
        // "Subtitle 2" with id 3. On an image slide without a title the picture becomes "Picture
        // 1" with id 2. Each call uses up a number, so it is made once per shape.
        ++m_written;
        return X::attribute(u"id", m_written + 1)
            % X::attribute(u"name", QString(kind % u' ' % QString::number(m_written)));
    }

    QString m_tree;
    qsizetype m_written = 0;
};

// A missing text becomes an empty list, for which text() writes no shape at all.
QStringList pptxItem(const std::optional<QString> &text)
{
    return text ? QStringList{*text} : QStringList();
}

// Writes one slide as a p:sld part. The variant's alternative decides which placeholders are
// filled, and each branch uses the types and indexes of the layout that pptxSlideRelationships()
// links for that alternative. The order of the calls sets both the shape numbers and the stacking
// order.
QString pptxSlide(const Deck::Slide &slide, const std::optional<PPTXPicture> &picture)
{
    PPTXShapeTree shapes;
    const QStringView title = u"<p:ph type=\"title\"/>";
    if (const auto *s = std::get_if<Deck::Title>(&slide)) {
        shapes.text(u"Title", u"<p:ph type=\"ctrTitle\"/>", {s->title});
        shapes.text(u"Subtitle", u"<p:ph type=\"subTitle\" idx=\"1\"/>", pptxItem(s->subtitle));
    } else if (const auto *s = std::get_if<Deck::Section>(&slide)) {
        shapes.text(u"Title", title, {s->title});
        shapes.text(u"Text Placeholder", u"<p:ph type=\"body\" idx=\"1\"/>", pptxItem(s->subtitle));
    } else if (const auto *s = std::get_if<Deck::TitleAndContent>(&slide)) {
        shapes.text(u"Title", title, {s->title});
        shapes.text(u"Content Placeholder", u"<p:ph idx=\"1\"/>", s->bullets);
    } else if (const auto *s = std::get_if<Deck::TwoColumns>(&slide)) {
        shapes.text(u"Title", title, {s->title});
        shapes.text(u"Content Placeholder", u"<p:ph sz=\"half\" idx=\"1\"/>", s->left);
        shapes.text(u"Content Placeholder", u"<p:ph sz=\"half\" idx=\"2\"/>", s->right);
    } else if (const auto *s = std::get_if<Deck::Image>(&slide)) {
        shapes.text(u"Title", title, pptxItem(s->title));
        // The alternative text is the caption, or the title when there is no caption, or else
        // empty. Without a picture this shape is skipped, while the title and caption are still
        // written.
        if (picture)
            shapes.picture(*picture, X::escaped(s->caption.value_or(s->title.value_or(QString()))));
        shapes.text(u"Text Placeholder", u"<p:ph type=\"body\" sz=\"half\" idx=\"2\"/>", pptxItem(s->caption));
    }
    return X::declaration
        % X::element(u"p:sld", X::presentationNamespaces.toString(),
            X::element(u"p:cSld", {}, shapes.xml())
                % X::element(u"p:clrMapOvr", {}, X::element(u"a:masterClrMapping")));
}

QString pptxSlideRelationships(const Deck::Slide &slide, const std::optional<PPTXPicture> &picture)
{
    // The variant's index selects the layout, so the order of the alternatives in Deck::Slide and
    // of the layout tables must agree: index 0 gives slideLayout1.xml and index 4
    // slideLayout5.xml. Targets are relative to the slides folder, hence the leading "../".
    QList<X::Relationship> list{{QStringLiteral("rId1"), QStringLiteral("slideLayout"),
        pptxNumbered(u"../slideLayouts/slideLayout", slide.index() + 1, u".xml")}};
    // Listed under the same condition as the picture shape, so a shape that embeds rId2 always
    // finds it.
    if (picture) {
        list.append({QStringLiteral("rId2"), QStringLiteral("image"),
            pptxNumbered(u"../media/image", picture->media, u".png")});
    }
    return X::relationships(list);
}

// Every part of the package needs a content type, by its extension or by name. Relationships and
// pictures are covered by the defaults, while the XML parts below each need an override, since the
// default for xml is only the general type.
QString pptxContentTypes(qsizetype slideCount)
{
    const auto byDefault = [](QStringView extension, QStringView type) {
        return X::element(u"Default", X::attribute(u"Extension", extension) % X::attribute(u"ContentType", type));
    };
    const auto byPart = [](const QString &part, QStringView type) {
        return X::element(u"Override", X::attribute(u"PartName", part) % X::attribute(u"ContentType", type));
    };
    const QStringView presentationML = u"application/vnd.openxmlformats-officedocument.presentationml";
    // Part names start with a slash here, although the same files are named without one in the
    // archive. The png default is written even for a deck without pictures.
    QString types = byDefault(u"rels", u"application/vnd.openxmlformats-package.relationships+xml")
        % byDefault(u"xml", u"application/xml") % byDefault(u"png", u"image/png")
        % byPart(QStringLiteral("/ppt/presentation.xml"), QString(presentationML % u".presentation.main+xml"))
        % byPart(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"), QString(presentationML % u".slideMaster+xml"))
        % byPart(QStringLiteral("/ppt/theme/theme1.xml"), u"application/vnd.openxmlformats-officedocument.theme+xml")
        % byPart(QStringLiteral("/docProps/core.xml"), u"application/vnd.openxmlformats-package.core-properties+xml");
    for (int n = 1; n <= Fixed::layoutCount; ++n) {
        types += byPart(pptxNumbered(u"/ppt/slideLayouts/slideLayout", n, u".xml"),
            QString(presentationML % u".slideLayout+xml"));
    }
    // Must cover the same slide numbers that entries() writes, 1 to slideCount.
    for (qsizetype i = 1; i <= slideCount; ++i)
        types += byPart(pptxNumbered(u"/ppt/slides/slide", i, u".xml"), QString(presentationML % u".slide+xml"));
    return X::declaration
        % X::element(u"Types", X::attribute(u"xmlns", u"http://schemas.openxmlformats.org/package/2006/content-types"),
            types);
}

QString pptxCoreProperties(const QString &title)
{
    return X::declaration
        % X::element(u"cp:coreProperties",
            X::attribute(u"xmlns:cp", u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties")
                % X::attribute(u"xmlns:dc", u"http://purl.org/dc/elements/1.1/"),
            X::element(u"dc:title", {}, X::escaped(title)));
}

QString pptxPresentation(qsizetype slideCount)
{
    QString slideIds;
    for (qsizetype i = 1; i <= slideCount; ++i) {
        // rId1 and rId2 belong to the master and the theme, so slide i uses rId i + 2. Slide 1 has
        // id 256 and rId3. pptxPresentationRelationships() numbers its list the same way.
        slideIds += X::element(u"p:sldId",
            X::attribute(u"id", kPPTXFirstSlideId + i - 1) % X::attribute(u"r:id", pptxNumbered(u"rId", i + 2, {})));
    }
    return X::declaration
        % X::element(u"p:presentation", X::presentationNamespaces.toString(),
            X::element(u"p:sldMasterIdLst", {},
                X::element(u"p:sldMasterId", X::attribute(u"id", u"2147483648") % X::attribute(u"r:id", u"rId1")))
                // Written open and closed even with no slides.
                % u"<p:sldIdLst>" % slideIds % u"</p:sldIdLst>"
                % X::element(u"p:sldSz", X::attribute(u"cx", u"12192000") % X::attribute(u"cy", u"6858000"))
                % X::element(u"p:notesSz", X::attribute(u"cx", u"6858000") % X::attribute(u"cy", u"9144000")));
}

// Targets are relative to the ppt folder, where the presentation part lies. The slides keep deck
// order, which matches the ids written by pptxPresentation().
QString pptxPresentationRelationships(qsizetype slideCount)
{
    QList<X::Relationship> list{
        {QStringLiteral("rId1"), QStringLiteral("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml")},
        {QStringLiteral("rId2"), QStringLiteral("theme"), QStringLiteral("theme/theme1.xml")},
    };
    for (qsizetype i = 1; i <= slideCount; ++i)
        list.append(
            {pptxNumbered(u"rId", i + 2, {}), QStringLiteral("slide"), pptxNumbered(u"slides/slide", i, u".xml")});
    return X::relationships(list);
}

} // namespace

// With no slides the result is just the fixed and document-wide parts, with an empty slide list in
// the presentation.
QList<ZipArchiveWriter::Entry> entries(const Deck &deck, const QString &title, const DeckImages &images)
{
    const qsizetype slideCount = deck.slides.size();
    QList<ZipArchiveWriter::Entry> parts{
        {QStringLiteral("[Content_Types].xml"), pptxContentTypes(slideCount).toUtf8()},
        {QStringLiteral("_rels/.rels"), Fixed::rootRelationships()},
        {QStringLiteral("docProps/core.xml"), pptxCoreProperties(title).toUtf8()},
        {QStringLiteral("ppt/presentation.xml"), pptxPresentation(slideCount).toUtf8()},
        {QStringLiteral("ppt/_rels/presentation.xml.rels"), pptxPresentationRelationships(slideCount).toUtf8()},
        {QStringLiteral("ppt/slideMasters/slideMaster1.xml"), Fixed::master()},
        {QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), Fixed::masterRelationships()},
        {QStringLiteral("ppt/theme/theme1.xml"), Fixed::theme()},
    };
    for (int n = 1; n <= Fixed::layoutCount; ++n) {
        parts.append({pptxNumbered(u"ppt/slideLayouts/slideLayout", n, u".xml"), Fixed::layout(n)});
        parts.append(
            {pptxNumbered(u"ppt/slideLayouts/_rels/slideLayout", n, u".xml.rels"), Fixed::layoutRelationships()});
    }

    // Each asset's picture is stored once, numbered as first met.
    QHash<QString, qsizetype> mediaNumbers;
    // Kept apart from the other parts so that its size gives the next media number; it is added to
    // the package at the end.
    QList<ZipArchiveWriter::Entry> media;
    for (qsizetype i = 0; i < slideCount; ++i) {
        const Deck::Slide &slide = deck.slides.at(i);
        std::optional<PPTXPicture> picture;
        if (const auto *image = std::get_if<Deck::Image>(&slide)) {
            const auto entry = images.constFind(image->imageAssetId);
            if (entry != images.cend()) {
                // A new key starts at 0, which means not stored yet, as numbers begin at 1. Slides
                // showing assets A, B and A again get image1, image2 and image1, with two files in
                // the package. The reference stays valid because nothing is added to the hash
                // while it is in use.
                qsizetype &number = mediaNumbers[image->imageAssetId];
                if (number == 0) {
                    number = media.size() + 1;
                    media.append({pptxNumbered(u"ppt/media/image", number, u".png"), entry->png});
                }
                picture = PPTXPicture{.media = number, .width = entry->width, .height = entry->height};
            }
        }
        // The same picture value goes to both calls, so the shape and its relationship are either
        // both written or both left out. The index counts from 0 and file names from 1.
        parts.append({pptxNumbered(u"ppt/slides/slide", i + 1, u".xml"), pptxSlide(slide, picture).toUtf8()});
        parts.append({pptxNumbered(u"ppt/slides/_rels/slide", i + 1, u".xml.rels"),
            pptxSlideRelationships(slide, picture).toUtf8()});
    }
    parts.append(media);
    return parts;
}

} // namespace quorell::DeckPPTXWriter
