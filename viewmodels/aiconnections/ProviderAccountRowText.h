#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct PendingAccountDelete;
struct ProviderAccount;
struct Wyrle;

// The texts of the AI connections list: a row's provider, subtitle and
// "Used in" column, and the delete confirmation. Provider slugs are looked
// up lower-cased. Pure functions.
namespace ProviderAccountRowText {

// The provider's display name; an unknown slug as stored.
QString providerName(const QString &provider);
// The provider and " · " the default model; the provider alone for the
// Claude connection on this computer or without a default model.
QString subtitle(const ProviderAccount &account);
// The wyrles (in the order given) that use the connection; "Not used in
// any wyrle" for none; absent while unknown or when a wyrle is not listed.
std::optional<QString> usedInColumn(const std::optional<QStringList> &usedIn, const QList<Wyrle> &orderedWyrles);

// Whether the Claude account sheet, not the edit sheet, opens for it.
bool opensClaudeSheet(const ProviderAccount &account);

// "Delete <name>?"
QString deleteTitle(const PendingAccountDelete &pending);
// Who loses the connection, and for OpenRouter that the key stays active
// there.
QString deleteMessage(const PendingAccountDelete &pending);

} // namespace ProviderAccountRowText

} // namespace quorell
