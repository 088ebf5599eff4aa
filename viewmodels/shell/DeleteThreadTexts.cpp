/*
 * Builds the title and the message of the question asked before a thread is deleted.
 */
#include "viewmodels/shell/DeleteThreadTexts.h"

#include "models/workspace/Thread.h"

namespace quorell {

QString deleteThreadConfirmationTitle(const Thread &thread)
{
    // A missing title and an empty one both end as Untitled: nullopt becomes an empty string here,
    // which the isEmpty check below catches.
    const QString title = thread.title.value_or(QString());
    return QStringLiteral("Delete “") + (title.isEmpty() ? QStringLiteral("Untitled") : title) + QStringLiteral("”?");
}

QString deleteThreadConfirmationMessage(WyrleType wyrleType)
{
    if (wyrleType == WyrleType::shared)
        return QStringLiteral("The thread and its messages are removed for everyone in this wyrle.");
    return QStringLiteral("The thread and its messages are removed.");
}

} // namespace quorell
