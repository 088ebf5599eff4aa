#include "ui/design/Symbols.h"

#include "ui/design/SymbolDrawing.h"
#include "ui/design/SymbolIconEngine.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <memory>
#include <utility>

// The resource lives in this static library; naming it here keeps the linker
// from dropping it. Outside any namespace, as the macro needs.
static void registerBundledSymbols()
{
    Q_INIT_RESOURCE(symbols);
    Q_INIT_RESOURCE(logos);
}

namespace quorell {

namespace {

// Symbol names are dotted words ("xmark.circle.fill"), logo names words
// joined by "_" ("provider_openai"): nothing else reaches the resource path.
bool isDrawingName(QStringView name, QChar joiner)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == joiner))
            return false;
    }
    return true;
}

// Read once a path and kept for the process; main thread only, like every
// view. Missing files are not kept.
std::shared_ptr<const SymbolDrawing> bundledDrawing(const QString &path)
{
    static const bool registered = (registerBundledSymbols(), true);
    Q_UNUSED(registered);
    static QHash<QString, std::shared_ptr<const SymbolDrawing>> drawings;
    if (const auto found = drawings.constFind(path); found != drawings.cend())
        return found.value();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto drawing = std::make_shared<const SymbolDrawing>(SymbolDrawing::fromSvg(file.readAll()));
    if (drawing->isEmpty())
        return nullptr;
    drawings.insert(path, drawing);
    return drawing;
}

std::shared_ptr<const SymbolDrawing> symbolDrawing(QStringView name)
{
    if (!isDrawingName(name, u'.'))
        return nullptr;
    return bundledDrawing(QStringLiteral(":/symbols/%1.svg").arg(name));
}

std::shared_ptr<const SymbolDrawing> logoDrawing(QStringView name)
{
    if (!isDrawingName(name, u'_'))
        return nullptr;
    return bundledDrawing(QStringLiteral(":/logos/%1.svg").arg(name));
}

QIcon drawingIcon(std::shared_ptr<const SymbolDrawing> drawing, const QColor &ink)
{
    if (!drawing)
        return {};
    return QIcon(new SymbolIconEngine(std::move(drawing), ink));
}

} // namespace

QIcon symbolIcon(QStringView name, const QColor &ink)
{
    return drawingIcon(symbolDrawing(name), ink);
}

QIcon providerLogoIcon(QStringView assetName, const QColor &ink)
{
    return drawingIcon(logoDrawing(assetName), ink);
}

bool hasSymbol(QStringView name)
{
    return symbolDrawing(name) != nullptr;
}

void paintIconSharp(QPainter &painter, const QRectF &area, const QIcon &icon)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = qMax(1, qRound(area.width() * ratio));
    const QPixmap drawn = icon.pixmap(QSize(pixels, pixels), 1.0);
    if (!drawn.isNull())
        painter.drawPixmap(area, drawn, QRectF(drawn.rect()));
}

} // namespace quorell
