/*
 * Prepares what adding a task needs: a cleaned title, a comparison of two titles and a new key.
 */
#include "viewmodels/tasks/NewTaskTitle.h"

#include "base/text/Normalization.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"

namespace quorell {

QString normalizedTaskTitle(QStringView typed)
{
    return text::collapsedWhitespace(typed);
}

bool isSameTaskTitle(QStringView a, QStringView b)
{
    // Identical text is settled without normalizing. Otherwise form C makes "é" as one code point
    // equal to "e" followed by a combining accent.
    return a == b
        || text::boundedNormalized(a, QString::NormalizationForm_C)
        == text::boundedNormalized(b, QString::NormalizationForm_C);
}

QString newTaskIdempotencyKey()
{
    return text::newUuid(text::LetterCase::lower);
}

} // namespace quorell
