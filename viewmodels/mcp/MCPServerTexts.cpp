#include "viewmodels/mcp/MCPServerTexts.h"

#include "models/workspace/MCPServer.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QLocale>

#include <algorithm>

namespace quorell {

namespace {

QString mcpCapitalisedWords(const QString &text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

} // namespace

QString mcpServerStatusLabel(const MCPServer &server)
{
    if (server.status == QLatin1String("connected"))
        return QStringLiteral("Connected");
    if (server.status == QLatin1String("error"))
        return QStringLiteral("Can't connect");
    if (server.status == QLatin1String("pending"))
        return QStringLiteral("Checking");
    return mcpCapitalisedWords(server.status);
}

MCPServerStatusTone mcpServerStatusTone(const MCPServer &server)
{
    if (server.status == QLatin1String("connected") || server.status == QLatin1String("pending"))
        return MCPServerStatusTone::tertiary;
    if (server.status == QLatin1String("error"))
        return MCPServerStatusTone::error;
    return MCPServerStatusTone::secondary;
}

QString mcpServerToolCountText(const MCPServer &server)
{
    const qsizetype count = server.cachedTools ? server.cachedTools->size() : 0;
    return count == 1 ? QStringLiteral("1 tool") : QString::number(count) + QStringLiteral(" tools");
}

QString mcpServerRemovalMessage(const QStringList &usedIn, const QList<Wyrle> &wyrles)
{
    if (usedIn.isEmpty())
        return QStringLiteral("No wyrle uses this server.");
    QStringList names;
    for (const QString &id : usedIn) {
        const auto found = std::find_if(wyrles.begin(), wyrles.end(), [&id](const Wyrle &w) { return w.id == id; });
        if (found == wyrles.end())
            return QStringLiteral("Agents in every wyrle that uses it lose its tools.");
        names.append(found->name);
    }
    std::sort(names.begin(), names.end());
    return QStringLiteral("Agents in ") + QLocale().createSeparatedList(names) + QStringLiteral(" lose its tools.");
}

} // namespace quorell
