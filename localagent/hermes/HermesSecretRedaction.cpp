#include "localagent/hermes/HermesEventNormalization.h"

#include "base/text/SafeRegex.h"
#include "platform/logging/Redaction.h"

#include <QtCore/QRegularExpression>

#include <array>
#include <optional>
#include <utility>

namespace quorell::HermesEventNormalization {

namespace {

// Stands in for a whole masked header while the passes run, so that the
// cookie and authorization passes find nothing left to mask in it.
const QString headerMark = QStringLiteral("<quorell-redacted-header>");

struct RedactionPass
{
    QRegularExpression pattern;
    QString replacement;
};

RedactionPass redactionPass(const char *pattern, const char *replacement)
{
    return {QRegularExpression(QString::fromLatin1(pattern),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption),
        QString::fromLatin1(replacement)};
}

// In order: header arguments of HTTP clients (double-quoted, single-quoted,
// bare: name and value go), cookie and authorization lines, API-key headers
// elsewhere, secret-named assignments, secret query parameters and secret
// long options.
const std::array<RedactionPass, 9> &redactionPasses()
{
    static const std::array<RedactionPass, 9> passes = {
        redactionPass(R"re(((?:-H\s*|--header(?:\s+|=))")(?:(?:authorization|x-api-key|api-key|cookie)\s*:\s*))re"
                      R"re(((?:\\.|[^"\\])*)("))re",
            R"(\1<quorell-redacted-header>\3)"),
        redactionPass(R"re(((?:-H\s*|--header(?:\s+|=))')(?:(?:authorization|x-api-key|api-key|cookie)\s*:\s*))re"
                      R"re(([^']*)('))re",
            R"(\1<quorell-redacted-header>\3)"),
        redactionPass(R"re(((?:-H\s*|--header(?:\s+|=)))(?:authorization|x-api-key|api-key|cookie):\s*)re"
                      R"re(([^\s;&|]+(?:\s+[^\s;&|]+)?))re",
            R"(\1<quorell-redacted-header>)"),
        redactionPass(R"re((\bcookie\s*:\s*)([^\r\n]+))re", R"(\1<redacted>)"),
        redactionPass(R"re((\bauthorization\s*:\s*)([^\r\n]+))re", R"(\1<redacted>)"),
        redactionPass(R"re((\b(?:x-api-key|api-key)\s*:\s*)("(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|[^\s;&|"'\\]+))re",
            R"(\1<redacted>)"),
        redactionPass(R"re((\b[A-Z0-9_]*(?:TOKEN|SECRET|PASSWORD|PASS|API_KEY|KEY)[A-Z0-9_]*\s*=\s*))re"
                      R"re(("(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|[^\s;&|]+))re",
            R"(\1<redacted>)"),
        redactionPass(R"re(([?&](?:token|access_token|api_key|key|password|secret)=)([^\s&]+))re", R"(\1<redacted>)"),
        redactionPass(R"re(((?<!\S)--(?:token|access-token|api-key|key|password|secret)(?:\s+|=)))re"
                      R"re(("(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|[^\s;&|]+))re",
            R"(\1<redacted>)"),
    };
    return passes;
}

} // namespace

QString redactedSecrets(const QString &text)
{
    QString masked = text;
    for (const RedactionPass &pass : redactionPasses()) {
        std::optional<QString> replaced =
            text::replacedMatches(pass.pattern, masked, [&pass](const QRegularExpressionMatch &match) {
                return text::expandedReplacement(pass.replacement, match);
            });
        // What cannot be checked is not passed on.
        if (!replaced)
            return QStringLiteral("<redacted>");
        masked = std::move(*replaced);
    }
    masked.replace(headerMark, QStringLiteral("<redacted>"));
    // The shared rules catch what the command passes do not look for:
    // tokens in the shapes of common services, URL user information,
    // private key blocks.
    return redactSecrets(masked);
}

} // namespace quorell::HermesEventNormalization
