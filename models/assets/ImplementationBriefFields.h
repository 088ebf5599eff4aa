#pragma once

// The wire fields of the records of ImplementationBrief.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/assets/ImplementationBrief.h"

namespace quorell {

inline auto BriefTarget::jsonFields()
{
    return json::fields(json::optional("platform", &BriefTarget::platform),
        json::optional("framework", &BriefTarget::framework), json::optional("repo", &BriefTarget::repo),
        json::optional("path_hint", &BriefTarget::pathHint));
}

inline auto ImplementationBrief::jsonFields()
{
    return json::fields(json::optional("summary", &ImplementationBrief::summary),
        json::valueOr("source_assets", &ImplementationBrief::sourceAssets, {}),
        json::optional("component_tree", &ImplementationBrief::componentTree),
        json::valueOr("acceptance_criteria", &ImplementationBrief::acceptanceCriteria, {}),
        json::optional("target", &ImplementationBrief::target),
        json::valueOr("design_tokens", &ImplementationBrief::designTokens, {}),
        json::optional("layout_notes", &ImplementationBrief::layoutNotes),
        json::optional("responsive_notes", &ImplementationBrief::responsiveNotes),
        json::optional("constraints", &ImplementationBrief::constraints),
        json::optional("interaction_notes", &ImplementationBrief::interactionNotes),
        json::optional("accessibility_notes", &ImplementationBrief::accessibilityNotes));
}

} // namespace quorell
