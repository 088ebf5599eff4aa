#include "base/svg/PathData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorell::svg {
namespace {

using Kind = PathSegment::Kind;

PathSegment move(double x, double y)
{
    return {.kind = Kind::moveTo, .to = {x, y}};
}
PathSegment line(double x, double y)
{
    return {.kind = Kind::lineTo, .to = {x, y}};
}
PathSegment quad(QPointF c, QPointF to)
{
    return {.kind = Kind::quadTo, .control1 = c, .to = to};
}
PathSegment cubic(QPointF c1, QPointF c2, QPointF to)
{
    return {.kind = Kind::cubicTo, .control1 = c1, .control2 = c2, .to = to};
}
PathSegment closePath()
{
    return {.kind = Kind::close};
}

struct PathDataCase
{
    const char *data;
    QList<PathSegment> expected;
};

TEST(PathData, ReadsEveryCommandAbsoluteAndRelative)
{
    const PathDataCase cases[] = {
        {"", {}},
        {"  \n ", {}},
        {"M3 12H21", {move(3, 12), line(21, 12)}},
        {"m3 12h18v2H2V0", {move(3, 12), line(21, 12), line(21, 14), line(2, 14), line(2, 0)}},
        // Pairs after a move are lines, relative after a relative move.
        {"M1 1 2 2 3 3", {move(1, 1), line(2, 2), line(3, 3)}},
        {"m1 1 2 2 3 3", {move(1, 1), line(3, 3), line(6, 6)}},
        // Number forms: signs as separators, ".5.5", exponents, commas.
        {"M-1-2l.5.5L1e1,2E-1", {move(-1, -2), line(-0.5, -1.5), line(10, 0.2)}},
        {"M 1 , 2 L +3 , 4", {move(1, 2), line(3, 4)}},
        // Closing returns to the start of the subpath; relative moves count from there.
        {"M2 2h4z l1 1Z m1 0", {move(2, 2), line(6, 2), closePath(), line(3, 3), closePath(), move(3, 2)}},
        {"M0 0C1 2 3 4 5 6c1 0 1 1 0 1", {move(0, 0), cubic({1, 2}, {3, 4}, {5, 6}), cubic({6, 6}, {6, 7}, {5, 7})}},
        // A smooth curve mirrors the last control point of the curve before it ...
        {"M0 0C0 2 4 2 4 0S8 -2 8 0", {move(0, 0), cubic({0, 2}, {4, 2}, {4, 0}), cubic({4, -2}, {8, -2}, {8, 0})}},
        // ... and starts at the current point after anything else.
        {"M0 0L4 0s4 2 4 0", {move(0, 0), line(4, 0), cubic({4, 0}, {8, 2}, {8, 0})}},
        {"M0 0Q2 4 4 0T8 0t4 0", {move(0, 0), quad({2, 4}, {4, 0}), quad({6, -4}, {8, 0}), quad({10, 4}, {12, 0})}},
        {"M0 0L4 0T8 0", {move(0, 0), line(4, 0), quad({4, 0}, {8, 0})}},
        // A zero radius draws a line; an arc to its own start draws nothing.
        {"M0 0A0 5 0 0 1 4 4", {move(0, 0), line(4, 4)}},
        {"M1 1a3 3 0 1 1 0 0", {move(1, 1)}},
    };
    for (const PathDataCase &c : cases)
        EXPECT_EQ(parsePathData(QString::fromUtf8(c.data)), c.expected) << c.data;
}

TEST(PathData, RefusesMalformedDataWhole)
{
    const char *malformed[] = {
        "L1 1",               // no move first
        "1 1",                // numbers without a command
        "M1",                 // an argument short
        "M1 1L",              // a command without arguments
        "M1 1 L2 2 3",        // a repeat short
        "M1 1 X2 2",          // no such command
        "M1 1Z 2 2",          // nothing repeats a close
        "M1,,2",              // two commas
        "M1 2,L3 4",          // a comma before a command
        "M1 1L2e 3",          // an exponent without digits
        "M1 1L. 3",           // a point without digits
        "M1 1A2 2 0 2 0 4 4", // a flag that is not 0 or 1
        "M1e400 0",           // beyond the finite range
        "M1e308 0l1e308 0",   // a relative step that overflows
    };
    for (const char *data : malformed)
        EXPECT_TRUE(parsePathData(QString::fromUtf8(data)).isEmpty()) << data;
}

// Points of the arc's curves lie on its circle: the radius within a small
// tolerance, at the start, the end and the middle of each piece.
TEST(PathData, ArcsBecomeQuarterTurnCurvesOnTheirEllipse)
{
    struct ArcCase
    {
        const char *data;
        QPointF centre;
        double radius;
        qsizetype pieces;
    };
    const ArcCase cases[] = {
        // A half circle, clockwise and counter-clockwise, in two quarters.
        {"M2 12A10 10 0 0 1 22 12", {12, 12}, 10, 2},
        {"M2 12a10 10 0 0 0 20 0", {12, 12}, 10, 2},
        // A radius too small to reach grows to half the chord.
        {"M2 12A1 1 0 0 1 22 12", {12, 12}, 10, 2},
        // Three quarters of a circle take the large arc.
        {"M12 2A10 10 0 1 1 2 12", {12, 12}, 10, 3},
        // The flags decide which centre: small arc, sweeping clockwise.
        {"M12 2A10 10 0 0 1 22 12", {12, 12}, 10, 1},
    };
    for (const ArcCase &c : cases) {
        const QList<PathSegment> segments = parsePathData(QString::fromUtf8(c.data));
        ASSERT_EQ(segments.size(), c.pieces + 1) << c.data;
        QPointF start = segments.front().to;
        for (qsizetype index = 1; index < segments.size(); ++index) {
            const PathSegment &s = segments.at(index);
            ASSERT_EQ(s.kind, Kind::cubicTo) << c.data;
            const QPointF middle = (start + 3 * s.control1 + 3 * s.control2 + s.to) / 8;
            for (const QPointF point : {start, middle, s.to}) {
                const QPointF d = point - c.centre;
                EXPECT_NEAR(std::hypot(d.x(), d.y()), c.radius, 0.01) << c.data;
            }
            start = s.to;
        }
    }
    // The sweep flag picks the side the arc bulges to.
    EXPECT_GT(parsePathData(u"M2 12A10 10 0 0 1 22 12").at(1).to.y(), -1);
    EXPECT_LT(parsePathData(u"M2 12A10 10 0 0 1 22 12").at(1).to.y(), 12);
    EXPECT_GT(parsePathData(u"M2 12A10 10 0 0 0 22 12").at(1).to.y(), 12);
}

} // namespace
} // namespace quorell::svg
