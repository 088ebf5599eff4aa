#pragma once

#include "models/memory/SavedDocument.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class QLocale;

namespace quorell {

// The words the saved-documents section and the save page show.
namespace saveddocuments {

// "Notion" for exactly "notion", "Google Drive" for every other provider.
QString providerName(const QString &provider);
// "3 memories · With the pages inside it · Saved Jan 5, 2026 · …": always
// the plural, the date in the locale's abbreviated style.
QString subtitle(const SavedDocument &document, const QLocale &locale);
// The long form when any document writes its edits back.
QString sectionFooter(const QList<SavedDocument> &documents);
// "this document" stands in while none is being removed.
QString removalTitle(const std::optional<SavedDocument> &document);
QString removalMessage(const SavedDocument &document);

} // namespace saveddocuments

} // namespace quorell
