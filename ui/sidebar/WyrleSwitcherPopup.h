#pragma once

#include "viewmodels/sidebar/WyrleSwitcherListModel.h"

#include "ui/design/StonePopup.h"

namespace quorell {

class WyrleSwitcherList;

// The switcher's popup: the list of wyrles on the surface colour, shown
// under the header's button.
class WyrleSwitcherPopup final : public StonePopup
{
    Q_OBJECT

public:
    explicit WyrleSwitcherPopup(WyrleSwitcherListFields fields, QWidget *parent = nullptr);

    WyrleSwitcherList *list() const { return m_list; }
    // Shows the popup with its top left corner just under the anchor's, the
    // keyboard on the selected wyrle's row.
    void showUnder(const QWidget &anchor);

private:
    WyrleSwitcherList *m_list;
};

} // namespace quorell
