#pragma once

#include <QtCore/QByteArray>
#include <QtCore/qlogging.h>

class QString;

namespace quorell {

// Installs the app's Qt message handler: every message is redacted
// (redactSecrets) and written to stderr as one line with its level and
// category.
void installLogMessageHandler();

// The line the handler writes, ending in "\n"; line breaks inside the message
// are written as "\n" escapes.
QByteArray formatLogLine(QtMsgType type, const char *category, const QString &message);

} // namespace quorell
