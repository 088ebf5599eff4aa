/*
 * Draws role faces into pixmaps ahead of use and builds the key that tells when to draw them
 * again. The two belong together: if the drawing comes to depend on something new, the key needs
 * it as well, or old faces stay.
 */
#include "ui/agents/AgentFaceImages.h"

#include "models/workspace/Role.h"
#include "ui/design/AgentFace.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>

namespace quorell {

namespace {

constexpr qreal agentFaceImageSide = 28;

// A double as its shortest text that still reads as a decimal ("2.0", "1.5").
QString agentFaceScaleText(qreal scale)
{
    QString text = QString::number(scale, 'g', QLocale::FloatingPointShortest);
    // Infinity and NaN are written as words with no point in them, so they are kept from getting
    // ".0".
    if (std::isfinite(scale) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString agentFaceImagesKey(const QList<Role> &roles, ColorScheme scheme, qreal displayScale)
{
    QStringList entries;
    entries.reserve(roles.size());
    for (const Role &role : roles) {
        // A role "a1" with nothing else set gives "a1:::", and the whole key for dark at 2 is
        // "a1:::|dark|2.0".
        entries.append(role.id + u':' + role.iconSymbol.value_or(QString()) + u':' + role.iconTint.value_or(QString())
            + u':' + role.provider.value_or(QString()));
    }
    const QString schemeName = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    return entries.join(u',') + u'|' + schemeName + u'|' + agentFaceScaleText(displayScale);
}

QHash<QString, QPixmap> renderAgentFaceImages(const QList<Role> &roles, ColorScheme scheme, qreal displayScale)
{
    QHash<QString, QPixmap> images;
    // Written as a negation so that NaN is refused too.
    if (!(displayScale > 0) || !std::isfinite(displayScale))
        return images;
    // Rounds up so that a fractional scale doesn't cut the face: 28 * 1.1 = 30.8 gives 31 pixels.
    const int pixels = int(std::ceil(agentFaceImageSide * displayScale));
    for (const Role &role : roles) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            continue;
        // Lets the painter below work in points, so the 28-point rectangle fills the image at any
        // scale.
        image.setDevicePixelRatio(displayScale);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paintAgentFace(painter, QRectF(0, 0, agentFaceImageSide, agentFaceImageSide), AgentFaceLook::of(role),
                scheme);
        }
        images.insert(role.id, QPixmap::fromImage(image));
    }
    return images;
}

} // namespace quorell
