#pragma once

#include "ui/design/Typography.h"

#include <QtCore/QString>

namespace quorell {

// The voice the appearance pane edits before it is saved: a selection of
// its own, compared exactly (no trimming) with the saved one.
class TypographyDraft
{
public:
    explicit TypographyDraft(TypographySelection saved)
        : m_selection(std::move(saved))
    {
    }

    const TypographySelection &selection() const { return m_selection; }
    bool differsFrom(const TypographySelection &saved) const { return m_selection != saved; }

    // The picker's choice. The custom preset without a family of the draft's
    // own needs a font first: false, and the draft keeps its preset. Any
    // other choice keeps the family, for a later return to custom.
    [[nodiscard]] bool choose(TypographyVariant preset);
    // A family picked in the font sheet: the custom preset with it.
    void pickFont(const QString &family);
    void discard(const TypographySelection &saved) { m_selection = saved; }

private:
    TypographySelection m_selection;
};

// The picker's label of a preset: the custom one names the draft's family.
QString typographyPresetLabel(TypographyVariant preset, const std::optional<QString> &draftFamily);
// The footer line that says what a preset is.
QString typographyPresetDescription(TypographyVariant preset);

} // namespace quorell
