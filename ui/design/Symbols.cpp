#include "ui/design/Symbols.h"

#include "ui/design/SymbolDrawing.h"
#include "ui/design/SymbolIconEngine.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>
#include <utility>

// The resource lives in this static library; naming it here keeps the linker
// from dropping it. Outside any namespace, as the macro needs.
static void registerBundledSymbols()
{
    Q_INIT_RESOURCE(symbols);
}

namespace quorell {

namespace {

// Names are dotted words ("xmark.circle.fill"): nothing else reaches the
// resource path.
bool isSymbolName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'))
            return false;
    }
    return true;
}

QString symbolPath(QStringView name)
{
    static const bool registered = (registerBundledSymbols(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

// Read once a name and kept for the process; main thread only, like every
// view. Unknown names are not kept.
std::shared_ptr<const SymbolDrawing> symbolDrawing(QStringView name)
{
    static QHash<QString, std::shared_ptr<const SymbolDrawing>> drawings;
    if (!isSymbolName(name))
        return nullptr;
    const QString key = name.toString();
    if (const auto found = drawings.constFind(key); found != drawings.cend())
        return found.value();
    QFile file(symbolPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto drawing = std::make_shared<const SymbolDrawing>(SymbolDrawing::fromSvg(file.readAll()));
    if (drawing->isEmpty())
        return nullptr;
    drawings.insert(key, drawing);
    return drawing;
}

} // namespace

QIcon symbolIcon(QStringView name, const QColor &ink)
{
    std::shared_ptr<const SymbolDrawing> drawing = symbolDrawing(name);
    if (!drawing)
        return {};
    return QIcon(new SymbolIconEngine(std::move(drawing), ink));
}

bool hasSymbol(QStringView name)
{
    return symbolDrawing(name) != nullptr;
}

} // namespace quorell
