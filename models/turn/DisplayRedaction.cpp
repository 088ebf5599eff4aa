#include "models/turn/DisplayRedaction.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>

#include <utility>

namespace quorell {

namespace {

struct Replacement
{
    QRegularExpression pattern;
    QString replacement;
};

Replacement rule(const char *pattern, const char *replacement)
{
    // \s, \b and \w as Unicode defines them, and (?i) inside the patterns.
    QRegularExpression expression(QLatin1String(pattern), QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT_X(expression.isValid(), "redactedForDisplay", pattern);
    expression.optimize();
    return {std::move(expression), QString::fromUtf8(replacement)};
}

// Published token prefixes of the well-known credential families, each with
// its character set and minimum length.
constexpr const char *accessTokens =
    R"(\b(?:)"
    R"(sk-ant-[A-Za-z0-9_-]{8,})"        // Anthropic
    R"(|sk-(?:proj-)?[A-Za-z0-9_-]{8,})" // OpenAI
    R"(|gh[opsu]_[A-Za-z0-9_]{12,})"     // GitHub OAuth, personal, server and user tokens
    R"(|github_pat_[A-Za-z0-9_]{20,})"   // GitHub fine-grained personal access tokens
    R"(|xox[baprs]-[A-Za-z0-9-]{10,})"   // Slack
    R"(|hf_[A-Za-z0-9]{10,})"            // Hugging Face
    R"(|glpat-[A-Za-z0-9_-]{10,})"       // GitLab personal access tokens
    R"(|npm_[A-Za-z0-9_-]{10,})"         // npm
    R"(|pypi-[A-Za-z0-9_-]{10,})"        // PyPI
    R"(|AKIA[A-Z0-9]{12,})"              // AWS access key ids
    R"()\b)";

const QList<Replacement> &replacements()
{
    static const QList<Replacement> rules = {
        // User information in a URL.
        rule(R"((?i)\b([a-z][a-z0-9+.-]*://)[^/\s'"]+@)", R"(\1[redacted]@)"),
        // An Authorization header, its scheme word included.
        rule(R"((?i)\bauthorization\b\s*:\s*(?:[A-Za-z][A-Za-z0-9+.-]*\s+)?["']?[^\s'"]+["']?)",
             "Authorization=[redacted]"),
        // Key, token, password and secret assignments.
        rule(R"((?i)\b([A-Za-z_][A-Za-z0-9_-]*(?:api[_-]?key|[_-]key|token|password|secret|authorization)[A-Za-z0-9_-]*|(?:api[_-]?key|key|token|password|secret|authorization)[A-Za-z0-9_-]*)\b\s*[:=]\s*(bearer\s+)?["']?[^\s'"]+["']?)",
             R"(\1=[redacted])"),
        // The same words as command-line options.
        rule(R"((?i)(--?(?:api[_-]?key|key|token|password|secret|authorization)(?:=|\s+))["']?[^\s'"]+["']?)",
             R"(\1[redacted])"),
        // A short password option.
        rule(R"((?i)(^|\s)(-[pP](?:=|\s*)?)["']?[^\s'"]+["']?)", R"(\1\2[redacted])"),
        rule(accessTokens, "[redacted]"),
        // Paths in a home folder, then temporary paths.
        rule(R"((?:/Users/|/home/|/root/|~/)[^\s'"]+)", "~/…"),
        rule(R"((?:/private)?/tmp/[^\s'"]+|/var/folders/[^\s'"]+)", "/tmp/…"),
    };
    return rules;
}

bool isTrailingPunctuation(QChar c)
{
    return QStringView(u",.;:)]}").contains(c);
}

} // namespace

QString shortenedPathToken(QStringView token)
{
    if (!token.contains(QLatin1Char('/')) || token.contains(QLatin1String("://"))
        || token == QStringView(u"~/…") || token == QStringView(u"/tmp/…"))
        return token.toString();
    qsizetype end = token.size();
    while (end > 0 && isTrailingPunctuation(token[end - 1]))
        --end;
    const QStringView trailing = token.mid(end);
    const QList<QStringView> pieces = token.first(end).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString result = QStringLiteral("…");
    if (!pieces.isEmpty())
        result.append(QLatin1Char('/')).append(pieces.last());
    return result.append(trailing);
}

QString redactedForDisplay(QStringView text, qsizetype limit)
{
    QString result = text::collapsedWhitespace(text);
    for (const Replacement &r : replacements())
        result.replace(r.pattern, r.replacement);

    QStringList tokens;
    for (const QStringView token : QStringView(result).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        tokens.append(shortenedPathToken(token));
    result = tokens.join(QLatin1Char(' '));

    if (text::graphemeCount(result) <= limit)
        return result;
    const QString head = limit > 1 ? text::truncatedToGraphemes(result, limit - 1) : QString();
    return text::trimWhitespaceAndNewlines(head) + QStringLiteral("…");
}

QStringList redactedLines(QStringView text, qsizetype lineLimit, qsizetype maximumLines)
{
    QStringList lines;
    for (const QString &line : text::splitLines(text)) {
        if (line.isEmpty())
            continue;
        QString redacted = redactedForDisplay(line, lineLimit);
        if (!redacted.isEmpty())
            lines.append(std::move(redacted));
    }
    const qsizetype keep = std::max<qsizetype>(0, maximumLines);
    if (lines.size() > keep)
        lines.remove(0, lines.size() - keep);
    return lines;
}

} // namespace quorell
