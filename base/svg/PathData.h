#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QStringView>

namespace quorell::svg {

// One step of an outline in absolute coordinates. Arcs arrive as cubic
// curves, so a drawing surface needs only these five.
struct PathSegment
{
    enum class Kind { moveTo, lineTo, quadTo, cubicTo, close };

    Kind kind{Kind::moveTo};
    QPointF control1{}; // quadTo, cubicTo
    QPointF control2{}; // cubicTo
    QPointF to{};       // every kind but close

    bool operator==(const PathSegment &) const = default;
};

// The segments of SVG path data ("M3 12h18", "m2 2a4 4 0 1 1 8 0z"): every
// command, absolute and relative, with implicit repeats and the number forms
// ".5.5", "1e2" and flags written without separators. Data that does not
// parse, or whose coordinates leave the finite range, gives no segments at
// all: a broken outline is never drawn in part.
QList<PathSegment> parsePathData(QStringView data);

} // namespace quorell::svg
