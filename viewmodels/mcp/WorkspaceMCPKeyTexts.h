#pragma once

#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

// What the workspace MCP key screens write about a key or a tool call.
namespace quorell {

// "Active", "Expired", "Revoked"; any other status capitalized.
QString statusLabel(const WorkspaceMCPTokenMetadata &token);
// "Waiting for you", "Denied" for "rejected", "Refused" for "denied", ...;
// any other status capitalized.
QString statusLabel(const WorkspaceMCPToolCall &call);
// Each word's first letter upper case and the rest lower case; only spaces,
// tabs and line breaks part words ("pending_review" reads "Pending_review").
QString capitalizedWords(const QString &text);

// An ISO 8601 time with or without fractional seconds; none otherwise.
std::optional<QDateTime> parseKeyDate(const QString &text);
// The day and abbreviated month in the locale, or the text as it came.
QString shortKeyDate(const QString &text, const QLocale &locale = QLocale());
// The abbreviated date with the short time, or the text as it came.
QString keyDateTime(const QString &text, const QLocale &locale = QLocale());

bool isAutomationKey(const WorkspaceMCPTokenMetadata &token);
// Active and made by the user: its access may change.
bool isEditableKey(const WorkspaceMCPTokenMetadata &token);
// The label, or "Key".
QString keyTitle(const WorkspaceMCPTokenMetadata &token);
// The wyrle's name and what most needs saying about the key.
QString keyRowSubtitle(const WorkspaceMCPTokenMetadata &token, const QString &wyrleName);
// The key's label on a call, or "Key".
QString toolCallKeyName(const WorkspaceMCPToolCall &call);

// The header and advice for a key that needs replacing.
QString replacementHeader(const WorkspaceMCPTokenMetadata &token);
QString replacementAdvice(const WorkspaceMCPTokenMetadata &token);

} // namespace quorell
