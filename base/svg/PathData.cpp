/*
 * Turns SVG path text into absolute segments in a single pass. parsePathData picks the command,
 * explicit or repeated, and PathBuilder reads one set of its arguments through PathDataScanner,
 * whose position both share. The builder keeps the current point, the subpath start and the last
 * curve control, which later relative and smooth commands depend on, so commands must be applied
 * in text order. The first failure abandons the whole parse, so no step restores the scanner or
 * the builder.
 */
#include "base/svg/PathData.h"

#include <QtCore/QtMath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace quorell::svg {

namespace {

using Kind = PathSegment::Kind;

bool isPathSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The lexical side: numbers, flags and the separators between them.
class PathDataScanner
{
public:
    explicit PathDataScanner(QStringView data)
        : m_data(data)
    {
    }

    bool atEnd() const { return m_at >= m_data.size(); }
    // Gives a null QChar at the end, which is no digit, sign, dot or command, so the digit loops
    // in number stop there without a bounds check of their own.
    QChar peek() const { return atEnd() ? QChar() : m_data.at(m_at); }
    void advance() { ++m_at; }

    void skipSpace()
    {
        while (!atEnd() && isPathSpace(peek()))
            ++m_at;
    }

    // Spaces, at most one comma, spaces. False when a comma is not followed
    // by another argument.
    bool skipSeparator()
    {
        // A missing separator is fine: in "10-5" nothing is skipped and the sign starts the next
        // number. After a comma another number must follow, so "1,,2" fails.
        skipSpace();
        if (peek() != u',')
            return true;
        ++m_at;
        skipSpace();
        return startsNumber();
    }

    bool startsNumber() const
    {
        const QChar c = peek();
        return isDigit(c) || c == u'-' || c == u'+' || c == u'.';
    }

    // Takes the longest number at the position: ".5.5" yields 0.5 and leaves the second dot to
    // start the next call. On failure the position stays where reading stopped, so the caller has
    // to give up.
    std::optional<double> number()
    {
        const qsizetype start = m_at;
        if (peek() == u'-' || peek() == u'+')
            ++m_at;
        const qsizetype integerStart = m_at;
        while (isDigit(peek()))
            ++m_at;
        bool hasDigits = m_at > integerStart;
        if (peek() == u'.') {
            ++m_at;
            const qsizetype fractionStart = m_at;
            while (isDigit(peek()))
                ++m_at;
            hasDigits = hasDigits || m_at > fractionStart;
        }
        if (!hasDigits)
            return std::nullopt;
        if (peek() == u'e' || peek() == u'E') {
            ++m_at;
            if (peek() == u'-' || peek() == u'+')
                ++m_at;
            // An exponent mark commits to an exponent: "1e" or "1e+" fails rather than being read
            // as 1.
            const qsizetype exponentStart = m_at;
            while (isDigit(peek()))
                ++m_at;
            if (m_at == exponentStart)
                return std::nullopt;
        }
        bool ok = false;
        const double value = m_data.sliced(start, m_at - start).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // Arc flags are one digit each and need no separator: "a1 1 0 01 5 5".
    std::optional<bool> flag()
    {
        const QChar c = peek();
        if (c != u'0' && c != u'1')
            return std::nullopt;
        ++m_at;
        return c == u'1';
    }

private:
    QStringView m_data;
    qsizetype m_at{0};
};

// Returns -1 for a character that is no command, distinct from the 0 of Z, which is a command
// without arguments.
int argumentCount(QChar command)
{
    switch (command.toUpper().unicode()) {
    case u'M':
    case u'L':
    case u'T':
        return 2;
    case u'H':
    case u'V':
        return 1;
    case u'S':
    case u'Q':
        return 4;
    case u'C':
        return 6;
    case u'A':
        return 7;
    case u'Z':
        return 0;
    default:
        return -1;
    }
}

bool isFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

struct ArcRequest
{
    QPointF from;
    double rx;
    double ry;
    double rotationDegrees;
    bool largeArc;
    bool sweep;
    QPointF to;
};

// The endpoint arc as at most four cubic curves, each of a quarter turn or
// less, after the radii are scaled up when they cannot reach the endpoint.
// False when the arc's numbers overflow.
bool appendArc(const ArcRequest &arc, QList<PathSegment> &out)
{
    // Coinciding endpoints leave the ellipse undetermined, so the arc adds no segment.
    if (arc.from == arc.to)
        return true;
    double rx = std::abs(arc.rx);
    double ry = std::abs(arc.ry);
    // A flat ellipse becomes a straight line; returning here also keeps the divisions by rx and ry
    // below away from zero.
    if (rx == 0 || ry == 0) {
        out.append({.kind = Kind::lineTo, .to = arc.to});
        return true;
    }
    const double phi = qDegreesToRadians(std::fmod(arc.rotationDegrees, 360.0));
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (arc.from.x() - arc.to.x()) / 2;
    const double dy = (arc.from.y() - arc.to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    // Above 1, the ellipse is too small to span both endpoints. From (0,0) to (10,0) with radii of
    // 1, x1 is -5 and lambda 25, so both radii grow by 5 to 5 and the centre falls on the
    // midpoint.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // After scaling, the numerator is zero in theory but rounding can push it just below; the max
    // keeps the square root from giving NaN.
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coefficient = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
    // Two ellipses of this size pass through both points; the sign picks the centre whose arc
    // matches the pair of flags.
    if (arc.largeArc == arc.sweep)
        coefficient = -coefficient;
    const double cx1 = coefficient * rx * y1 / ry;
    const double cy1 = -coefficient * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (arc.from.x() + arc.to.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (arc.from.y() + arc.to.y()) / 2;

    const double startAngle = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    double sweepAngle = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - startAngle;
    // The difference of two atan2 results can run either way round, so a full turn is added or
    // removed until its sign agrees with the sweep flag.
    if (!arc.sweep && sweepAngle > 0)
        sweepAngle -= 2 * std::numbers::pi;
    else if (arc.sweep && sweepAngle < 0)
        sweepAngle += 2 * std::numbers::pi;
    // Has to precede the piece count, since converting a NaN to int is undefined.
    if (!std::isfinite(sweepAngle) || !std::isfinite(cx) || !std::isfinite(cy))
        return false;

    // Maps a point given relative to the unit circle onto the scaled, rotated and shifted ellipse.
    const auto onEllipse = [&](double x, double y) {
        return QPointF(cx + rx * x * cosPhi - ry * y * sinPhi, cy + rx * x * sinPhi + ry * y * cosPhi);
    };
    // The small subtraction keeps a half turn that rounding made slightly too long at 2 pieces
    // instead of 3. The lower bound of 1 keeps step from dividing by zero.
    const int pieces = std::clamp(int(std::ceil(std::abs(sweepAngle) / (std::numbers::pi / 2) - 1e-9)), 1, 4);
    const double step = sweepAngle / pieces;
    // Length of the control handles on the unit circle, about 0.5523 for a quarter turn; it takes
    // the sign of step, so it also serves arcs running backwards.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    double angle = startAngle;
    for (int piece = 0; piece < pieces; ++piece) {
        const double next = angle + step;
        const double c0 = std::cos(angle), s0 = std::sin(angle);
        const double c1 = std::cos(next), s1 = std::sin(next);
        // The controls lie on the tangents at both ends, so neighbouring pieces join smoothly. The
        // last piece ends on arc.to itself, so rounding does not shift the next command's start.
        out.append({.kind = Kind::cubicTo,
            .control1 = onEllipse(c0 - handle * s0, s0 + handle * c0),
            .control2 = onEllipse(c1 + handle * s1, s1 - handle * c1),
            .to = piece == pieces - 1 ? arc.to : onEllipse(c1, s1)});
        angle = next;
    }
    return true;
}

// The drawing state the commands move along.
class PathBuilder
{
public:
    QList<PathSegment> segments;

    // One set of arguments of one command; false when it does not parse.
    bool apply(QChar command, PathDataScanner &scan)
    {
        const bool relative = command.isLower();
        // Copied once per argument set: all points of a relative curve count from where the
        // command began, even after m_current moves.
        const QPointF origin = relative ? m_current : QPointF();
        double values[7] = {};
        bool flags[2] = {};
        const int count = argumentCount(command);
        const QChar upper = command.toUpper();
        for (int index = 0; index < count; ++index) {
            if (index > 0 && !scan.skipSeparator())
                return false;
            // Flags go to their own array and leave values[3] and values[4] unused, so the arc's
            // endpoint stays at index 5.
            if (upper == u'A' && (index == 3 || index == 4)) {
                const std::optional<bool> flag = scan.flag();
                if (!flag)
                    return false;
                flags[index - 3] = *flag;
                continue;
            }
            const std::optional<double> value = scan.number();
            if (!value)
                return false;
            values[index] = *value;
        }
        const auto point = [&](int index) { return origin + QPointF(values[index], values[index + 1]); };

        QPointF quadControl = m_current;
        QPointF cubicControl = m_current;
        switch (upper.unicode()) {
        case u'M':
            m_current = m_subpathStart = point(0);
            segments.append({.kind = Kind::moveTo, .to = m_current});
            break;
        case u'L':
            lineTo(point(0));
            break;
        case u'H':
            lineTo(QPointF(values[0] + (relative ? m_current.x() : 0), m_current.y()));
            break;
        case u'V':
            lineTo(QPointF(m_current.x(), values[0] + (relative ? m_current.y() : 0)));
            break;
        case u'C':
            cubicControl = point(2);
            cubicTo(point(0), cubicControl, point(4));
            break;
        case u'S':
            cubicControl = point(0);
            // The reflection is computed from the old current point, before cubicTo moves it.
            cubicTo(reflected(m_lastCubicControl), cubicControl, point(2));
            break;
        case u'Q':
            quadControl = point(0);
            quadTo(quadControl, point(2));
            break;
        case u'T':
            // The reflected point is stored as the new control, so a run of T commands keeps
            // reflecting from one to the next.
            quadControl = reflected(m_lastQuadControl);
            quadTo(quadControl, point(0));
            break;
        case u'A':
            if (!appendArc({.from = m_current,
                               .rx = values[0],
                               .ry = values[1],
                               .rotationDegrees = values[2],
                               .largeArc = flags[0],
                               .sweep = flags[1],
                               .to = point(5)},
                    segments))
                return false;
            m_current = point(5);
            break;
        }
        // Only a curve of the same family hands its control point on.
        m_lastCubicControl = (upper == u'C' || upper == u'S') ? std::optional(cubicControl) : std::nullopt;
        m_lastQuadControl = (upper == u'Q' || upper == u'T') ? std::optional(quadControl) : std::nullopt;
        // Relative steps can overflow though each number was finite; control points are left to
        // allFinite.
        return isFinite(m_current);
    }

    void close()
    {
        segments.append({.kind = Kind::close});
        // A relative command after a close counts from the subpath's start: "M10 10h5zl1 1" ends
        // at (11,11).
        m_current = m_subpathStart;
        m_lastCubicControl.reset();
        m_lastQuadControl.reset();
    }

private:
    QPointF m_current;
    QPointF m_subpathStart;
    std::optional<QPointF> m_lastCubicControl;
    std::optional<QPointF> m_lastQuadControl;

    QPointF reflected(const std::optional<QPointF> &control) const
    {
        // Mirrors the control through the current point: with (10,0) current, (8,3) becomes
        // (12,-3). Without a control it is the current point itself.
        return control ? 2 * m_current - *control : m_current;
    }

    void lineTo(QPointF to)
    {
        segments.append({.kind = Kind::lineTo, .to = to});
        m_current = to;
    }

    void quadTo(QPointF control, QPointF to)
    {
        segments.append({.kind = Kind::quadTo, .control1 = control, .to = to});
        m_current = to;
    }

    void cubicTo(QPointF control1, QPointF control2, QPointF to)
    {
        segments.append({.kind = Kind::cubicTo, .control1 = control1, .control2 = control2, .to = to});
        m_current = to;
    }
};

bool allFinite(const QList<PathSegment> &segments)
{
    for (const PathSegment &segment : segments) {
        if (!isFinite(segment.control1) || !isFinite(segment.control2) || !isFinite(segment.to))
            return false;
    }
    return true;
}

} // namespace

// Empty or blank data also gives an empty list, so a caller cannot tell it from data that failed.
QList<PathSegment> parsePathData(QStringView data)
{
    PathDataScanner scan(data);
    PathBuilder builder;
    scan.skipSpace();
    QChar command;
    while (!scan.atEnd()) {
        const QChar next = scan.peek();
        if (argumentCount(next) >= 0) {
            scan.advance();
            command = next;
        } else if (command.isNull() || command.toUpper() == u'Z' || !scan.startsNumber()) {
            return {}; // arguments without a command to repeat
        } else if (command == u'M') {
            // "M0 0 5 5" moves to (0,0) and then draws a line to (5,5).
            command = u'L'; // pairs after a move draw lines
        } else if (command == u'm') {
            command = u'l';
        }
        if (builder.segments.isEmpty() && command.toUpper() != u'M')
            return {};
        scan.skipSpace();
        if (command.toUpper() == u'Z') {
            builder.close();
            continue;
        }
        // The separator after a full set is consumed here, so "M0 0,5 5" carries on while a
        // trailing comma fails.
        if (!builder.apply(command, scan) || !scan.skipSeparator())
            return {};
    }
    if (!allFinite(builder.segments))
        return {};
    return builder.segments;
}

} // namespace quorell::svg
