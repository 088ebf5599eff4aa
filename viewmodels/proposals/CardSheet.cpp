/*
 * Maps each sheet and each question of a proposal card to the feature action recorded for its
 * button, through two overloads of one function.
 */
#include "viewmodels/proposals/CardSheet.h"

namespace quorell::proposalcard {

FeatureAction openingAction(CardSheet sheet)
{
    switch (sheet) {
    case CardSheet::requestChanges:
        return FeatureAction::proposalsRequestChanges;
    case CardSheet::edit:
        return FeatureAction::proposalsEdit;
    }
    // Reached only by a value outside the enumerators, which then counts as an edit.
    return FeatureAction::proposalsEdit;
}

FeatureAction openingAction(Confirmation confirmation)
{
    switch (confirmation) {
    case Confirmation::decline:
        return FeatureAction::proposalsDecline;
    case Confirmation::withdraw:
        return FeatureAction::proposalsWithdraw;
    }
    return FeatureAction::proposalsWithdraw;
}

} // namespace quorell::proposalcard
