/*
 * Derives a row's label and dot tone from one account. Both functions test needsKey before status,
 * so a key to be entered again outranks any status text, and an absent needsKey counts as false.
 */
#include "viewmodels/aiconnections/ProviderAccountStatusText.h"

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QCoreApplication>

namespace quorell::ProviderAccountStatusText {

QString statusLabel(const ProviderAccount &account)
{
    if (account.needsKey.value_or(false))
        return QCoreApplication::translate("ProviderAccountStatus", "Needs Key");
    // Lowercasing first evens out the input: "rate LIMITED" becomes "Rate Limited". Only
    // whitespace starts a new word, so "rate_limited" becomes "Rate_limited".
    QString label = account.status.toLower();
    bool wordStart = true;
    for (QChar &c : label) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return label;
}

Tone dotTone(const ProviderAccount &account)
{
    // A key the provider refused is an error, never the quiet look of a
    // healthy one.
    if (account.needsKey.value_or(false) || account.status == QLatin1String("unhealthy")
        || ProviderAccount::invalidStatuses().contains(ProviderAccount::normalized(account.status)))
        return Tone::error;
    if (account.status == QLatin1String("healthy") || account.status == QLatin1String("pending"))
        return Tone::faint;
    return Tone::neutral;
}

} // namespace quorell::ProviderAccountStatusText
