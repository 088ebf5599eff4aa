/*
 * Masks secrets in a text by collecting one edit per finding and applying them together at the
 * end. The rules scan a normalised reading of the text, and each span is mapped back to the
 * original before it is recorded.
 */
#include "platform/logging/Redaction.h"

#include "base/text/Secrets.h"

namespace quorell {

QString redactSecrets(const QString &text)
{
    const QString mask = QStringLiteral("<redacted>");
    // Found where the rules read the text, masked where it came from.
    const text::MatchingText matching(text);
    const QStringView read = matching.text();
    QList<text::TextEdit> edits;
    const auto maskSpan = [&](text::TextSpan span) { edits.append(text::TextEdit{matching.original(span), mask}); };
    for (const text::SecretField &field : text::secretAssignments(read))
        maskSpan(field.value);
    for (const text::SecretField &field : text::quotedSecretFields(read))
        maskSpan(field.value);
    // Masking starts after the prefix: a token at 10 to 50 with a prefix of 4 is masked from 14 to
    // 50.
    for (const text::KnownToken &token : text::knownTokens(read))
        maskSpan({token.span.start + token.prefixLength, token.span.end});
    for (const auto &spans :
        {text::schemeCredentials(read), text::urlCredentials(read), text::privateKeyBodies(read)}) {
        for (const text::TextSpan span : spans)
            maskSpan(span);
    }
    if (edits.isEmpty())
        return text;
    return text::applyingEdits(text, std::move(edits));
}

} // namespace quorell
