/*
 * Brings status words into one form and matches them against literal lists; isOneOfWords does not
 * normalise its input.
 */
#include "models/common/StatusWord.h"

#include "base/text/Whitespace.h"

namespace quorell {

QString normalizedStatusWord(QStringView word)
{
    // Trimming must come before the replacements, or outer blanks would turn into underscores: "
    // In-Progress " gives "in_progress".
    QString result = text::trimWhitespaceAndNewlines(word).toLower();
    result.replace(QLatin1Char('-'), QLatin1Char('_'));
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    return result;
}

QString normalizedRunStatusWord(QStringView word)
{
    QString result = normalizedStatusWord(word);
    // A word of blanks alone is empty by now too.
    if (result.isEmpty())
        return QStringLiteral("pending");
    return result;
}

bool isOneOfWords(QStringView word, std::initializer_list<const char *> candidates)
{
    for (const char *candidate : candidates) {
        if (word == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace quorell
