#pragma once

#include "api/drafts/RemoteDraft.h"
#include "services/drafts/DraftNote.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

class QDateTime;
class QLocale;
class QTimeZone;

namespace quorell {

// The line above the editor about a draft on another device: a conflict to
// resolve ("Add below mine", "Keep mine") or a note of where the text came from.
struct ComposerDraftBanner
{
    enum class Kind { conflict, note };
    Kind kind = Kind::note;
    // The device's symbol name.
    QString symbol{};
    QString text{};

    friend bool operator==(const ComposerDraftBanner &, const ComposerDraftBanner &) = default;
};

// "iphone", "ipad", "laptopcomputer".
QString draftDeviceSymbol(DevicePlatform kind);

// The conflict text of another device's draft: "A different draft from your
// iPad, 5 min ago."
QString draftConflictText(const RemoteDraft &draft, const QDateTime &now, const QLocale &locale, const QTimeZone &zone);

// The key's banner: its conflict, else its note when the note has a line
// (none for this device's own draft of the last hour or of today), else none.
std::optional<ComposerDraftBanner> composerDraftBanner(const std::optional<QString> &draftKey,
    const QHash<QString, RemoteDraft> &conflicts, const QHash<QString, DraftNote> &notes, const QString &ownDeviceId,
    const QDateTime &now, const QLocale &locale, const QTimeZone &zone);

} // namespace quorell
