#pragma once

#include <QtCore/QString>

namespace quorell {

// The text with secrets replaced by "<redacted>": bearer tokens, secret
// headers (Authorization, X-Wyrle-Key, cookies, API-key headers), JSON-ish
// fields whose name ends in token, secret, password, key, ... (also inside
// the escaped quotes of a QDebug string), name=value pairs of such names,
// and the shapes of common API keys and ID tokens.
QString redactSecrets(const QString &text);

} // namespace quorell
