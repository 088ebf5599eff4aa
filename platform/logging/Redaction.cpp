#include "platform/logging/Redaction.h"

#include <QtCore/QRegularExpression>

#include <array>

namespace quorell {

namespace {

QRegularExpression rule(const QString &pattern, bool caseInsensitive = true)
{
    return QRegularExpression(pattern,
        caseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
}

// Each rule keeps its "before" and "after" groups and replaces the rest of
// its match. Built once per thread: a message handler runs on any thread.
const std::array<QRegularExpression, 6> &rules()
{
    // Names of fields that hold secrets: the name ends in one of these words.
    const QString secretWords = QStringLiteral(
        R"re((?:token|secret|password|passwd|passphrase|credentials?|api[_-]?key|apikey|key|authorization|cookie))re");
    const QString quotedName = QStringLiteral(R"re([^"\\\s]*?)re") + secretWords;
    const QString bareName = QStringLiteral(R"re([\w.-]*?)re") + secretWords;
    thread_local const std::array<QRegularExpression, 6> table{
        // Header lines.
        rule(QStringLiteral(R"re((?<before>(?:\b|(?<=\\[nrt]))(?:Proxy-)?(?:Authorization|X-Wyrle-Key|X-Api-Key|Api-Key|)re"
                            R"re(Set-Cookie|Cookie)\s*[:=]\s*)[^\r\n",;]+)re")),
        // A word boundary, or an escaped line break or tab in JSON text.
        rule(QStringLiteral(R"re((?<before>(?:\b|(?<=\\[nrt]))Bearer\s+)[A-Za-z0-9\-._~+/]+=*)re")),
        // "name": "value", also with ',' or '=' between as in printed pairs.
        rule(QStringLiteral(R"re((?<before>(?<!\\)")re") + quotedName
            + QStringLiteral(R"re("\s*[:=,]\s*")(?:[^"\\]|\\.)*(?<after>"))re")),
        // The same inside a quoted QDebug string: quotes there are \" and a
        // backslash is \\, so an escaped quote inside the value is \\\".
        rule(QStringLiteral(R"re((?<before>\\")re") + quotedName
            + QStringLiteral(R"re(\\"\s*[:=,]\s*\\")(?:[^"\\]|\\\\\\\\|\\\\\\"|\\[^"\\])*(?<after>\\"))re")),
        // name=value, as in query strings.
        rule(QStringLiteral(R"re((?<before>\b)re") + bareName + QStringLiteral(R"re(=)[^&\s"'<>]+)re")),
        // Shapes of common keys and tokens (OpenAI and Anthropic, GitHub,
        // Slack, Google, AWS, Figma, Linear, Notion), then JSON Web Tokens.
        rule(QStringLiteral(R"re((?<before>\b(?:sk-|gh[pousr]_|github_pat_|xox[abposr]-|AIza|AKIA|ya29\.|)re"
                            R"re(figd_|lin_api_|ntn_|secret_))[A-Za-z0-9_\-]{16,})re"
                            R"re(|\beyJ[A-Za-z0-9_\-]{8,}\.eyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]*)re"),
            false),
    };
    return table;
}

QString apply(const QRegularExpression &pattern, const QString &text)
{
    auto matches = pattern.globalMatch(text);
    if (!matches.hasNext())
        return text;
    QString result;
    qsizetype last = 0;
    while (matches.hasNext()) {
        const auto match = matches.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += match.captured(QStringLiteral("before"));
        result += QLatin1String("<redacted>");
        result += match.captured(QStringLiteral("after"));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

} // namespace

QString redactSecrets(const QString &text)
{
    QString result = text;
    for (const QRegularExpression &pattern : rules())
        result = apply(pattern, result);
    return result;
}

} // namespace quorell
