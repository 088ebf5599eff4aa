/*
 * Turns a server's status and cached tools into display text and a tone; known statuses have fixed
 * wording, and others fall back to a capitalised form.
 */
#include "viewmodels/mcp/MCPServerTexts.h"

#include "models/workspace/MCPServer.h"

namespace quorell {

namespace {

// Lowers everything first, then raises the first character after each space: "needs SIGN in"
// becomes "Needs Sign In". Only spaces start a word, so "not_ready" becomes "Not_ready".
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
    // A status not known here gets this tone, alongside its capitalised text from
    // mcpServerStatusLabel().
    return MCPServerStatusTone::secondary;
}

QString mcpServerToolCountText(const MCPServer &server)
{
    // A server without a cached list reads "0 tools", the same as one whose list is empty.
    const qsizetype count = server.cachedTools ? server.cachedTools->size() : 0;
    return count == 1 ? QStringLiteral("1 tool") : QString::number(count) + QStringLiteral(" tools");
}

} // namespace quorell
