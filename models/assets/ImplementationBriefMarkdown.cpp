/*
 * Renders an asset's brief as Markdown. markdown decodes the asset once, then small builders turn
 * each part into an optional body, and appendBriefMarkdownSection adds a heading only for a body
 * that has text. A builder with nothing to say returns none, which is how a whole section drops
 * out.
 */
#include "models/assets/ImplementationBrief.h"

#include "base/text/Whitespace.h"
#include "models/assets/Asset.h"

namespace quorell {

namespace {

QString briefMarkdownCode(const QString &text)
{
    return QLatin1Char('`') + text + QLatin1Char('`');
}

// A "## " section, only when its body is something once trimmed; the items
// inside a body go in as stored, only the body's ends are trimmed.
void appendBriefMarkdownSection(QStringList &sections, QLatin1StringView title, const std::optional<QString> &body)
{
    // The title "Layout" with the body " grid " gives "## Layout", a blank line and "grid".
    if (const std::optional<QString> trimmed = text::trimmedNonEmpty(body))
        sections.append(QStringLiteral("## ") + title + QStringLiteral("\n\n") + *trimmed);
}

std::optional<QString> briefMarkdownLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> briefMarkdownSourceAssets(const QList<BriefSourceAsset> &assets)
{
    // An asset with an empty title still gets its "- " line, so the list has one line for each
    // asset.
    QStringList lines;
    for (const BriefSourceAsset &asset : assets)
        lines.append(QStringLiteral("- ") + asset.title);
    return briefMarkdownLines(lines);
}

std::optional<QString> briefMarkdownComponentTree(const std::optional<QString> &tree)
{
    // The blank test has to come before the fences go on: a fenced blank is no longer blank, and
    // the section would appear with an empty block. Trimming also takes the indent of the first
    // line, while later lines keep theirs.
    const std::optional<QString> trimmed = text::trimmedNonEmpty(tree);
    if (!trimmed)
        return std::nullopt;
    return QStringLiteral("```\n") + *trimmed + QStringLiteral("\n```");
}

std::optional<QString> briefMarkdownCriteria(const QStringList &criteria)
{
    QStringList lines;
    // Numbers start at 1, so the criteria "a" and "b" become "1. a" and "2. b".
    for (qsizetype i = 0; i < criteria.size(); ++i)
        lines.append(QString::number(i + 1) + QStringLiteral(". ") + criteria.at(i));
    return briefMarkdownLines(lines);
}

std::optional<QString> briefMarkdownTarget(const std::optional<BriefTarget> &target)
{
    if (!target)
        return std::nullopt;
    QStringList lines;
    if (const std::optional<QString> stack = target->stackLabel())
        lines.append(QStringLiteral("- Platform: ") + *stack);
    // Only absence drops this line and the path hint; an empty text still gives a line, unlike the
    // platform line, where stackLabel leaves empty parts out.
    if (target->repo)
        lines.append(QStringLiteral("- Repo: ") + briefMarkdownCode(*target->repo));
    if (target->pathHint)
        lines.append(QStringLiteral("- Path hint: ") + briefMarkdownCode(*target->pathHint));
    return briefMarkdownLines(lines);
}

std::optional<QString> briefMarkdownTokens(const QList<BriefDesignToken> &tokens)
{
    QStringList lines;
    for (const BriefDesignToken &token : tokens) {
        // A token "gap" with the value "8px" reads "- `gap`: 8px"; without a value the line ends
        // after the name.
        QString line = QStringLiteral("- ") + briefMarkdownCode(token.name);
        if (token.value)
            line += QStringLiteral(": ") + *token.value;
        lines.append(line);
    }
    return briefMarkdownLines(lines);
}

} // namespace

std::optional<QString> ImplementationBrief::markdown(const Asset &asset)
{
    // One read serves both forms: a description that is not brief JSON goes
    // as its trimmed text, unchanged.
    const DecodeResult decoded = decode(asset);
    // This test must precede the one on brief, which is none for a failure as well; in the other
    // order the plain text would be lost.
    if (decoded.kind == DecodeResult::Kind::failed)
        return text::trimmedNonEmpty(asset.description);
    const std::optional<ImplementationBrief> &brief = decoded.brief;
    // Covers both an asset of another kind and a brief that was read but is empty.
    if (!brief)
        return std::nullopt;

    // The order of these calls is the order of the sections in the result.
    QStringList sections;
    appendBriefMarkdownSection(sections, QLatin1StringView("Summary"), brief->summary);
    appendBriefMarkdownSection(sections, QLatin1StringView("Source assets"),
        briefMarkdownSourceAssets(brief->sourceAssets));
    appendBriefMarkdownSection(sections, QLatin1StringView("Component tree"),
        briefMarkdownComponentTree(brief->componentTree));
    appendBriefMarkdownSection(sections, QLatin1StringView("Acceptance criteria"),
        briefMarkdownCriteria(brief->acceptanceCriteria));
    appendBriefMarkdownSection(sections, QLatin1StringView("Target"), briefMarkdownTarget(brief->target));
    appendBriefMarkdownSection(sections, QLatin1StringView("Design tokens"), briefMarkdownTokens(brief->designTokens));
    appendBriefMarkdownSection(sections, QLatin1StringView("Layout"), brief->layoutNotes);
    appendBriefMarkdownSection(sections, QLatin1StringView("Responsive"), brief->responsiveNotes);
    appendBriefMarkdownSection(sections, QLatin1StringView("Constraints"), brief->constraints);
    appendBriefMarkdownSection(sections, QLatin1StringView("Interactions"), brief->interactionNotes);
    appendBriefMarkdownSection(sections, QLatin1StringView("Accessibility"), brief->accessibilityNotes);
    // Can happen although decode drops empty briefs: a layout note of one space, or a target with
    // no fields set, counts as content there but leaves no body here.
    if (sections.isEmpty())
        return std::nullopt;
    // Sections stand one blank line apart, and the text ends in a single newline.
    return sections.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

} // namespace quorell
