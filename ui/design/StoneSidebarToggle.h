#pragma once

#include "ui/design/StoneToolbarButton.h"
#include "viewmodels/common/Binding.h"
#include "viewmodels/shell/HomeState.h"

#include <functional>
#include <optional>

namespace quorell {

// Whether the sidebar shows now, as the split view answers it: yes, no, or
// no value when it cannot tell.
using SidebarShownQuery = std::function<std::optional<bool>()>;

// The visibility a press of the sidebar toggle asks for: the system's answer
// when it has one, else the opposite of what the binding holds (automatic
// counts as shown).
SplitColumnVisibility nextColumnVisibility(SplitColumnVisibility current, std::optional<bool> systemShowsSidebar);

// The window toolbar's sidebar button (Ctrl+Shift+S). The desktop shell's
// query always answers no value, so the binding alone decides; an empty
// query means the same.
class StoneSidebarToggle final : public StoneToolbarButton
{
    Q_OBJECT

public:
    explicit StoneSidebarToggle(Binding<SplitColumnVisibility> visibility, SidebarShownQuery systemShowsSidebar = {},
        QWidget *parent = nullptr);

private:
    void toggle();

    Binding<SplitColumnVisibility> m_visibility;
    SidebarShownQuery m_systemShowsSidebar;
};

} // namespace quorell
