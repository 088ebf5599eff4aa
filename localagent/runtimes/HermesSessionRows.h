#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <optional>

// A Hermes session's messages as the compact rows the backend reads.
namespace quorell::HermesSessionRows {

// The longest assistant "content" a row keeps, in Unicode scalars.
inline constexpr qsizetype maximumContentScalars = 65536;

// The messages of a reply: its "data" when that is an array of objects
// only, else nothing.
std::optional<QJsonArray> hermesSessionMessages(const QJsonObject &reply);

// One row per message of the reply's "data", in order; nothing when "data"
// is missing or is not an array of objects only.
std::optional<QJsonArray> hermesSessionRows(const QJsonObject &reply);

// "role" (lowercased; "" when it is no text), "tool_calls" (whether there is
// at least one), "display_kind" when it is a text that is not empty, and for
// the role "assistant" its text "content", cut to maximumContentScalars.
QJsonObject hermesSessionRow(const QJsonObject &message);

} // namespace quorell::HermesSessionRows
