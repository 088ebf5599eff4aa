/*
 * Maps a turn's failure code to the sentence shown for it. snapshotFailureMessage() lets only
 * failed snapshots through, turnFailureMessage() lower-cases the code and looks it up, and
 * usageLimitResetPhrase() supplies the reset time for the one message that uses it. A missing,
 * empty or unknown code gives none, which leaves the fallback to the caller. The current time,
 * zone and locale are arguments, so nothing here reads the clock.
 */
#include "models/turn/TurnFailure.h"

#include "base/time/Iso8601.h"
#include "models/chat/TurnStateSnapshot.h"

namespace quorell {

namespace {

// One row of the table below. The comparison is exact and the incoming code is lower-cased first,
// so a row's code must be written in lower case or it can never match: "BudgetExhaustedError"
// finds "budgetexhaustederror".
struct FailureText
{
    const char *code;
    const char *text;
};

// Matched top to bottom against the lower-cased code. usage_limit is handled
// apart, since it names when the limit resets.
constexpr FailureText failureTexts[] = {
    {"claude_not_installed",
        "Claude isn't installed on your computer. Install it from Anthropic, then send your message again."},
    {"claude_signed_out",
        "Claude isn't signed in on your computer. Sign in to Claude in Settings → AI connections on your computer, then send your message again."},
    {"claude_unavailable", "Quorell Helper isn't running on your computer. Start it, then send your message again."},
    {"claude_folder_unavailable",
        "Claude can't use this thread's folder. Check Settings › This Computer on your computer. A folder that contains a credential location such as ~/.ssh or ~/.gnupg, like your home folder, can't be used; choose a folder inside it."},
    {"claude_error", "Claude couldn't answer this message. You can send it again."},
    {"local_relay_message_too_large",
        "This message is too large to send through your computer: its relay carries about 16 MB per request at most, and attached images count toward it. Send a shorter message or fewer or smaller images."},
    {"hermes_run_unavailable",
        "Hermes no longer has run status for this reply, and no final answer was available in its session. Quorell could not deliver a result. You can send the request again."},
    {"run_key_expired",
        "This reply's encryption key expired after 24 hours, so Quorell stopped the run without saving anything new. Anything already shown is kept. Send your message again to start a new run."},
    {"hermes_local_run_rejected",
        "Hermes didn't accept this run. Check the account's address and API key in AI connections, then try again. If the address is LM Studio, Ollama or another OpenAI-compatible server, open the account there and choose This Is an OpenAI-compatible Server."},
    {"turn_runtime_timeout", "This reply took too long and timed out. Please send again."},
    {"suspend_unsupported_in_worker_mode",
        "This request requires local tools which are not currently connected. On iOS, you can add skills manually by going to Workspace → Learning & Skills. On this computer, ensure Local tools are enabled in Settings."},
    {"provider_budget_exhausted",
        "This provider key appears to be out of credits/budget. Please top up the provider account, then retry."},
    {"budgetexhaustederror",
        "This provider key appears to be out of credits/budget. Please top up the provider account, then retry."},
    {"provider_invalid_temperature",
        "This model rejected the configured temperature. Set the role temperature to 1.0 (or remove override) and retry."},
    {"provider_model_not_chat",
        "The selected model isn't compatible with this chat endpoint. Please choose a chat-capable model and retry."},
};

// "MMM d" or "d MMM", as the locale orders day and month in its short dates.
QString monthDayFormat(const QLocale &locale)
{
    // Only the order of the first "d" and the first "M" matters: "dd.MM.yy" gives "d MMM", while
    // "M/d/yy" gives "MMM d". A pattern lacking either letter also gives "MMM d".
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = shortDate.indexOf(QLatin1Char('d'));
    const qsizetype month = shortDate.indexOf(QLatin1Char('M'));
    return day >= 0 && month >= 0 && day < month ? QStringLiteral("d MMM") : QStringLiteral("MMM d");
}

} // namespace

// Returns the tail of a sentence, beginning with "at" or "on", for the caller to put after "It
// resets". An absent or unreadable time gives none.
std::optional<QString> usageLimitResetPhrase(const std::optional<QString> &resetAt, const QDateTime &now,
    const QTimeZone &zone, const QLocale &locale)
{
    if (!resetAt)
        return std::nullopt;
    // Whole seconds only: a reset time with a fraction is not read.
    const std::optional<QDateTime> reset = iso8601::parseWithoutFractionalSeconds(*resetAt);
    if (!reset)
        return std::nullopt;
    // Both times are moved to the zone before their dates are compared, because the day can differ
    // from the UTC one. At UTC+2, a reset at 22:30 UTC falls at 00:30 the next day, so with now at
    // 21:00 UTC the phrase names the date.
    const QDateTime local = reset->toTimeZone(zone);
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    if (local.date() == now.toTimeZone(zone).date())
        return QStringLiteral("at ") + time;
    return QStringLiteral("on ") + locale.toString(local.date(), monthDayFormat(locale)) + QStringLiteral(" at ")
        + time;
}

std::optional<QString> turnFailureMessage(const std::optional<QString> &code, const std::optional<QString> &resetAt,
    const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    if (!code)
        return std::nullopt;
    // The lower-cased copy serves both the usage_limit test and the table, so letter case in the
    // code never matters.
    const QString lowered = code->toLower();
    if (lowered.isEmpty())
        return std::nullopt;
    if (lowered == QLatin1String("usage_limit")) {
        // A reset time that is missing or cannot be read costs only the second sentence; the limit
        // itself is still reported.
        if (const auto phrase = usageLimitResetPhrase(resetAt, now, zone, locale))
            return QStringLiteral("You've reached your Claude usage limit. It resets ") + *phrase + QLatin1Char('.');
        return QStringLiteral("You've reached your Claude usage limit.");
    }
    for (const FailureText &row : failureTexts) {
        // The codes are ASCII, so a Latin-1 comparison is enough. The texts hold characters such
        // as → and ›, so they must be decoded as UTF-8 or they would come out garbled.
        if (lowered == QLatin1String(row.code))
            return QString::fromUtf8(row.text);
    }
    return std::nullopt;
}

std::optional<QString> snapshotFailureMessage(const TurnStateSnapshot &snapshot, const QDateTime &now,
    const QTimeZone &zone, const QLocale &locale)
{
    // An error code carried by a snapshot in another status is ignored. The comparison is exact,
    // so "Failed" would not pass.
    if (snapshot.status != QLatin1String("failed"))
        return std::nullopt;
    return turnFailureMessage(snapshot.state.errorCode, snapshot.state.resetAt, now, zone, locale);
}

} // namespace quorell
