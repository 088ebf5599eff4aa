/*
 * Checks the parts DeckPPTXWriter makes for a PowerPoint package, largely as exact XML, so
 * attribute order and white space count. The writer returns a list of entries, each with a path
 * and bytes; pptxTestPart picks one and pptxTestShapes cuts a slide down to its shapes. Short
 * expectations are put together from small builders, longer ones are read from stored files. The
 * last test packs the entries with ZipArchiveWriter and reads the archive back with unzip.
 */
#include "services/decks/DeckPPTXWriter.h"

#include "tests/services/decks/DeckExportTools.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The line break after the declaration belongs to the expected text.
const QString kPPTXTestDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

// Keeps the order of the entries, so comparing the result checks the order as well as the names.
QStringList pptxTestPaths(const QList<ZipArchiveWriter::Entry> &parts)
{
    QStringList paths;
    for (const auto &part : parts)
        paths.append(part.path);
    return paths;
}

// A missing part is reported as a failure before the empty string is returned; otherwise a check
// that some text is absent would pass on it.
QString pptxTestPart(const QList<ZipArchiveWriter::Entry> &parts, const QString &path)
{
    for (const auto &part : parts) {
        if (part.path == path)
            return QString::fromUtf8(part.bytes);
    }
    ADD_FAILURE() << "no part " << path.toStdString();
    return {};
}

// The shape tree of a slide without the group block in front.
QString pptxTestShapes(const QString &slide)
{
    const QString start = QStringLiteral("</p:grpSpPr>");
    // The first closing tag is that of the tree's own group properties; the shapes start right
    // after it.
    const qsizetype from = slide.indexOf(start) + start.size();
    return slide.mid(from, slide.indexOf(u"</p:spTree>") - from);
}

QString pptxTestTextShape(int id, const QString &name, const QString &placeholder, const QString &paragraphs)
{
    // The placeholder and paragraphs are inserted as finished XML. The last three values go in
    // with one arg call, so a percent sign and digit inside one of them is not taken for a marker.
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/>"
                          "</p:cNvSpPr><p:nvPr>%3</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>%4"
                          "</p:txBody></p:sp>")
        .arg(id)
        .arg(name, placeholder, paragraphs);
}

// The text is not escaped here: callers pass it as it should appear in the part, such as "Q3 &amp;
// Q4".
QString pptxTestParagraph(const QString &text)
{
    return QStringLiteral("<a:p><a:r><a:rPr lang=\"en-US\" dirty=\"0\"/><a:t>%1</a:t></a:r></a:p>").arg(text);
}

QString pptxTestExpected(const QString &name)
{
    QFile file(QStringLiteral(QUORELL_TESTS_DIR "/services/decks/expected/pptx/") + name);
    // A file that can't be opened is named here, and the comparison then runs against empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Both order and length matter: the list is compared with the entries as a whole, and its size
// marks where the slide parts begin. The paths also give the names of the stored files.
const QStringList kPPTXTestFixedPaths{
    QStringLiteral("[Content_Types].xml"),
    QStringLiteral("_rels/.rels"),
    QStringLiteral("docProps/core.xml"),
    QStringLiteral("ppt/presentation.xml"),
    QStringLiteral("ppt/_rels/presentation.xml.rels"),
    QStringLiteral("ppt/slideMasters/slideMaster1.xml"),
    QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
    QStringLiteral("ppt/theme/theme1.xml"),
    QStringLiteral("ppt/slideLayouts/slideLayout1.xml"),
    QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
    QStringLiteral("ppt/slideLayouts/slideLayout2.xml"),
    QStringLiteral("ppt/slideLayouts/_rels/slideLayout2.xml.rels"),
    QStringLiteral("ppt/slideLayouts/slideLayout3.xml"),
    QStringLiteral("ppt/slideLayouts/_rels/slideLayout3.xml.rels"),
    QStringLiteral("ppt/slideLayouts/slideLayout4.xml"),
    QStringLiteral("ppt/slideLayouts/_rels/slideLayout4.xml.rels"),
    QStringLiteral("ppt/slideLayouts/slideLayout5.xml"),
    QStringLiteral("ppt/slideLayouts/_rels/slideLayout5.xml.rels"),
};

// The bytes are no pictures that could be decoded, so the placing can rest only on the stated
// sizes, 2:1 and 1:2.
const DeckImages kPPTXTestImages{
    {QStringLiteral("wide"), DeckImage{QByteArrayLiteral("\x89PNG wide"), 2000, 1000}},
    {QStringLiteral("tall"), DeckImage{QByteArrayLiteral("\x89PNG tall"), 1000, 2000}},
};

} // namespace

TEST(DeckPPTXWriter, ADeckWithoutSlidesStillHasTheFixedParts)
{
    const auto parts = DeckPPTXWriter::entries(Deck{}, QStringLiteral("Empty"), {});
    EXPECT_EQ(pptxTestPaths(parts), kPPTXTestFixedPaths);
    // The slide list stays as an empty element. The slide size is in units of 12700 to the point:
    // 12192000 is 960 points and 6858000 is 540, the page size of the PDF.
    EXPECT_EQ(pptxTestPart(parts, QStringLiteral("ppt/presentation.xml")),
        kPPTXTestDeclaration
            + QStringLiteral(
                "<p:presentation xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:sldMasterIdLst>"
                "<p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst></p:sldIdLst>"
                "<p:sldSz cx=\"12192000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>"));
    const QString relationships = pptxTestPart(parts, QStringLiteral("ppt/_rels/presentation.xml.rels"));
    EXPECT_TRUE(relationships.contains(u"Id=\"rId2\""));
    // The relationships end at rId2 when there is no slide to refer to.
    EXPECT_FALSE(relationships.contains(u"rId3"));
    EXPECT_FALSE(pptxTestPart(parts, QStringLiteral("[Content_Types].xml")).contains(u"/ppt/slides/"));
}

TEST(DeckPPTXWriter, TheFixedPartsAndTheDeckPartsAreWrittenExactly)
{
    const QList<Deck::Slide> slides{
        Deck::Title{QStringLiteral("Hello"), QStringLiteral("World")},
        Deck::TitleAndContent{QStringLiteral("Points"), {QStringLiteral("one")}},
    };
    // The title holds the five characters XML can need escaped, and the stored core.xml shows how
    // each is written.
    const auto parts = DeckPPTXWriter::entries(Deck{slides}, QStringLiteral("Bob's \"Q3\" <deck> & co"), {});
    for (const QString &path : kPPTXTestFixedPaths) {
        // The stored files lie in one folder, so "ppt/theme/theme1.xml" is looked up as
        // "ppt_theme_theme1.xml".
        QString name = path;
        name.replace(u'/', u'_');
        EXPECT_EQ(pptxTestPart(parts, path), pptxTestExpected(name)) << path.toStdString();
    }
    EXPECT_EQ(pptxTestPart(parts, QStringLiteral("ppt/slides/slide1.xml")),
        pptxTestExpected(QStringLiteral("slide1.xml")));
    // The layout follows the kind of slide, not its position: slide 2 has a title and content and
    // points to slideLayout3.
    EXPECT_EQ(pptxTestPart(parts, QStringLiteral("ppt/slides/_rels/slide2.xml.rels")),
        kPPTXTestDeclaration
            + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
                             "Target=\"../slideLayouts/slideLayout3.xml\"/></Relationships>"));
    // The document title is only in the document properties.
    for (const auto &part : parts) {
        if (part.path != u"docProps/core.xml") {
            // The word searched for has no character that would be escaped, so it would be found
            // in either form.
            EXPECT_FALSE(part.bytes.contains("Bob")) << part.path.toStdString();
        }
    }
}

TEST(DeckPPTXWriter, APictureUsedTwiceIsStoredOnce)
{
    // Four slides but only two pictures to store: "wide" is used twice and "gone" is not in the
    // map.
    const QList<Deck::Slide> slides{
        Deck::Image{QStringLiteral("wide"), std::nullopt, std::nullopt},
        Deck::Image{QStringLiteral("tall"), std::nullopt, std::nullopt},
        Deck::Image{QStringLiteral("wide"), std::nullopt, std::nullopt},
        Deck::Image{QStringLiteral("gone"), QStringLiteral("Missing"), std::nullopt},
    };
    const auto parts = DeckPPTXWriter::entries(Deck{slides}, QStringLiteral("T"), kPPTXTestImages);
    // Skipping the fixed parts leaves two entries for each slide and then the media. "wide" from
    // slides 1 and 3 becomes image1, "tall" becomes image2, and "gone" adds nothing.
    EXPECT_EQ(pptxTestPaths(parts).mid(kPPTXTestFixedPaths.size()),
        QStringList({QStringLiteral("ppt/slides/slide1.xml"), QStringLiteral("ppt/slides/_rels/slide1.xml.rels"),
            QStringLiteral("ppt/slides/slide2.xml"), QStringLiteral("ppt/slides/_rels/slide2.xml.rels"),
            QStringLiteral("ppt/slides/slide3.xml"), QStringLiteral("ppt/slides/_rels/slide3.xml.rels"),
            QStringLiteral("ppt/slides/slide4.xml"), QStringLiteral("ppt/slides/_rels/slide4.xml.rels"),
            QStringLiteral("ppt/media/image1.png"), QStringLiteral("ppt/media/image2.png")}));
    EXPECT_EQ(parts.at(parts.size() - 2).bytes, QByteArrayLiteral("\x89PNG wide"));
    EXPECT_EQ(parts.last().bytes, QByteArrayLiteral("\x89PNG tall"));
    // Slides 1 and 3 share the one stored file. endsWith also checks that the picture is the last
    // relationship, after the layout's rId1.
    for (const char *slide : {"1", "3"}) {
        const QString relationships =
            pptxTestPart(parts, QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(QLatin1String(slide)));
        EXPECT_TRUE(relationships.endsWith(
            u"<Relationship Id=\"rId2\" "
            u"Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            u"Target=\"../media/image1.png\"/></Relationships>"))
            << slide;
    }
    EXPECT_TRUE(
        pptxTestPart(parts, QStringLiteral("ppt/slides/_rels/slide2.xml.rels")).contains(u"../media/image2.png"));
    // A picture missing from the map: no picture and no image relationship.
    EXPECT_FALSE(pptxTestPart(parts, QStringLiteral("ppt/slides/slide4.xml")).contains(u"<p:pic>"));
    EXPECT_FALSE(pptxTestPart(parts, QStringLiteral("ppt/slides/_rels/slide4.xml.rels")).contains(u"rId2"));
    // The slide keeps the layout of an image slide even when its picture is missing.
    EXPECT_TRUE(pptxTestPart(parts, QStringLiteral("ppt/slides/_rels/slide4.xml.rels")).contains(u"slideLayout5.xml"));
}

TEST(DeckPPTXWriter, ShapesAreNumberedAsWrittenAndPicturesFitTheirPlaceholder)
{
    // Each call writes a deck of one slide, so the part is slide1.xml and shape ids start again.
    const auto slideShapes = [](const Deck::Slide &slide) {
        const auto parts = DeckPPTXWriter::entries(Deck{{slide}}, QStringLiteral("T"), kPPTXTestImages);
        return pptxTestShapes(pptxTestPart(parts, QStringLiteral("ppt/slides/slide1.xml")));
    };
    const QString picturePlaceholder = QStringLiteral("<p:ph type=\"pic\" idx=\"1\"/>");
    // Each arg call fills the lowest marker left, so values follow in the order id, name number,
    // alt text with placeholder, x, y, width, height. Ids start at 2 and the number in a name is
    // one less: id 3 is "Picture 2". rId2 is the picture because rId1 is the layout.
    const QString picture = QStringLiteral(
        "<p:pic><p:nvPicPr><p:cNvPr id=\"%1\" name=\"Picture %2\" descr=\"%3\"/><p:cNvPicPr><a:picLocks noGrp=\"1\" "
        "noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr>%4</p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId2\"/>"
        "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"%5\" y=\"%6\"/><a:ext cx=\"%7\" "
        "cy=\"%8\"/></a:xfrm></p:spPr></p:pic>");
    const QString title = QStringLiteral("<p:ph type=\"title\"/>");
    // The idx ties the shape to its place in the layout and stays 2 whichever shapes come before
    // it; only id and name move up when the title is absent.
    const QString caption = QStringLiteral("<p:ph type=\"body\" sz=\"half\" idx=\"2\"/>");

    // 2000 × 1000 fills the width; the height left over is shared above and
    // below, truncated: 987425 + (4873625 − 3086100) / 2.
    EXPECT_EQ(slideShapes(Deck::Image{QStringLiteral("wide"), QStringLiteral("Chart"), QStringLiteral("Q3 & Q4")}),
        pptxTestTextShape(2, QStringLiteral("Title 1"), title, pptxTestParagraph(QStringLiteral("Chart")))
            + picture.arg(3)
                  .arg(2)
                  .arg(QStringLiteral("Q3 &amp; Q4"), picturePlaceholder)
                  .arg(5183188)
                  .arg(1881187)
                  .arg(6172200)
                  .arg(3086100)
            + pptxTestTextShape(4, QStringLiteral("Text Placeholder 3"), caption,
                pptxTestParagraph(QStringLiteral("Q3 &amp; Q4"))));
    // 1000 × 2000 fills the height: cx 2436812.5 and x 5183188 + 1867693.75, truncated.
    EXPECT_EQ(slideShapes(Deck::Image{QStringLiteral("tall"), std::nullopt, QStringLiteral("Cap")}),
        picture.arg(2)
                .arg(1)
                .arg(QStringLiteral("Cap"), picturePlaceholder)
                .arg(7050881)
                .arg(987425)
                .arg(2436812)
                .arg(4873625)
            + pptxTestTextShape(3, QStringLiteral("Text Placeholder 2"), caption,
                pptxTestParagraph(QStringLiteral("Cap"))));
    // Without a caption the title serves as alt text. The picture keeps the place it has with a
    // caption, since its placeholder is the same.
    EXPECT_EQ(slideShapes(Deck::Image{QStringLiteral("wide"), QStringLiteral("Only title"), std::nullopt}),
        pptxTestTextShape(2, QStringLiteral("Title 1"), title, pptxTestParagraph(QStringLiteral("Only title")))
            + picture.arg(3)
                  .arg(2)
                  .arg(QStringLiteral("Only title"), picturePlaceholder)
                  .arg(5183188)
                  .arg(1881187)
                  .arg(6172200)
                  .arg(3086100));

    // No bullets: only the title, which is written even when empty.
    EXPECT_EQ(slideShapes(Deck::TitleAndContent{QString(), {}}),
        pptxTestTextShape(2, QStringLiteral("Title 1"), title,
            QStringLiteral("<a:p><a:r><a:rPr lang=\"en-US\" dirty=\"0\"/><a:t/></a:r></a:p>")));
    // An empty column writes no shape. The right one keeps idx 2, its place in the layout, but
    // takes id 3, the next free number.
    EXPECT_EQ(slideShapes(Deck::TwoColumns{QStringLiteral("T"), {}, {QStringLiteral("r")}}),
        pptxTestTextShape(2, QStringLiteral("Title 1"), title, pptxTestParagraph(QStringLiteral("T")))
            + pptxTestTextShape(3, QStringLiteral("Content Placeholder 2"),
                QStringLiteral("<p:ph sz=\"half\" idx=\"2\"/>"), pptxTestParagraph(QStringLiteral("r"))));
    EXPECT_EQ(slideShapes(Deck::Section{QStringLiteral("S"), QStringLiteral("sub")}),
        pptxTestTextShape(2, QStringLiteral("Title 1"), title, pptxTestParagraph(QStringLiteral("S")))
            + pptxTestTextShape(3, QStringLiteral("Text Placeholder 2"),
                QStringLiteral("<p:ph type=\"body\" idx=\"1\"/>"), pptxTestParagraph(QStringLiteral("sub"))));
}

TEST(DeckPPTXWriter, LineBreaksSplitRunsAndOtherControlsAreDropped)
{
    // Returns the paragraphs of the single bullet by cutting them out of the content shape.
    const auto paragraphs = [](const QString &bullet) {
        const auto parts = DeckPPTXWriter::entries(Deck{{Deck::TitleAndContent{QStringLiteral("T"), {bullet}}}},
            QStringLiteral("T"), {});
        const QString slide = pptxTestPart(parts, QStringLiteral("ppt/slides/slide1.xml"));
        // The title shape comes first and has a list style of its own, so the search has to start
        // from the content placeholder.
        const qsizetype body = slide.indexOf(u"<p:ph idx=\"1\"/>");
        // 13 is the length of "<a:lstStyle/>"; the paragraphs begin right after it.
        const qsizetype from = slide.indexOf(u"<a:lstStyle/>", body) + 13;
        return slide.mid(from, slide.indexOf(u"</p:txBody>", from) - from);
    };
    const QString run = QStringLiteral("<a:r><a:rPr lang=\"en-US\" dirty=\"0\"/><a:t>%1</a:t></a:r>");
    // Empty text is written as a self-closed element, which the pattern above can't produce.
    const QString emptyRun = QStringLiteral("<a:r><a:rPr lang=\"en-US\" dirty=\"0\"/><a:t/></a:r>");
    const QString lineBreak = QStringLiteral("<a:br><a:rPr lang=\"en-US\"/></a:br>");
    EXPECT_EQ(paragraphs(QStringLiteral("first\nsecond")),
        QStringLiteral("<a:p>") + run.arg(QStringLiteral("first")) + lineBreak + run.arg(QStringLiteral("second"))
            + QStringLiteral("</a:p>"));
    // Vertical tab and form feed count as line breaks too; dropping them like other controls would
    // run the words together.
    EXPECT_EQ(paragraphs(QStringLiteral("a\vb\fc")),
        QStringLiteral("<a:p>") + run.arg(QStringLiteral("a")) + lineBreak + run.arg(QStringLiteral("b")) + lineBreak
            + run.arg(QStringLiteral("c")) + QStringLiteral("</a:p>"));
    // Carriage return and line feed each make a break, so an empty run stands between them.
    EXPECT_EQ(paragraphs(QStringLiteral("a\r\nb")),
        QStringLiteral("<a:p>") + run.arg(QStringLiteral("a")) + lineBreak + emptyRun + lineBreak
            + run.arg(QStringLiteral("b")) + QStringLiteral("</a:p>"));
    // The tab stays, while U+0001, U+001F, U+FFFE and U+FFFF go, because XML 1.0 doesn't allow
    // them and a single one would make the part unreadable. The apostrophe is left as it is,
    // unlike in the HTML page, and the character outside the basic plane passes whole.
    EXPECT_EQ(paragraphs(QStringLiteral("it's\t\"x\"\x01\x1F<\U0001F680>\uFFFE\uFFFF")),
        QStringLiteral("<a:p>") + run.arg(QStringLiteral("it's\t&quot;x&quot;&lt;\U0001F680&gt;"))
            + QStringLiteral("</a:p>"));
    // One break makes two runs even if both are empty.
    EXPECT_EQ(paragraphs(QStringLiteral("\u2028")),
        QStringLiteral("<a:p>") + emptyRun + lineBreak + emptyRun + QStringLiteral("</a:p>"));
}

TEST(DeckPPTXWriter, APackageReadsBackWithUnzipAndEveryPartIsWellFormed)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("unzip", "unzip");
    // One slide of each kind, with a markup character and a line break, so that each form of slide
    // goes through the parser.
    const QList<Deck::Slide> slides{
        Deck::Title{QStringLiteral("Deck"), QStringLiteral("Sub")},
        Deck::Section{QStringLiteral("Part"), std::nullopt},
        Deck::TitleAndContent{QStringLiteral("List"), {QStringLiteral("a & b"), QStringLiteral("line\nbreak")}},
        Deck::TwoColumns{QStringLiteral("Cols"), {QStringLiteral("l")}, {QStringLiteral("r")}},
        Deck::Image{QStringLiteral("wide"), QStringLiteral("Pic"), QStringLiteral("Cap")},
    };
    const auto parts = DeckPPTXWriter::entries(Deck{slides}, QStringLiteral("Q3 <plan>"), kPPTXTestImages);
    for (const auto &part : parts) {
        // The media parts are not XML and would fail the parser.
        if (!part.path.endsWith(u".xml") && !part.path.endsWith(u".rels"))
            continue;
        QXmlStreamReader reader(part.bytes);
        // atEnd is also true after an error, so a malformed part ends the loop, and hasError then
        // tells the two apart. This proves well-formed XML, not that the elements suit the format.
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << part.path.toStdString() << ": " << reader.errorString().toStdString();
    }
    const std::optional<QByteArray> zip = ZipArchiveWriter::archive(parts);
    ASSERT_TRUE(zip);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("deck.pptx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*zip);
    // Closed here because unzip reads the file while this function is still running; bytes left in
    // the buffer would be missing from the archive.
    file.close();

    // With -t unzip unpacks each member and checks it against its stored checksum, without writing
    // files.
    const std::optional<test::DeckToolRun> checked =
        test::runDeckTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->exitCode, 0) << checked->output.toStdString();
    const std::optional<test::DeckToolRun> listed =
        test::runDeckTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    ASSERT_TRUE(listed);
    // -Z1 prints one name a line in archive order, so the archive has to keep the order of the
    // entries. Skipping empty parts drops the piece after the last line break.
    EXPECT_EQ(QString::fromUtf8(listed->output).split(u'\n', Qt::SkipEmptyParts), pptxTestPaths(parts));
    const std::optional<test::DeckToolRun> core =
        test::runDeckTool(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("docProps/core.xml")});
    ASSERT_TRUE(core);
    // -p prints only the content of the member. The title is the last element in it, so endsWith
    // covers the escaped text and the closing tag.
    EXPECT_TRUE(core->output.endsWith("<dc:title>Q3 &lt;plan&gt;</dc:title></cp:coreProperties>"));
}
