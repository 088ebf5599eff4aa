/*
 * Decodes saved documents and the previews of saving one, and words the line that tells where a
 * copy came from and how it stands.
 */
#include "models/memory/SavedDocument.h"

#include "base/json/Reader.h"
#include "base/time/LocaleDateFormat.h"
#include "models/common/URLCodec.h"

#include <QtCore/QLocale>

namespace quorell {

SavedDocument SavedDocument::fromJson(const json::Reader &r)
{
    return SavedDocument{
        .id = r.required<QString>("id"),
        .provider = r.required<QString>("provider"),
        .externalId = r.required<QString>("external_id"),
        .title = r.required<QString>("title"),
        .url = r.optional<QUrl>("url"),
        .savedBy = r.required<QString>("saved_by"),
        .sourceModifiedAt = r.required<QDateTime>("source_modified_at"),
        .savedAt = r.required<QDateTime>("saved_at"),
        .memories = r.required<qint64>("memories"),
        .state = r.required<SavedDocumentState>("state"),
        .includeSubpages = r.required<bool>("include_subpages"),
        .editable = r.required<bool>("editable"),
        .editUnavailable = r.optional<QString>("edit_unavailable"),
    };
}

QString SavedDocument::sourceLine(const QLocale &locale) const
{
    const QString app = provider == QLatin1String("notion") ? QStringLiteral("Notion") : QStringLiteral("Google Drive");
    // The date is taken after the change to local time: a copy saved at 23:30 UTC on Jan 5 reads
    // Jan 6 at UTC+2.
    const QString saved = locale.toString(savedAt.toLocalTime().date(), dayMonthFormat(locale, u"MMM", true));
    // One arg() call fills all three places in a single pass, so a title that itself holds "%3"
    // stays as written. Chained calls would put the date into it.
    QString line = QStringLiteral("From %1 · %2 · Saved %3").arg(app, title, saved);
    // The note goes after the date, as in "From Notion · Plan · Saved Jan 5, 2026 · No longer
    // updating"; a current copy gets none.
    switch (state) {
    case SavedDocumentState::current:
        break;
    case SavedDocumentState::notUpdating:
        line += QStringLiteral(" · No longer updating");
        break;
    case SavedDocumentState::sourceGone:
        line += QStringLiteral(" · Source no longer available");
        break;
    }
    return line;
}

SavedDocumentPreview SavedDocumentPreview::fromJson(const json::Reader &r)
{
    return SavedDocumentPreview{
        .title = r.required<QString>("title"),
        .memories = r.required<qint64>("memories"),
        .adds = r.required<qint64>("adds"),
        .sharedWyrle = r.required<bool>("shared_wyrle"),
    };
}

} // namespace quorell
