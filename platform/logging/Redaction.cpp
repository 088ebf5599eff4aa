#include "platform/logging/Redaction.h"

#include "base/text/Secrets.h"

namespace quorell {

QString redactSecrets(const QString &text)
{
    const QString mask = QStringLiteral("<redacted>");
    QList<text::TextEdit> edits;
    const auto maskSpan = [&](text::TextSpan span) { edits.append(text::TextEdit{span, mask}); };
    for (const text::SecretField &field : text::secretAssignments(text))
        maskSpan(field.value);
    for (const text::SecretField &field : text::quotedSecretFields(text))
        maskSpan(field.value);
    for (const text::KnownToken &token : text::knownTokens(text))
        maskSpan({token.span.start + token.prefixLength, token.span.end});
    for (const auto &spans : {text::schemeCredentials(text), text::urlCredentials(text), text::privateKeyBodies(text)}) {
        for (const text::TextSpan span : spans)
            maskSpan(span);
    }
    if (edits.isEmpty())
        return text;
    return text::applyingEdits(text, std::move(edits));
}

} // namespace quorell
