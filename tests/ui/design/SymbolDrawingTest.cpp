/*
 * Checks how SVG text becomes a list of shapes and how that list is painted. The reading tests
 * look at each shape's path, fill and stroke after styles have come down from the root and its
 * groups, and at input that must give no shape. The painting test draws into an image and probes
 * single pixels for the scale and the centring.
 */
#include "ui/design/SymbolDrawing.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The attributes go on the root element, from where the shapes in the body inherit them. Without
// them SVG's defaults apply: filled, with no stroke.
QByteArray inSvg(const char *body, const char *svgAttributes = "")
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" ") + svgAttributes + ">" + body
        + "</svg>";
}

TEST(SymbolDrawing, ShapesInheritTheirGroupsStyle)
{
    const SymbolDrawing drawing = SymbolDrawing::fromSvg(
        inSvg("<g stroke-width=\"3\" stroke-linejoin=\"bevel\"><polyline points=\"2 2 10 10 2 18\"/></g>"
              "<circle cx=\"12\" cy=\"12\" r=\"2\" fill=\"#ff0000\" stroke=\"none\" fill-rule=\"evenodd\"/>"
              "<rect width=\"4\" height=\"4\" stroke-linecap=\"square\"/>",
            "fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\""));
    // Stops on a wrong count, since the lines below take shapes by index.
    ASSERT_EQ(drawing.shapes().size(), 3);

    const SymbolShape &line = drawing.shapes().at(0);
    EXPECT_FALSE(line.filled);
    EXPECT_TRUE(line.stroked);
    // The group's 3 wins over the root's 2, while the round cap, which the group does not set,
    // still comes from the root.
    EXPECT_EQ(line.strokeWidth, 3);
    EXPECT_EQ(line.cap, Qt::RoundCap);
    EXPECT_EQ(line.join, Qt::BevelJoin);
    // One move and two lines. A polyline stays open, so its path ends at its last point; closed,
    // it would end back at (2, 2).
    EXPECT_EQ(line.path.elementCount(), 3);
    EXPECT_EQ(line.path.pointAtPercent(1), QPointF(2, 18));

    const SymbolShape &dot = drawing.shapes().at(1);
    EXPECT_TRUE(dot.filled);
    EXPECT_FALSE(dot.stroked);
    EXPECT_EQ(dot.path.fillRule(), Qt::OddEvenFill);

    // The group's width ends with the group.
    const SymbolShape &square = drawing.shapes().at(2);
    EXPECT_EQ(square.strokeWidth, 2);
    EXPECT_EQ(square.cap, Qt::SquareCap);
    EXPECT_EQ(square.path.fillRule(), Qt::WindingFill);
}

TEST(SymbolDrawing, SkipsWhatItCannotDraw)
{
    // Each body stands alone in the root without style attributes, so it would be filled by
    // default. What rules it out is therefore the element's kind, its missing or unusable
    // geometry, or, in the last two, having neither a fill nor a visible stroke.
    const char *skipped[] = {
        "<ellipse cx=\"12\" cy=\"12\" rx=\"4\" ry=\"2\"/>",
        "<path d=\"M0 0L\"/>",
        "<path/>",
        "<circle cx=\"12\" cy=\"12\" r=\"0\"/>",
        "<rect width=\"0\" height=\"4\"/>",
        "<rect width=\"abc\" height=\"4\"/>",
        "<path d=\"M0 0L4 4\" fill=\"none\"/>",
        "<path d=\"M0 0L4 4\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"0\"/>",
    };
    for (const char *body : skipped)
        EXPECT_TRUE(SymbolDrawing::fromSvg(inSvg(body)).isEmpty()) << body;
    // A file cut short draws nothing, not the part before the cut.
    EXPECT_TRUE(SymbolDrawing::fromSvg("<svg><path d=\"M0 0H4V4z\"/><path d=\"M").isEmpty());
    EXPECT_TRUE(SymbolDrawing::fromSvg("not xml").isEmpty());
}

TEST(SymbolDrawing, RectCornersRoundWithEitherRadius)
{
    // Probes a point close to the corner. With a radius of 3 the arc's centre is (3, 3), about 3.7
    // from the point, so it lies outside; a sharp corner contains it. A radius of 40 is cut to 5,
    // and the centre (5, 5) is about 6.5 away.
    const auto cornerFilled = [](const char *rect) {
        const SymbolDrawing drawing = SymbolDrawing::fromSvg(inSvg(rect));
        return !drawing.isEmpty() && drawing.shapes().front().path.contains(QPointF(0.4, 0.4));
    };
    EXPECT_TRUE(cornerFilled("<rect width=\"10\" height=\"10\"/>"));
    EXPECT_FALSE(cornerFilled("<rect width=\"10\" height=\"10\" rx=\"3\"/>"));
    EXPECT_FALSE(cornerFilled("<rect width=\"10\" height=\"10\" ry=\"3\"/>"));
    // A radius past half the side is half the side: a circle.
    EXPECT_FALSE(cornerFilled("<rect width=\"10\" height=\"10\" rx=\"40\"/>"));
}

// The view box fits the target, centred: a 12-unit box's top-left quarter
// fills the top-left quarter of a square target, and a wide target centres it.
TEST(SymbolDrawing, PaintsTheViewBoxIntoTheTarget)
{
    // Twelve units fit the 48 pixels of height at a scale of 4, so the box is 48 wide and starts
    // at (96 - 48) / 2 = 24. The rectangle covers 24 to 48 across and 0 to 24 down.
    const SymbolDrawing drawing =
        SymbolDrawing::fromSvg("<svg viewBox=\"0 0 12 12\"><rect width=\"6\" height=\"6\"/></svg>");
    QImage image(96, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.paint(painter, QRectF(0, 0, 96, 48), Qt::black);
    painter.end();
    // The first point is inside the rectangle. The others lie left of the centred box, below the
    // rectangle and right of it, and must stay clear.
    EXPECT_EQ(qAlpha(image.pixel(30, 10)), 255);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(30, 30)), 0);
    EXPECT_EQ(qAlpha(image.pixel(60, 10)), 0);
}

} // namespace
} // namespace quorell
