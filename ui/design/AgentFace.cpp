/*
 * Paints a symbol disc and, when the provider has a logo, cuts a round notch from it and sets the
 * logo there. The drawing is a free function that works in any painter and square; the widget only
 * keeps a look and calls it with its own rectangle and palette. Every measure is a fraction of the
 * square's width, so the face keeps its proportions at any size.
 */
#include "ui/design/AgentFace.h"

#include "models/workspace/Role.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/SymbolDisc.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>

namespace quorell {

namespace {

QString agentFaceLogo(const AgentFaceLook &look)
{
    // No provider and a provider without a logo both come out as an empty string, which callers
    // take as no badge.
    return look.provider ? ProviderLogoBadge::assetName(*look.provider) : QString();
}

} // namespace

AgentFaceLook AgentFaceLook::of(const Role &role)
{
    return {.symbol = role.iconSymbol, .tint = iconTint::fromRawValue(role.iconTint), .provider = role.provider};
}

bool AgentFace::hasBadge(const AgentFaceLook &look)
{
    return !agentFaceLogo(look).isEmpty();
}

void paintAgentFace(QPainter &painter, const QRectF &square, const AgentFaceLook &look, ColorScheme scheme)
{
    const QString fallback = QStringLiteral("cpu");
    const IconTint tint = look.tint.value_or(IconTint::warm);
    const QString symbol = look.symbol.value_or(fallback);
    const QString logo = agentFaceLogo(look);
    const qreal s = square.width();
    if (logo.isEmpty()) {
        paintSymbolDisc(painter, square, symbol, tint, fallback, scheme);
        return;
    }

    // For a square 100 wide the badge is 42, the ring 7 and the offset 8, so the notch is 56 wide.
    const qreal badge = 0.42 * s;
    const qreal ring = 0.07 * s;
    const qreal offset = 0.08 * s;

    // The notch is cut in a layer of its own, so only the disc loses it.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so that no part is lost: 33 units at a ratio of 1.5 need 50 pixels. At least 1,
    // as an image without pixels cannot be painted on.
    const int pixels = qMax(1, int(std::ceil(s * ratio)));
    QImage disc(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    disc.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, which would show around the disc.
    disc.fill(Qt::transparent);
    {
        QPainter layer(&disc);
        paintSymbolDisc(layer, QRectF(0, 0, s, s), symbol, tint, fallback, scheme);
        const qreal notch = badge + 2 * ring;
        layer.setRenderHint(QPainter::Antialiasing);
        // Clear erases whatever the shape covers, so the brush's colour does not matter; it only
        // has to fill.
        layer.setCompositionMode(QPainter::CompositionMode_Clear);
        layer.setPen(Qt::NoPen);
        layer.setBrush(Qt::black);
        layer.drawEllipse(QRectF(s - notch + offset, -offset, notch, notch));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle is in the image's pixels, the target in the painter's units.
    painter.drawImage(square, disc, QRectF(disc.rect()));

    // Less the ring, so that badge and notch share a centre: at width 100 the notch starts at (52,
    // -8) and the badge at (59, -1), both centred on (80, 20).
    const qreal shift = offset - ring;
    const QRectF badgeFrame(square.left() + s - badge + shift, square.top() - shift, badge, badge);
    const qreal grown = badge * ProviderLogoBadge::scale(logo);
    // Grown about the badge's centre, so a logo's own scale does not move it off the notch.
    const QRectF scaled(badgeFrame.center() - QPointF(grown / 2, grown / 2), QSizeF(grown, grown));
    paintProviderLogo(painter, scaled, logo, scheme);
    painter.restore();
}

AgentFace::AgentFace(const AgentFaceLook &look, int size, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setObjectName(QStringLiteral("AgentFace"));
    setFixedSize(size, size);
    hideFromAccessibility(*this);
}

void AgentFace::setLook(const AgentFaceLook &look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void AgentFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAgentFace(painter, QRectF(rect()), m_look, colorSchemeOf(palette()));
}

} // namespace quorell
