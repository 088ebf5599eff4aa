/*
 * Translates an account between its JSON form and a flat struct, and builds its label. On reading,
 * the nested metadata object passes through a private struct and is reduced to two booleans;
 * writing builds it anew from them. Other metadata content, such as a different source, is
 * therefore not carried through a round trip.
 */
#include "models/connectedapps/ConnectedApp.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

#include <QtCore/QTextBoundaryFinder>

namespace quorell {

namespace {

// Reading and writing share this constant, so connectedWithToken survives a round trip.
const QString kPersonalAccessToken = QStringLiteral("personal_access_token");

struct ConnectedAppMetadata
{
    std::optional<bool> taskReminders{};
    std::optional<QString> source{};

    static ConnectedAppMetadata fromJson(const json::Reader &r)
    {
        return {.taskReminders = r.optional<bool>("task_reminders"), .source = r.optional<QString>("source")};
    }
};

// The last count grapheme clusters of text (all of it when it is shorter).
QString lastGraphemes(const QString &text, int count)
{
    // Steps back over whole graphemes, so a combining mark is not cut from its letter. With count
    // 4, "acct_12345" stops at position 6 and gives "2345"; a three-letter text stops at 0 and
    // comes back whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    for (int i = 0; i < count && finder.position() > 0; ++i)
        finder.toPreviousBoundary();
    return text.sliced(finder.position());
}

} // namespace

// Written by hand: metadata is read tolerantly and kept as two flags.
ConnectedApp ConnectedApp::fromJson(const json::Reader &r)
{
    const std::optional<ConnectedAppMetadata> metadata = r.tolerant<ConnectedAppMetadata>("metadata");
    // Both flags test metadata before using it, so a missing object gives false. A missing source
    // compares unequal to the token word and gives false as well.
    return ConnectedApp{
        .id = r.required<QString>("id"),
        .provider = r.required<QString>("provider"),
        .displayName = r.required<QString>("display_name"),
        .status = r.required<QString>("status"),
        .scopes = r.required<QStringList>("scopes"),
        .lastSyncAt = r.optional<QDateTime>("last_sync_at"),
        .externalLogin = r.optional<QString>("external_login"),
        .usedIn = r.valueOr<QStringList>("used_in", {}),
        .taskReminders = metadata && metadata->taskReminders.value_or(false),
        .connectedWithToken = metadata && metadata->source == kPersonalAccessToken,
    };
}

QJsonObject ConnectedApp::toJson() const
{
    json::Writer metadata;
    metadata.always("task_reminders", taskReminders);
    // The source is left out for other accounts, and its absence reads back as false.
    if (connectedWithToken)
        metadata.always("source", kPersonalAccessToken);

    json::Writer w;
    w.always("id", id);
    w.always("provider", provider);
    w.always("display_name", displayName);
    w.always("status", status);
    w.always("scopes", scopes);
    // Milliseconds, so a decoded date writes back unchanged.
    w.whenPresent("last_sync_at", lastSyncAt, iso8601::Precision::milliseconds);
    w.whenPresent("external_login", externalLogin);
    w.always("used_in", usedIn);
    w.always("metadata", metadata.object());
    return w.object();
}

QString ConnectedApp::accountLabel() const
{
    // An empty login counts as missing. The end of the id then helps tell apart accounts that
    // share a display name.
    if (externalLogin && !externalLogin->isEmpty())
        return *externalLogin;
    return displayName + QStringLiteral(" \u00B7 ") + lastGraphemes(id, 4);
}

} // namespace quorell
