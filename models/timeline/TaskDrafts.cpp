#include "models/timeline/TaskDrafts.h"

#include "base/text/CaseFolding.h"
#include "base/text/Graphemes.h"
#include "base/text/SafeRegex.h"
#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace quorell {
namespace {

constexpr qsizetype maximumDrafts = 20;
constexpr qsizetype maximumTitleScalars = 240;

const QRegularExpression &listItemPattern()
{
    // \s and \d are Unicode-aware, as the item lines come from any language.
    // The title ends at its last non-blank character, found without a lazy
    // search that would re-scan every trailing blank run.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:[-*+]|\d+[.)])\s+(?:\[(?<check>[ xX])\]\s*)?(?<title>.*\S)\s*$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The title of an open item, or empty when the line holds none.
QString openItemTitle(const QString &line)
{
    const std::optional<QRegularExpressionMatch> match = text::firstMatch(listItemPattern(), line);
    if (!match || !match->hasMatch())
        return {};
    if (match->captured(u"check").toLower() == QLatin1String("x"))
        return {};
    // Cut from the line itself: the match ran on a copy without lone surrogates.
    const QStringView matchedTitle =
        QStringView(line).sliced(match->capturedStart(u"title"), match->capturedLength(u"title"));
    QString title = text::trimWhitespaceAndNewlines(matchedTitle);
    const QLatin1String bold("**");
    if (title.startsWith(bold) && title.endsWith(bold) && text::graphemeCount(title) > 3)
        title = text::trimWhitespaceAndNewlines(QStringView(title).sliced(2, title.size() - 4));
    // The cut is not moved to a word boundary and not collapsed again.
    return text::truncatedToScalars(text::collapsedWhitespace(title), maximumTitleScalars);
}

} // namespace

QList<CreateTaskDraft> taskDrafts(QStringView content)
{
    QList<CreateTaskDraft> drafts;
    QSet<QString> seenKeys;
    for (const QString &line : text::splitLines(content)) {
        if (line.isEmpty())
            continue;
        const QString title = openItemTitle(line);
        if (title.isEmpty())
            continue;
        const QString key = text::caseFolded(text::collapsedWhitespace(title));
        if (seenKeys.contains(key))
            continue;
        seenKeys.insert(key);
        drafts.append(CreateTaskDraft{.id = QUuid::createUuid(), .title = title, .body = std::nullopt});
        if (drafts.size() == maximumDrafts)
            break;
    }
    return drafts;
}

} // namespace quorell
