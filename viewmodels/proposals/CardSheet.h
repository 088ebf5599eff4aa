#pragma once

#include "services/analytics/FeatureAction.h"

namespace quorell::proposalcard {

// Which of a proposal card's sheets is open; a sheet is known by its case.
enum class CardSheet { requestChanges, edit };

// Which question a proposal card asks before it acts.
enum class Confirmation { decline, withdraw };

// The action a card's button records when it opens a sheet or a question:
// "Request Changes…", "Edit…", "Decline…" and "Withdraw…".
FeatureAction openingAction(CardSheet sheet);
FeatureAction openingAction(Confirmation confirmation);

} // namespace quorell::proposalcard
