/*
 * Builds the English texts about saved documents: list lines, the section footer and the removal
 * question. The functions keep no state, and those that name the provider share providerName().
 */
#include "viewmodels/wyrlesettings/SavedDocumentTexts.h"

#include "base/time/LocaleDateFormat.h"

#include <QtCore/QLocale>

#include <algorithm>

namespace quorell::saveddocuments {

QString providerName(const QString &provider)
{
    // Whatever isn't exactly "notion" is named Google Drive, an empty or unknown provider
    // included.
    return provider == QLatin1String("notion") ? QStringLiteral("Notion") : QStringLiteral("Google Drive");
}

QString subtitle(const SavedDocument &document, const QLocale &locale)
{
    // Parts are added in a fixed order: 12 memories with subpages start as "12 memories · With the
    // pages inside it", then come the date and any trouble with the source.
    QString text = QString::number(document.memories) + QStringLiteral(" memories");
    if (document.includeSubpages)
        text += QStringLiteral(" · With the pages inside it");
    // Converted before the date is taken: 23:30 UTC is already the next day two hours further
    // east.
    text += QStringLiteral(" · Saved ")
        + locale.toString(document.savedAt.toLocalTime().date(), dayMonthFormat(locale, u"MMM", true));
    switch (document.state) {
    case SavedDocumentState::current:
        break;
    case SavedDocumentState::notUpdating:
        text += QStringLiteral(" · No longer updating: this wyrle no longer uses it");
        break;
    case SavedDocumentState::sourceGone:
        text += QStringLiteral(" · Source no longer available in ") + providerName(document.provider);
        break;
    }
    return text;
}

QString sectionFooter(const QList<SavedDocument> &documents)
{
    const QString removing = QStringLiteral("Removing a document removes every memory that came from it.");
    // One editable document is enough for the longer footer; an empty list gets the short one.
    const bool anyEditable =
        std::any_of(documents.begin(), documents.end(), [](const SavedDocument &d) { return d.editable; });
    return anyEditable ? removing + QStringLiteral(" Editing one of its memories in Memory changes the document too.")
                       : removing;
}

QString removalTitle(const std::optional<SavedDocument> &document)
{
    return QStringLiteral("Remove ") + (document ? document->title : QStringLiteral("this document"))
        + QStringLiteral(" from memory?");
}

QString removalMessage(const SavedDocument &document)
{
    // Both values go in with one call, so a "%2" inside the first would not be replaced.
    return QStringLiteral("Its %1 memories leave this wyrle. It stays in %2.")
        .arg(QString::number(document.memories), providerName(document.provider));
}

} // namespace quorell::saveddocuments
