/*
 * Builds the parts of a PPTX package that are the same for every deck: the slide master, the
 * theme, the five layouts and the relationships that join them. The pptx... helpers put the XML
 * together as strings from tables of placeholders and colours, and the public functions turn each
 * result into UTF-8 bytes once, in a function-local static, and return a reference that stays
 * valid while the program runs. The parts refer to each other by relationship id and by file
 * number, so the id lists in the master, its relationships and the layout tables have to agree.
 * DeckPPTXWriter relies on the same layout order and placeholder indexes.
 */
#include "services/decks/DeckPPTXFixedParts.h"

#include "services/decks/DeckPPTXXml.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringBuilder>

#include <array>

namespace quorell::DeckPPTXFixedParts {

namespace {

namespace X = DeckPPTXXml;

// This is 2 to the 31st, one more than a signed 32-bit integer holds, hence qint64. The layouts
// take the ids right after it, 2147483649 to 2147483653, so that master and layouts never share
// one. DeckPPTXWriter writes the same number into the presentation.
constexpr qint64 kPPTXSlideMasterId = 2147483648;
constexpr QStringView kPPTXTitlePrompt = u"Click to edit Master title style";
constexpr QStringView kPPTXTextPrompt = u"Click to edit Master text styles";

// A rectangle in EMU, 12700 to the point, measured from the slide's top-left corner with y down.
// An x of 838200 is 66 points.
struct PPTXBox
{
    qint64 x, y, cx, cy;
};

// A placeholder of the master or a layout, with its prompt.
struct PPTXPlaceholder
{
    // Must differ from the other ids in the same shape tree; the tables below count up from 2.
    int id;
    QStringView name;
    // Spliced in straight after "<p:ph", so the text has to begin with a space and be valid XML as
    // it stands.
    QStringView placeholderAttributes; // of p:ph, in order
    PPTXBox box;
    QStringView anchor;    // empty: a bare a:bodyPr
    QStringView alignment; // of the level-1 style; empty: none
    int size;              // hundredths of a point; 0: an empty list style
    QStringView prompt;
};

// Builds the whole p:sp element in the order the schema asks for: non-visual properties, shape
// properties, then the text body. Inside the body, a:bodyPr and a:lstStyle have to come before the
// paragraph.
QString pptxPlaceholderShape(const PPTXPlaceholder &shape)
{
    const QString bodyProperties =
        X::element(u"a:bodyPr", shape.anchor.isEmpty() ? QString() : X::attribute(u"anchor", shape.anchor));
    QString listStyle;
    // The alignment is written only along with a size; a placeholder with size 0 leaves both to
    // the master's text styles, and an alignment given there would be dropped. A size of 6000
    // means 60 points.
    if (shape.size > 0) {
        const QString alignment = shape.alignment.isEmpty() ? QString() : X::attribute(u"algn", shape.alignment);
        listStyle = X::element(u"a:lvl1pPr", X::attribute(u"marL", 0) % X::attribute(u"indent", 0) % alignment,
            X::element(u"a:buNone") % X::element(u"a:defRPr", X::attribute(u"sz", shape.size)));
    }
    // The noGrp lock keeps the placeholder from being grouped with other shapes, as PowerPoint
    // does for its own placeholders.
    const QString nonVisual = X::element(u"p:cNvPr", X::attribute(u"id", shape.id) % X::attribute(u"name", shape.name))
        % X::element(u"p:cNvSpPr", {}, X::element(u"a:spLocks", X::attribute(u"noGrp", u"1")))
        % X::element(u"p:nvPr", {}, u"<p:ph" % shape.placeholderAttributes % u"/>");
    const QString run = X::element(u"a:r", {},
        X::element(u"a:rPr", X::attribute(u"lang", u"en-US")) % X::element(u"a:t", {}, shape.prompt.toString()));
    return X::element(u"p:sp", {},
        X::element(u"p:nvSpPr", {}, nonVisual)
            % X::element(u"p:spPr", {}, X::position(shape.box.x, shape.box.y, shape.box.cx, shape.box.cy))
            % X::element(u"p:txBody", {},
                bodyProperties % X::element(u"a:lstStyle", {}, listStyle) % X::element(u"a:p", {}, run)));
}

// The group block must lead the tree, since the schema wants the group's own properties ahead of
// its shapes. The shapes follow in list order, which is also their stacking order.
QString pptxShapeTree(const QList<PPTXPlaceholder> &shapes)
{
    QString tree = X::groupBlock();
    for (const PPTXPlaceholder &shape : shapes)
        tree += pptxPlaceholderShape(shape);
    return X::element(u"p:spTree", {}, tree);
}

QByteArray pptxPart(const QString &root)
{
    return (X::declaration % root).toUtf8();
}

// Names a theme slot instead of a fixed colour, so a change in the theme's table reaches the text
// that uses it.
QString pptxSolidSchemeFill(QStringView colour)
{
    return X::element(u"a:solidFill", {}, X::element(u"a:schemeClr", X::attribute(u"val", colour)));
}

// The master holds the title and body boxes that layouts build on, the map from colour names to
// theme slots, the list of layouts and the default text styles. The children of p:sldMaster are
// written in schema order, which PowerPoint insists on.
QString pptxMaster()
{
    const QString shapes = pptxShapeTree({
        {2, u"Title Placeholder 1", u" type=\"title\"", {838200, 365125, 10515600, 1325563}, u"ctr", {}, 0,
            kPPTXTitlePrompt},
        {3, u"Text Placeholder 2", u" type=\"body\" idx=\"1\"", {838200, 1825625, 10515600, 4351338}, {}, {}, 0,
            kPPTXTextPrompt},
    });
    const QString background = X::element(u"p:bg", {},
        X::element(u"p:bgRef", X::attribute(u"idx", 1001), X::element(u"a:schemeClr", X::attribute(u"val", u"bg1"))));
    QString colourMap = X::attribute(u"bg1", u"lt1") % X::attribute(u"tx1", u"dk1") % X::attribute(u"bg2", u"lt2")
        % X::attribute(u"tx2", u"dk2");
    // The accents map to themselves, accent1 to accent1 and so on up to accent6; only the
    // background and text names above are mapped to differently named slots.
    for (int i = 1; i <= 6; ++i) {
        const QString accent = QStringLiteral("accent") + QString::number(i);
        colourMap += X::attribute(accent, accent);
    }
    colourMap += X::attribute(u"hlink", u"hlink") % X::attribute(u"folHlink", u"folHlink");
    QString layoutIds;
    // Layout n is listed as rId n, which masterRelationships() must point at the file of layout n.
    // Layout 1 gets id 2147483649 and rId1.
    for (int n = 1; n <= layoutCount; ++n) {
        layoutIds += X::element(u"p:sldLayoutId",
            X::attribute(u"id", kPPTXSlideMasterId + n)
                % X::attribute(u"r:id", QStringLiteral("rId") + QString::number(n)));
    }
    // Sizes are hundredths of a point, so titles are 44 point bold. The typeface "+mj-lt" stands
    // for the theme's major Latin font, and "+mn-lt" in the body style for the minor one.
    const QString titleStyle = X::element(u"p:titleStyle", {},
        X::element(u"a:lvl1pPr", X::attribute(u"algn", u"l"),
            X::element(u"a:defRPr", X::attribute(u"sz", 4400) % X::attribute(u"b", 1),
                pptxSolidSchemeFill(u"tx1") % X::element(u"a:latin", X::attribute(u"typeface", u"+mj-lt")))));
    // The negative indent cancels the left margin on the first line: the bullet sits at 0 and the
    // wrapped lines start at 228600 EMU, 18 points in. Only level 1 is styled.
    const QString bodyStyle = X::element(u"p:bodyStyle", {},
        X::element(u"a:lvl1pPr", X::attribute(u"marL", 228600) % X::attribute(u"indent", -228600),
            X::element(u"a:spcBef", {}, X::element(u"a:spcPts", X::attribute(u"val", 1000)))
                % X::element(u"a:buFont", X::attribute(u"typeface", u"Arial"))
                % X::element(u"a:buChar", X::attribute(u"char", u"\u2022"))
                % X::element(u"a:defRPr", X::attribute(u"sz", 2800),
                    pptxSolidSchemeFill(u"tx1") % X::element(u"a:latin", X::attribute(u"typeface", u"+mn-lt")))));
    const QString otherStyle = X::element(u"p:otherStyle", {},
        X::element(u"a:defPPr", {}, X::element(u"a:defRPr", X::attribute(u"lang", u"en-US"))));
    return X::element(u"p:sldMaster", X::presentationNamespaces.toString(),
        X::element(u"p:cSld", {}, background % shapes) % X::element(u"p:clrMap", colourMap)
            % X::element(u"p:sldLayoutIdLst", {}, layoutIds)
            % X::element(u"p:txStyles", {}, titleStyle % bodyStyle % otherStyle));
}

QString pptxTheme()
{
    static constexpr std::array<std::pair<QStringView, QStringView>, 12> colours{{
        {u"dk1", u"1F1D1A"},
        {u"lt1", u"FFFFFF"},
        {u"dk2", u"44403A"},
        {u"lt2", u"F4F1EA"},
        {u"accent1", u"8A5A3C"},
        {u"accent2", u"4F6D5B"},
        {u"accent3", u"5B6B8C"},
        {u"accent4", u"A0783C"},
        {u"accent5", u"7A4E6B"},
        {u"accent6", u"3F7A80"},
        {u"hlink", u"3F5E8C"},
        {u"folHlink", u"6B5B8C"},
    }};
    QString scheme;
    // The slot becomes the element's name, as in a:dk1, so the table must keep the twelve slots in
    // the order the schema fixes.
    for (const auto &[slot, value] : colours) {
        scheme += X::element(QString(u"a:" % slot), {}, X::element(u"a:srgbClr", X::attribute(u"val", value)));
    }
    const QString faces = X::element(u"a:latin", X::attribute(u"typeface", u"Arial"))
        % X::element(u"a:ea", X::attribute(u"typeface", u"")) % X::element(u"a:cs", X::attribute(u"typeface", u""));
    // The phClr colour is filled in by whichever shape refers to the style, so these fills and
    // lines have no colour of their own.
    const QString fill = pptxSolidSchemeFill(u"phClr");
    const QString line = X::element(u"a:ln", X::attribute(u"w", 6350), fill);
    const QString effect = X::element(u"a:effectStyle", {}, X::element(u"a:effectLst"));
    // The schema requires at least three entries in each of the four style lists, so one plain
    // entry is repeated three times.
    const QString format = X::element(u"a:fillStyleLst", {}, fill % fill % fill)
        % X::element(u"a:lnStyleLst", {}, line % line % line)
        % X::element(u"a:effectStyleLst", {}, effect % effect % effect)
        % X::element(u"a:bgFillStyleLst", {}, fill % fill % fill);
    const QString name = X::attribute(u"name", u"Quorell");
    return X::element(u"a:theme", X::drawingNamespace % name,
        X::element(u"a:themeElements", {},
            X::element(u"a:clrScheme", name, scheme)
                % X::element(u"a:fontScheme", name,
                    X::element(u"a:majorFont", {}, faces) % X::element(u"a:minorFont", {}, faces))
                % X::element(u"a:fmtScheme", name, format)));
}

// Takes n from 1 to layoutCount. For any other n, 0 included, the at() calls throw
// std::out_of_range, as n - 1 is then no index of the tables.
QString pptxLayout(int n)
{
    // One entry per layout, in the same order as the kinds table below and as the alternatives of
    // Deck::Slide. The type and idx of each placeholder are what the slides in DeckPPTXWriter name
    // to inherit its box. In the two-column entry the left box ends at 838200 + 5181600 = 6019800,
    // which leaves a gap of 152400 EMU, or 12 points, before the right one at 6172200.
    static const std::array<QList<PPTXPlaceholder>, layoutCount> shapes{{
        {
            {2, u"Title 1", u" type=\"ctrTitle\"", {1524000, 1122363, 9144000, 2387600}, u"b", u"ctr", 6000,
                kPPTXTitlePrompt},
            {3, u"Subtitle 2", u" type=\"subTitle\" idx=\"1\"", {1524000, 3602038, 9144000, 1655762}, {}, u"ctr", 2400,
                u"Click to edit Master subtitle style"},
        },
        {
            {2, u"Title 1", u" type=\"title\"", {831850, 1709738, 10515600, 2852737}, u"b", {}, 6000, kPPTXTitlePrompt},
            {3, u"Text Placeholder 2", u" type=\"body\" idx=\"1\"", {831850, 4589463, 10515600, 1500187}, {}, {}, 2400,
                kPPTXTextPrompt},
        },
        {
            {2, u"Title 1", u" type=\"title\"", {838200, 365125, 10515600, 1325563}, u"ctr", {}, 0, kPPTXTitlePrompt},
            {3, u"Content Placeholder 2", u" idx=\"1\"", {838200, 1825625, 10515600, 4351338}, {}, {}, 0,
                kPPTXTextPrompt},
        },
        {
            {2, u"Title 1", u" type=\"title\"", {838200, 365125, 10515600, 1325563}, u"ctr", {}, 0, kPPTXTitlePrompt},
            {3, u"Content Placeholder 2", u" sz=\"half\" idx=\"1\"", {838200, 1825625, 5181600, 4351338}, {}, {}, 0,
                kPPTXTextPrompt},
            {4, u"Content Placeholder 3", u" sz=\"half\" idx=\"2\"", {6172200, 1825625, 5181600, 4351338}, {}, {}, 0,
                kPPTXTextPrompt},
        },
        {
            {2, u"Title 1", u" type=\"title\"", {839788, 457200, 3932237, 1600200}, u"b", {}, 3200, kPPTXTitlePrompt},
            {3, u"Picture Placeholder 2", u" type=\"pic\" idx=\"1\"", {5183188, 987425, 6172200, 4873625}, {}, {}, 3200,
                u"Click icon to add picture"},
            {4, u"Text Placeholder 3", u" type=\"body\" sz=\"half\" idx=\"2\"", {839788, 2057400, 3932237, 3811588}, {},
                {}, 1600, kPPTXTextPrompt},
        },
    }};
    static constexpr std::array<std::pair<QStringView, QStringView>, layoutCount> kinds{{
        {u"title", u"Title Slide"},
        {u"secHead", u"Section Header"},
        {u"obj", u"Title and Content"},
        {u"twoObj", u"Two Content"},
        {u"picTx", u"Picture with Caption"},
    }};
    const auto &[type, name] = kinds.at(size_t(n - 1));
    return X::element(u"p:sldLayout",
        X::presentationNamespaces % X::attribute(u"type", type) % X::attribute(u"preserve", u"1"),
        X::element(u"p:cSld", X::attribute(u"name", name), pptxShapeTree(shapes.at(size_t(n - 1))))
            % X::element(u"p:clrMapOvr", {}, X::element(u"a:masterClrMapping")));
}

} // namespace

const QByteArray &rootRelationships()
{
    // The ids only have to be unique within this one relationships part, so rId1 here has nothing
    // to do with rId1 of the master or of a slide.
    static const QByteArray part = X::relationships(
        {
            {QStringLiteral("rId1"), QStringLiteral("officeDocument"), QStringLiteral("ppt/presentation.xml")},
            {QStringLiteral("rId2"),
                QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
                QStringLiteral("docProps/core.xml")},
        })
                                       .toUtf8();
    return part;
}

const QByteArray &master()
{
    static const QByteArray part = pptxPart(pptxMaster());
    return part;
}

const QByteArray &masterRelationships()
{
    static const QByteArray part = [] {
        QList<X::Relationship> list;
        for (int n = 1; n <= layoutCount; ++n) {
            list.append({QStringLiteral("rId") + QString::number(n), QStringLiteral("slideLayout"),
                QStringLiteral("../slideLayouts/slideLayout") + QString::number(n) + QStringLiteral(".xml")});
        }
        // The theme takes the first id after the layouts, rId6 with five of them. Numbering it
        // from layoutCount keeps it clear of the ids the master's layout list uses.
        list.append({QStringLiteral("rId") + QString::number(layoutCount + 1), QStringLiteral("theme"),
            QStringLiteral("../theme/theme1.xml")});
        return X::relationships(list).toUtf8();
    }();
    return part;
}

const QByteArray &theme()
{
    static const QByteArray part = pptxPart(pptxTheme());
    return part;
}

const QByteArray &layout(int n)
{
    // The first call builds all the layouts, whichever one was asked for; later calls only look
    // one up. Layout n is stored at n - 1, and an n outside 1 to layoutCount throws.
    static const std::array<QByteArray, layoutCount> parts = [] {
        std::array<QByteArray, layoutCount> made;
        for (int i = 1; i <= layoutCount; ++i)
            made.at(size_t(i - 1)) = pptxPart(pptxLayout(i));
        return made;
    }();
    return parts.at(size_t(n - 1));
}

// A layout refers to nothing but the master, so one part serves them all.
const QByteArray &layoutRelationships()
{
    static const QByteArray part = X::relationships(
        {
            {QStringLiteral("rId1"), QStringLiteral("slideMaster"), QStringLiteral("../slideMasters/slideMaster1.xml")},
        })
                                       .toUtf8();
    return part;
}

} // namespace quorell::DeckPPTXFixedParts
