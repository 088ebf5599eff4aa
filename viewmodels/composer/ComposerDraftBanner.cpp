/*
 * Picks the one line to show for a draft key, looking first for a conflict and then for a note.
 * Both are worded from a DraftNote against the `now`, locale and zone the caller passes in, so the
 * same inputs give the same line. A banner fades into another wording, or appears, only when it is
 * asked for again with a later `now`.
 */
#include "viewmodels/composer/ComposerDraftBanner.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell {

namespace {

// A note's line, none when it has nothing to say.
std::optional<QString> composerDraftNoteText(const DraftNote &note, const QString &ownDeviceId, const QDateTime &now,
    const QLocale &locale, const QTimeZone &zone)
{
    using Kind = DraftNote::RelativeTime::Kind;
    const DraftNote::RelativeTime when = DraftNote::relativeTime(note.typedAt, now, locale, zone);
    const QString from = QStringLiteral("Draft from ");
    // Comes before the device check, so an older draft shows its date even when this device typed
    // it, and without naming a device.
    if (when.kind == Kind::date)
        return from + when.text;
    // This device's own draft of the last hour or of today needs no word.
    if (note.deviceId == ownDeviceId)
        return std::nullopt;
    const QString device = from + DraftNote::deviceWords(note.deviceKind) + QStringLiteral(" · ");
    // For minutes the text is the bare number: "5" becomes "5 min ago" after the device words.
    if (when.kind == Kind::minutes)
        return device + when.text + QStringLiteral(" min ago");
    return device + when.text;
}

} // namespace

QString draftDeviceSymbol(DevicePlatform kind)
{
    switch (kind) {
    case DevicePlatform::iphone:
        return QStringLiteral("iphone");
    case DevicePlatform::ipad:
        return QStringLiteral("ipad");
    case DevicePlatform::mac:
        break;
    }
    // Stands after the switch so that a value outside the listed cases also gets a symbol.
    return QStringLiteral("laptopcomputer");
}

QString draftConflictText(const RemoteDraft &draft, const QDateTime &now, const QLocale &locale, const QTimeZone &zone)
{
    // A conflict borrows the note's wording by copying the three fields that it reads.
    const DraftNote asNote{.deviceId = draft.deviceId, .deviceKind = draft.deviceKind, .typedAt = draft.typedAt};
    return asNote.text(now, locale, zone);
}

std::optional<ComposerDraftBanner> composerDraftBanner(const std::optional<QString> &draftKey,
    const QHash<QString, RemoteDraft> &conflicts, const QHash<QString, DraftNote> &notes, const QString &ownDeviceId,
    const QDateTime &now, const QLocale &locale, const QTimeZone &zone)
{
    if (!draftKey)
        return std::nullopt;
    // A conflict hides a note under the same key, and is shown whichever device it came from.
    if (const auto conflict = conflicts.constFind(*draftKey); conflict != conflicts.cend()) {
        return ComposerDraftBanner{.kind = ComposerDraftBanner::Kind::conflict,
            .symbol = draftDeviceSymbol(conflict->deviceKind),
            .text = draftConflictText(*conflict, now, locale, zone)};
    }
    const auto note = notes.constFind(*draftKey);
    if (note == notes.cend())
        return std::nullopt;
    const std::optional<QString> text = composerDraftNoteText(*note, ownDeviceId, now, locale, zone);
    if (!text)
        return std::nullopt;
    return ComposerDraftBanner{.kind = ComposerDraftBanner::Kind::note,
        .symbol = draftDeviceSymbol(note->deviceKind),
        .text = *text};
}

} // namespace quorell
