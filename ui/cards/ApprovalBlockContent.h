#pragma once

#include "models/timeline/AlongsideApproval.h"
#include "models/activity/AlongsideApprovalsOutcome.h"

#include <QtCore/QString>

#include <optional>

// What the approval card shows, decided from its inputs alone.
namespace quorell::approvalblock {

// The one line a collapsed plan shows: the first line that is not empty once
// heading, bullet and emphasis markers and blanks are trimmed from its ends;
// the whole summary when no line is left.
QString planPreviewLine(const QString &summary);

// Which answer controls an asking card offers, the first that applies.
enum class Controls {
    answers, // three or more answer actions, stacked
    choices, // the choice strings, stacked
    primary, // one or two answer actions, else Approve and Deny
};
Controls controlsFor(const AlongsideApproval &approval);

// How the summary shows.
enum class SummaryForm {
    plan,   // the rendered plan in a scroll area of bounded height
    fitted, // the full text, scrolling inside the height bound when taller
    text,   // the text, one line while collapsed
};
SummaryForm summaryFormFor(bool showsDetails, bool isPlan, const std::optional<int> &maxTextHeight);
// The text of the `text` form: a collapsed plan shows its preview line.
QString summaryText(const QString &summary, bool showsDetails, bool isPlan);

// The line that replaces the controls once an item is settled.
struct OutcomeLine
{
    // A symbol name drawn in the accent colour, none for "No longer waiting".
    std::optional<QString> symbol;
    QString text;
    bool operator==(const OutcomeLine &) const = default;
};
OutcomeLine outcomeLine(const AlongsideApprovalsOutcome &outcome);

// How the one or two primary buttons and the Details toggle are laid out.
enum class Arrangement {
    row,     // the buttons in a row, the toggle at the trailing end
    compact, // the buttons in a row, the toggle under them
    stacked, // each button on its own row, the toggle last
};
// rowWidth: the buttons side by side; rowWithToggleWidth: that row with the
// toggle after a flexible space. Compact layouts always stack the toggle
// under the row, accessibility text sizes stack everything; otherwise the
// first arrangement that fits the available width.
Arrangement arrangementFor(bool compact, bool accessibilityTextSize, int rowWidth, int rowWithToggleWidth,
    int available);

} // namespace quorell::approvalblock
