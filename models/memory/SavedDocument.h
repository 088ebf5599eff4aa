#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <array>
#include <optional>

class QLocale;

namespace quorell {

namespace json {
class Reader;
}

// Whether a saved copy still follows its source. No fallback: other text
// fails the decode.
enum class SavedDocumentState { current, notUpdating, sourceGone };

constexpr auto rawValues(SavedDocumentState)
{
    return std::to_array<json::RawValue<SavedDocumentState>>({
        {SavedDocumentState::current, "current"},
        {SavedDocumentState::notUpdating, "not_updating"},
        {SavedDocumentState::sourceGone, "source_gone"},
    });
}

// An outside document (a Notion page, a Google Drive file) that a wyrle keeps
// a copy of in its memory, split by heading into entries. Read strictly:
// a missing key, a wrong type, an unknown state or a url that is no URL
// fails the record. Identified by id.
struct SavedDocument
{
    QString id{};
    // "notion" or "google_drive".
    QString provider{};
    QString externalId{};
    QString title{};
    std::optional<QUrl> url{};
    QString savedBy{};
    QDateTime sourceModifiedAt{};
    QDateTime savedAt{};
    // How many memory entries the copy holds.
    qint64 memories = 0;
    SavedDocumentState state = SavedDocumentState::current;
    bool includeSubpages = false;
    bool editable = false;
    // The server's reason when editing is unavailable.
    std::optional<QString> editUnavailable{};

    static SavedDocument fromJson(const json::Reader &r);

    // "From Notion · Plan · Saved Jan 5, 2026", the state's note after it;
    // any provider but exactly "notion" reads "Google Drive".
    QString sourceLine(const QLocale &locale) const;

    friend bool operator==(const SavedDocument &, const SavedDocument &) = default;
};

// What the person picked to save: never sent as such.
struct SavedDocumentSource
{
    QString provider{};
    QString id{};
    // Shown while previewing; not sent.
    QString name{};
    // The pages inside a Notion page too; false for Drive files.
    bool includeSubpages = false;

    friend bool operator==(const SavedDocumentSource &, const SavedDocumentSource &) = default;
};

// What saving a document would do. Other keys of the reply are ignored.
struct SavedDocumentPreview
{
    QString title{};
    qint64 memories = 0;
    // How many memory entries saving it adds.
    qint64 adds = 0;
    // Every member of a shared wyrle can read what is saved.
    bool sharedWyrle = false;

    static SavedDocumentPreview fromJson(const json::Reader &r);

    friend bool operator==(const SavedDocumentPreview &, const SavedDocumentPreview &) = default;
};

} // namespace quorell
