/*
 * Turns a provider slug into an asset name and paints that asset, or a symbol in its place. The
 * name from assetName goes to the badge's constructor, and paintEvent hands it to
 * paintProviderLogo with the scheme read from the palette at that moment. paintProviderLogo needs
 * no widget, so other painting code can call it directly.
 */
#include "ui/design/ProviderLogoBadge.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Symbols.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>

namespace quorell {

namespace {

// An asset name that stands for a symbol: the slug table gives it out and paintProviderLogo
// compares against it, so both use this constant.
constexpr QStringView providerLogoCompatible = u"provider_openai_compatible";

} // namespace

void paintProviderLogo(QPainter &painter, const QRectF &square, const QString &assetName, ColorScheme scheme)
{
    // The painter is the caller's, so the hints set here are undone by restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!assetName.isEmpty() && assetName != providerLogoCompatible) {
        paintIconSharp(painter, square, providerLogoIcon(assetName, stoneColor(StoneColor::text, scheme)));
    } else {
        const QString symbol = assetName.isEmpty() ? QStringLiteral("key.fill") : QStringLiteral("server.rack");
        // Only the width counts, so the area is meant to be square. At 40 pixels the symbol is 24
        // wide and starts 8 in from the left and top.
        const qreal side = square.width() * 0.6;
        const QRectF area(square.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        paintIconSharp(painter, area, symbolIcon(symbol, stoneColor(StoneColor::textTertiary, scheme)));
    }
    painter.restore();
}

ProviderLogoBadge::ProviderLogoBadge(const QString &assetName, int size, QWidget *parent)
    : QWidget(parent)
    , m_assetName(assetName)
{
    setObjectName(QStringLiteral("ProviderLogoBadge"));
    setFixedSize(size, size);
    hideFromAccessibility(*this);
}

QString ProviderLogoBadge::assetName(const QString &provider)
{
    // Several slugs may share a logo. Keys must be lower case, because the lookup lowers the slug
    // first: "OpenAI" finds "openai".
    static const QHash<QString, QString> logos{
        {QStringLiteral("openai"), QStringLiteral("provider_openai")},
        {QStringLiteral("codex"), QStringLiteral("provider_openai")},
        {QStringLiteral("google"), QStringLiteral("provider_gemini")},
        {QStringLiteral("anthropic"), QStringLiteral("provider_claude")},
        {QStringLiteral("claude_agent"), QStringLiteral("provider_claude")},
        {QStringLiteral("mistral"), QStringLiteral("provider_mistral")},
        {QStringLiteral("azure_openai"), QStringLiteral("provider_azure")},
        {QStringLiteral("vertex"), QStringLiteral("provider_vertex")},
        {QStringLiteral("bedrock"), QStringLiteral("provider_bedrock")},
        {QStringLiteral("cohere"), QStringLiteral("provider_cohere")},
        {QStringLiteral("openclaw"), QStringLiteral("provider_openclaw")},
        {QStringLiteral("hermes"), QStringLiteral("provider_hermes")},
        {QStringLiteral("openai_compatible"), providerLogoCompatible.toString()},
    };
    // An unknown slug gives an empty string, which paintProviderLogo draws as the key symbol.
    return logos.value(provider.toLower());
}

// Keyed by asset name, not by slug. The badge does not apply the factor itself and paints at the
// size it was given; a base of 20 pixels times 1.524 is 30.48.
qreal ProviderLogoBadge::scale(const QString &assetName)
{
    static const QHash<QString, qreal> scales{
        {QStringLiteral("provider_openai"), 1.524},
        {QStringLiteral("provider_azure"), 1.085},
        {QStringLiteral("provider_openclaw"), 1.05},
    };
    return scales.value(assetName, 1.0);
}

void ProviderLogoBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintProviderLogo(painter, QRectF(rect()), m_assetName, colorSchemeOf(palette()));
}

} // namespace quorell
