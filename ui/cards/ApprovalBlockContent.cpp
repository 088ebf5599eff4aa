/*
 * Pure decisions for the approval card: plain values go in, and enums, strings or an outcome line
 * come out, with no widget touched and no state kept. Each function tests its cases in order of
 * priority, so moving a test changes which case wins.
 */
#include "ui/cards/ApprovalBlockContent.h"

#include "base/text/Whitespace.h"

namespace quorell::approvalblock {

namespace {

bool isPlanMarker(QChar c)
{
    // Space and tab count as markers, so "## **Ship it**" loses the mix at both ends in one pass
    // and becomes "Ship it"; markers inside the line stay.
    return c == u'#' || c == u'*' || c == u'-' || c == u' ' || c == u'\t';
}

QString trimmedOfPlanMarkers(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isPlanMarker(line[start]))
        ++start;
    while (end > start && isPlanMarker(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

} // namespace

QString planPreviewLine(const QString &summary)
{
    for (const QString &line : text::splitLines(summary)) {
        const QString trimmed = trimmedOfPlanMarkers(line);
        // A rule such as "---" trims to nothing and is passed over.
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return summary;
}

Controls controlsFor(const AlongsideApproval &approval)
{
    // Three answers win over any choices, but with one or two answers a non-empty choice list
    // wins.
    if (approval.answers.size() >= 3)
        return Controls::answers;
    if (!approval.choices.isEmpty())
        return Controls::choices;
    return Controls::primary;
}

SummaryForm summaryFormFor(bool showsDetails, bool isPlan, const std::optional<int> &maxTextHeight)
{
    // Tested before the height bound, so an expanded plan is never `fitted`.
    if (showsDetails && isPlan)
        return SummaryForm::plan;
    if (showsDetails && maxTextHeight)
        return SummaryForm::fitted;
    return SummaryForm::text;
}

QString summaryText(const QString &summary, bool showsDetails, bool isPlan)
{
    return !showsDetails && isPlan ? planPreviewLine(summary) : summary;
}

OutcomeLine outcomeLine(const AlongsideApprovalsOutcome &outcome)
{
    using Kind = AlongsideApprovalsOutcome::Kind;
    const QString checkmark = QStringLiteral("checkmark");
    const QString xmark = QStringLiteral("xmark");
    switch (outcome.kind) {
    case Kind::approved:
        return {checkmark, QStringLiteral("Approved")};
    case Kind::denied:
        return {xmark, QStringLiteral("Denied")};
    case Kind::answered:
        return {checkmark, QStringLiteral("Answered")};
    case Kind::noLongerWaiting:
        return {std::nullopt, QStringLiteral("No longer waiting")};
    case Kind::chose:
        return {outcome.denied ? xmark : checkmark, outcome.choice};
    }
    // Reached only by a value outside the enumerators; gives an empty line without a symbol.
    return {std::nullopt, QString()};
}

Arrangement arrangementFor(bool compact, bool accessibilityTextSize, int rowWidth, int rowWithToggleWidth,
    int available)
{
    if (compact)
        return Arrangement::compact;
    if (accessibilityTextSize)
        return Arrangement::stacked;
    // With a row of 200, or 290 with the toggle, 300 available gives row, 250 compact and 150
    // stacked.
    if (rowWithToggleWidth <= available)
        return Arrangement::row;
    if (rowWidth <= available)
        return Arrangement::compact;
    return Arrangement::stacked;
}

} // namespace quorell::approvalblock
