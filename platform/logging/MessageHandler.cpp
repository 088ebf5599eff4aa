/*
 * Turns each Qt log message into a single redacted line on stderr. Once installed, the handler
 * passes type, category and text to formatLogLine, which does all the shaping, and then writes and
 * flushes the result.
 */
#include "platform/logging/MessageHandler.h"

#include "platform/logging/Redaction.h"

#include <QtCore/QString>

#include <cstdio>

namespace quorell {

namespace {

QLatin1String levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QLatin1String("debug");
    case QtInfoMsg:
        return QLatin1String("info");
    case QtWarningMsg:
        return QLatin1String("warning");
    case QtCriticalMsg:
        return QLatin1String("critical");
    case QtFatalMsg:
        return QLatin1String("fatal");
    }
    return QLatin1String("unknown");
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = formatLogLine(type, context.category, message);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    // Qt itself aborts after the handler returns for a fatal message.
}

} // namespace

QByteArray formatLogLine(QtMsgType type, const char *category, const QString &message)
{
    // Redaction comes before the escaping, so its rules still see the real line breaks.
    QString text = redactSecrets(message);
    // The pair goes first: "a\r\nb" becomes "a\\nb" with one escape, where replacing the single
    // characters first would leave two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    QString line = levelName(type);
    line += QLatin1Char(' ');
    // The category may be null, which QLatin1String would turn into an empty name.
    line += QLatin1String(category ? category : "default");
    line += QStringLiteral(": ");
    line += text;
    line += QLatin1Char('\n');
    return line.toUtf8();
}

void installLogMessageHandler()
{
    qInstallMessageHandler(handleMessage);
}

} // namespace quorell
