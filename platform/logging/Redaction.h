#pragma once

#include <QtCore/QString>

namespace quorell {

// The text with secrets replaced by "<redacted>": the values of fields with
// secret names (headers such as Authorization, X-Wyrle-Key and Cookie, JSON
// and QDebug fields, QVariantMap entries, assignments, options, query
// parameters, plain or percent-encoded), the credential after "Bearer" and a
// Basic one, URL user information, private key blocks, and
// tokens in the shapes of common services (their prefix stays), read through
// text::MatchingText, so that a mark or a zero-width character hides no
// name (its spelling in the text stays). The rules are
// base/text/Secrets.h, shared with the display redactor; they are linear scans,
// so no text is too long or too odd to be redacted.
QString redactSecrets(const QString &text);

} // namespace quorell
