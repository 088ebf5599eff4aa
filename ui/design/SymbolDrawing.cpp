/*
 * Turns SVG text into a list of painter paths and paints them in one ink. Reading is a single pass
 * over the XML with a stack of styles, so each element starts from what its parent resolved;
 * shapes that would leave ink are kept with their final style. Painting maps the view box onto the
 * target and draws the shapes in file order, later ones on top.
 */
#include "ui/design/SymbolDrawing.h"

#include "base/svg/PathData.h"

#include <QtCore/QByteArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorell {

namespace {

// What a shape inherits from its groups; the defaults are SVG's.
struct SymbolStyle
{
    bool filled{true};
    bool stroked{false};
    qreal strokeWidth{1};
    Qt::PenCapStyle cap{Qt::FlatCap};
    Qt::PenJoinStyle join{Qt::MiterJoin};
    Qt::FillRule fillRule{Qt::WindingFill};
};

std::optional<qreal> symbolNumber(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    bool ok = false;
    const double value = attributes.value(name).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Takes the parent's style by value and changes only what the element states, so siblings never
// affect each other. An unknown keyword or a negative width leaves the inherited value in place.
// Any fill or stroke value other than "none" merely switches that paint on, since the colour comes
// from the ink.
SymbolStyle styledBy(SymbolStyle style, const QXmlStreamAttributes &attributes)
{
    if (attributes.hasAttribute(QLatin1String("fill")))
        style.filled = attributes.value(QLatin1String("fill")) != u"none";
    if (attributes.hasAttribute(QLatin1String("stroke")))
        style.stroked = attributes.value(QLatin1String("stroke")) != u"none";
    if (const std::optional<qreal> width = symbolNumber(attributes, QLatin1String("stroke-width"));
        width && *width >= 0)
        style.strokeWidth = *width;
    const QStringView cap = attributes.value(QLatin1String("stroke-linecap"));
    if (cap == u"round")
        style.cap = Qt::RoundCap;
    else if (cap == u"square")
        style.cap = Qt::SquareCap;
    else if (cap == u"butt")
        style.cap = Qt::FlatCap;
    const QStringView join = attributes.value(QLatin1String("stroke-linejoin"));
    if (join == u"round")
        style.join = Qt::RoundJoin;
    else if (join == u"bevel")
        style.join = Qt::BevelJoin;
    else if (join == u"miter")
        style.join = Qt::MiterJoin;
    const QStringView rule = attributes.value(QLatin1String("fill-rule"));
    if (rule == u"evenodd")
        style.fillRule = Qt::OddEvenFill;
    else if (rule == u"nonzero")
        style.fillRule = Qt::WindingFill;
    return style;
}

QPainterPath pathFromData(QStringView data)
{
    QPainterPath path;
    for (const svg::PathSegment &segment : svg::parsePathData(data)) {
        switch (segment.kind) {
        case svg::PathSegment::Kind::moveTo:
            path.moveTo(segment.to);
            break;
        case svg::PathSegment::Kind::lineTo:
            path.lineTo(segment.to);
            break;
        case svg::PathSegment::Kind::quadTo:
            path.quadTo(segment.control1, segment.to);
            break;
        case svg::PathSegment::Kind::cubicTo:
            path.cubicTo(segment.control1, segment.control2, segment.to);
            break;
        case svg::PathSegment::Kind::close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// The element's outline, empty when its geometry is missing or does not read.
QPainterPath shapeOutline(QStringView element, const QXmlStreamAttributes &a)
{
    // Stays empty unless a branch below adds to it, and the caller drops an empty path.
    QPainterPath path;
    const auto number = [&](const char *name, qreal fallback) {
        return symbolNumber(a, QLatin1String(name)).value_or(fallback);
    };
    if (element == u"path") {
        path = pathFromData(a.value(QLatin1String("d")));
    } else if (element == u"polyline") {
        // The points are a move and its implicit lines.
        path = pathFromData(QStringLiteral("M") + a.value(QLatin1String("points")).toString());
    } else if (element == u"line") {
        path.moveTo(number("x1", 0), number("y1", 0));
        path.lineTo(number("x2", 0), number("y2", 0));
    } else if (element == u"circle") {
        const qreal radius = number("r", 0);
        if (radius > 0)
            path.addEllipse(QPointF(number("cx", 0), number("cy", 0)), radius, radius);
    } else if (element == u"rect") {
        const QRectF rect(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
        if (rect.width() > 0 && rect.height() > 0) {
            // One corner radius given stands for both, and neither passes half the side.
            const std::optional<qreal> rx = symbolNumber(a, QLatin1String("rx"));
            const std::optional<qreal> ry = symbolNumber(a, QLatin1String("ry"));
            // A 10 by 6 rect with only rx = 8 gets corners of 5 and 3: ry borrows the 8, then each
            // is held to half its own side. A negative radius becomes 0, a square corner.
            const qreal cornerX = std::clamp(rx.value_or(ry.value_or(0)), 0.0, rect.width() / 2);
            const qreal cornerY = std::clamp(ry.value_or(rx.value_or(0)), 0.0, rect.height() / 2);
            path.addRoundedRect(rect, cornerX, cornerY);
        }
    }
    return path;
}

// Gives nothing unless there are exactly four finite numbers with a positive width and height,
// because paint divides by both sizes. The drawing then keeps its default box of 24 by 24.
std::optional<QRectF> viewBoxOf(const QXmlStreamAttributes &attributes)
{
    const QStringList parts = attributes.value(QLatin1String("viewBox"))
                                  .toString()
                                  .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = parts.at(index).toDouble(&ok);
        if (!ok || !std::isfinite(values[index]))
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRectF(values[0], values[1], values[2], values[3]);
}

} // namespace

SymbolDrawing SymbolDrawing::fromSvg(const QByteArray &svg)
{
    SymbolDrawing drawing;
    QXmlStreamReader reader(svg);
    // The first entry holds the defaults and is never removed, so styles.last() is valid even for
    // the root element.
    QList<SymbolStyle> styles{SymbolStyle{}};
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (styles.size() > 1)
                styles.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView element = reader.name();
        const SymbolStyle style = styledBy(styles.last(), attributes);
        // Every start tag pushes, even for an element that draws nothing, because every end tag
        // pops. Pushing after one of the skips below would put the stack out of step and give
        // later siblings the wrong style.
        styles.append(style);
        if (element == u"svg") {
            if (const std::optional<QRectF> box = viewBoxOf(attributes))
                drawing.m_viewBox = *box;
            continue;
        }
        QPainterPath path = shapeOutline(element, attributes);
        // A path holding a lone move counts as empty too. A stroke of width 0 has to be dropped
        // here and below, as QPen would draw it as a hairline one pixel wide.
        if (path.isEmpty() || !(style.filled || (style.stroked && style.strokeWidth > 0)))
            continue;
        // The rule travels inside the path, which is why the shape has no field for it.
        path.setFillRule(style.fillRule);
        drawing.m_shapes.append({.path = path,
            .filled = style.filled,
            .stroked = style.stroked && style.strokeWidth > 0,
            .strokeWidth = style.strokeWidth,
            .cap = style.cap,
            .join = style.join});
    }
    if (reader.hasError())
        return {}; // a file cut short draws nothing rather than a part
    return drawing;
}

void SymbolDrawing::paint(QPainter &painter, const QRectF &target, const QColor &ink) const
{
    if (m_shapes.isEmpty() || target.isEmpty())
        return;
    // The smaller ratio lets the whole box fit: 24 by 24 into 48 by 30 gives min(2, 1.25) = 1.25,
    // so the symbol is 30 square with 9 free on its left and right.
    const qreal scale = std::min(target.width() / m_viewBox.width(), target.height() / m_viewBox.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter applies these to a point in reverse order: the box's centre moves to the origin,
    // the scale acts around it, and the result moves to the target's centre. Stroke widths scale
    // along, so 2 becomes 2.5 at a scale of 1.25.
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-m_viewBox.center());
    for (const SymbolShape &shape : m_shapes) {
        if (shape.filled)
            painter.fillPath(shape.path, ink);
        if (shape.stroked)
            painter.strokePath(shape.path, QPen(ink, shape.strokeWidth, Qt::SolidLine, shape.cap, shape.join));
    }
    painter.restore();
}

} // namespace quorell
