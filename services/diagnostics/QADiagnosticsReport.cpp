/*
 * Lays out the diagnostics as plain text, line by line, from input the caller has gathered. The
 * build and backend come first, then, with a thread open, its agent and transport, and with a log
 * the turn, run, last status and observations. A missing fact gets a phrase such as "unknown"
 * rather than losing its line. apiOrigin cuts the backend's URL to scheme, host and port, so user
 * info, path and query stay out of the text.
 */
#include "services/diagnostics/QADiagnosticsReport.h"

#include "base/text/Whitespace.h"
#include "base/time/Iso8601.h"
#include "services/diagnostics/QAObservationLog.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace quorell {

namespace {

QString timeText(const QDateTime &time)
{
    return iso8601::format(time, iso8601::Precision::milliseconds);
}

QString entryLine(const QAObservationLog::Entry &entry)
{
    QString line = timeText(entry.observedAt) + QStringLiteral("  ") + json::rawValue(entry.source)
        + QStringLiteral(": ") + entry.text;
    if (!entry.serverTimes.isEmpty())
        line += QStringLiteral(" [server ") + entry.serverTimes.join(QStringLiteral(", ")) + QLatin1Char(']');
    return line;
}

void appendTurnLines(QStringList &lines, const QString &threadId, const QAObservationLog &log)
{
    const QString notYetKnown = QStringLiteral("not yet known");
    lines << QStringLiteral("Turn: ") + log.turnId().value_or(notYetKnown);
    lines << QStringLiteral("Run: ") + log.agentRunId().value_or(notYetKnown);
    if (const auto &status = log.lastServerStatus()) {
        lines << QStringLiteral("Last server status: ") + status->status + QStringLiteral(", first received ")
                + timeText(status->firstReceivedAt) + QStringLiteral(", last confirmed ")
                + timeText(status->lastConfirmedAt) + QStringLiteral(" (client clock)");
    } else {
        lines << QStringLiteral("Last server status: none received yet");
    }
    lines << QString();
    // The call to arg binds tighter than +, so it fills in the last literal alone, and a "%1"
    // inside threadId would stay as it is.
    lines << QStringLiteral("Observations for thread ") + threadId
            + QStringLiteral(", oldest first (client clock; at most %1, this launch only):")
                  .arg(QAObservationLog::entryLimit);
    for (const QAObservationLog::Entry &entry : log.entries())
        lines << entryLine(entry);
}

} // namespace

std::optional<QString> apiOrigin(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // A bare host name without a scheme gives nothing here, and the report then says "unknown".
    // Passing these checks also ensures the colon and "//" that the cutting below counts on.
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        return std::nullopt;
    // Scheme and host as written: QUrl lowercases both, rewrites IPv4
    // shorthand and drops the brackets of an IPv6 address. A URL with a host
    // has "//" right after its scheme's colon.
    const QStringView text(url);
    const qsizetype schemeEnd = text.indexOf(QLatin1Char(':'));
    // Starts after the "://". From there "me@Host:8443/v1" is cut to "me@Host:8443", then
    // "Host:8443", then "Host", and the port is added back from the parsed URL.
    QStringView authority = text.mid(schemeEnd + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        if (authority.at(i) == QLatin1Char('/') || authority.at(i) == QLatin1Char('?')
            || authority.at(i) == QLatin1Char('#')) {
            // Has to come before the search for "@", which could otherwise find one in the path or
            // query.
            authority = authority.left(i);
            break;
        }
    }
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // A bracketed IPv6 host has colons of its own, so it ends at its bracket: "[::1]:8080" gives
    // 5, and the host is "[::1]". With no bracket and no port this is -1, and the whole authority
    // is the host.
    const qsizetype hostEnd = authority.startsWith(QLatin1Char('[')) ? authority.indexOf(QLatin1Char(']')) + 1
                                                                     : authority.indexOf(QLatin1Char(':'));
    const QStringView host = hostEnd > 0 ? authority.left(hostEnd) : authority;
    QString origin = text.left(schemeEnd).toString() + QStringLiteral("://") + host.toString();
    // A port that is written out is kept, even the scheme's default one.
    if (parsed.port() != -1)
        origin += QLatin1Char(':') + QString::number(parsed.port());
    return origin;
}

QString qaDiagnosticsReport(const QADiagnosticsInput &input)
{
    const QString unknown = QStringLiteral("unknown");
    // A value of nothing but whitespace becomes empty here and is reported as not embedded.
    const QString sourceSha = text::trimWhitespaceAndNewlines(input.sourceSha.value_or(QString()));
    QStringList lines{
        QStringLiteral("Quorell QA diagnostics"),
        QStringLiteral("Copied at: ") + timeText(input.copiedAt) + QStringLiteral(" (client clock)"),
        QStringLiteral("App: ") + input.appVersion.value_or(unknown) + QStringLiteral(" (")
            + input.build.value_or(unknown) + QStringLiteral("), ") + appEnvironmentName(input.environment),
        QStringLiteral("Source SHA: ")
            + (sourceSha.isEmpty() ? QStringLiteral("not embedded in this build") : sourceSha),
        QStringLiteral("API origin: ") + apiOrigin(input.apiBaseUrl).value_or(unknown),
        QStringLiteral("Thread: ") + input.threadId.value_or(QStringLiteral("none open")),
    };
    if (input.threadId) {
        // The log's agent wins over the fallback taken from the thread, and "unknown" comes last.
        std::optional<QString> agent = input.log ? input.log->agentId() : std::nullopt;
        lines << QStringLiteral("Agent: ") + agent.value_or(input.fallbackAgentId.value_or(unknown));
        lines << QStringLiteral("Transport: unknown");
        if (input.log) {
            appendTurnLines(lines, *input.threadId, *input.log);
        } else {
            lines << QStringLiteral("Turn: none observed for this thread since launch");
            lines << QStringLiteral("Run: none observed for this thread since launch");
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorell
