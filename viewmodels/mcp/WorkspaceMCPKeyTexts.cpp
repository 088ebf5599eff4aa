/*
 * Turns the status, dates, kind and label of keys and tool calls into the words shown on screen.
 * The functions keep no state and build on each other: row subtitles use the short date, which
 * uses the parser, and unknown statuses fall through to the word capitaliser. Input that is
 * missing or can't be read gets a fallback text instead of an error. Where several facts hold for
 * one key, the order of the tests decides which is told.
 */
#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"

#include "base/time/Iso8601.h"
#include "base/time/LocaleDateFormat.h"

namespace quorell {

namespace {

const QString kKeyMiddleDot = QStringLiteral(" \u00B7 ");

bool isKeyWordBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

QString capitalizedWords(const QString &text)
{
    QString out;
    // Each character gives exactly one, so the result is as long as the text. Word breaks are
    // copied as they come, and double spaces stay double.
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (isKeyWordBreak(c)) {
            out.append(c);
            wordStart = true;
            continue;
        }
        // Later letters are lowered too, so "on HOLD" becomes "On Hold".
        out.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return out;
}

QString statusLabel(const WorkspaceMCPTokenMetadata &token)
{
    if (token.status == QLatin1String("active"))
        return QStringLiteral("Active");
    if (token.status == QLatin1String("expired"))
        return QStringLiteral("Expired");
    if (token.status == QLatin1String("revoked"))
        return QStringLiteral("Revoked");
    // The comparisons above are exact, so "ACTIVE" misses them, yet it still reads "Active"
    // through the capitaliser.
    return capitalizedWords(token.status);
}

QString statusLabel(const WorkspaceMCPToolCall &call)
{
    static const QList<std::pair<QString, QString>> labels{
        {QStringLiteral("approval_pending"), QStringLiteral("Waiting for you")},
        {QStringLiteral("approved"), QStringLiteral("Approved")},
        {QStringLiteral("rejected"), QStringLiteral("Denied")},
        {QStringLiteral("expired"), QStringLiteral("Expired")},
        {QStringLiteral("executing"), QStringLiteral("Running")},
        {QStringLiteral("succeeded"), QStringLiteral("Done")},
        {QStringLiteral("failed"), QStringLiteral("Failed")},
        {QStringLiteral("indeterminate"), QStringLiteral("Outcome unknown")},
        {QStringLiteral("denied"), QStringLiteral("Refused")},
    };
    // The first equal status wins; an unlisted one such as "timed_out" reads "Timed_out".
    for (const auto &[status, label] : labels) {
        if (call.status == status)
            return label;
    }
    return capitalizedWords(call.status);
}

std::optional<QDateTime> parseKeyDate(const QString &text)
{
    // The two forms need separate parsers: a time ending in "00.5Z" is read here, one ending in
    // "00Z" by the call below.
    if (std::optional<QDateTime> withFraction = iso8601::parseWithFractionalSeconds(text))
        return withFraction;
    return iso8601::parseWithoutFractionalSeconds(text);
}

QString shortKeyDate(const QString &text, const QLocale &locale)
{
    const std::optional<QDateTime> date = parseKeyDate(text);
    if (!date)
        return text;
    // Converted to local time before the day is taken: 23:30 UTC falls on the next day for a user
    // two hours ahead.
    return locale.toString(date->toLocalTime().date(), dayMonthFormat(locale, u"MMM", false));
}

QString keyDateTime(const QString &text, const QLocale &locale)
{
    const std::optional<QDateTime> date = parseKeyDate(text);
    if (!date)
        return text;
    // Date and time both come from this one local value, so they can't disagree around midnight.
    const QDateTime local = date->toLocalTime();
    return locale.toString(local.date(), dayMonthFormat(locale, u"MMM", true)) + QStringLiteral(", ")
        + locale.toString(local.time(), shortTimeFormat(locale));
}

bool isAutomationKey(const WorkspaceMCPTokenMetadata &token)
{
    // A key without a kind counts as the user's own.
    return token.tokenKind.value_or(QStringLiteral("user")) == QLatin1String("automation");
}

bool isEditableKey(const WorkspaceMCPTokenMetadata &token)
{
    return token.status == QLatin1String("active") && !isAutomationKey(token);
}

QString keyTitle(const WorkspaceMCPTokenMetadata &token)
{
    // An empty label is treated like a missing one, so a title is not blank.
    return token.label && !token.label->isEmpty() ? *token.label : QStringLiteral("Key");
}

QString keyRowSubtitle(const WorkspaceMCPTokenMetadata &token, const QString &wyrleName)
{
    // Tested first because a revoked key may need replacing as well, and the subtitle then says
    // both: the wyrle's name, "revoked" and "make a new key".
    if (token.status == QLatin1String("revoked"))
        return wyrleName + kKeyMiddleDot + QStringLiteral("revoked")
            + (token.needsReplacement() ? kKeyMiddleDot + QStringLiteral("make a new key") : QString());
    // Comes before the replacement test, so an expired key that also needs replacing reads just
    // "expired".
    if (token.status == QLatin1String("expired"))
        return wyrleName + kKeyMiddleDot + QStringLiteral("expired");
    if (token.needsReplacement())
        return wyrleName + kKeyMiddleDot + QStringLiteral("replace this key");
    // An automation key's expiry date is not shown, as this returns before expiresAt is looked at.
    if (isAutomationKey(token))
        return wyrleName + kKeyMiddleDot + QStringLiteral("for an automation");
    if (token.expiresAt)
        return wyrleName + kKeyMiddleDot + QStringLiteral("expires ") + shortKeyDate(*token.expiresAt);
    return wyrleName + kKeyMiddleDot + QStringLiteral("never expires");
}

QString toolCallKeyName(const WorkspaceMCPToolCall &call)
{
    return call.tokenLabel && !call.tokenLabel->isEmpty() ? *call.tokenLabel : QStringLiteral("Key");
}

QString replacementHeader(const WorkspaceMCPTokenMetadata &token)
{
    return token.status == QLatin1String("revoked") ? QStringLiteral("Make a new key")
                                                    : QStringLiteral("Replace this key");
}

QString replacementAdvice(const WorkspaceMCPTokenMetadata &token)
{
    // The kind is tested before the status, so a revoked automation key gets this text too: its
    // holder has no config to paste a new key into.
    if (isAutomationKey(token))
        return QStringLiteral(
            "This is an older key. It carries your encryption key, locked under Quorell's master key, and your "
            "encryption key opens everything in your account, including shared wyrles. Revoking stops the key "
            "working, but every saved copy of it still carries your encryption key. Newer keys don't carry it, and "
            "revoking one deletes the copy Quorell keeps for it. This key ends on its own within 7 days of being "
            "made, and the next key the automation gets is a newer one. There's nothing to do in the app. Older "
            "keys stop working in a later update.");
    if (token.status == QLatin1String("revoked"))
        return QStringLiteral(
            "This key no longer works. Your agent read it from its config, such as Hermes's .env file. To reconnect "
            "the agent, create a new key, paste it into the agent's config in place of this one, and restart the "
            "agent.");
    // Reached by user keys that are not revoked. The new key goes in before the old one is
    // revoked, so the agent is not left without a working key.
    return QStringLiteral(
        "Your agent reads this key from its config, such as Hermes's .env file, and this key will stop working. "
        "Create a new key, paste it into the agent's config in place of this one, and restart the agent. Then "
        "revoke this one.");
}

} // namespace quorell
