#pragma once

#include "viewmodels/sidebar/WyrleSwitcherListModel.h"

#include <QtWidgets/QFrame>

namespace quorell {

class WyrleSwitcherList;

// The switcher's popup: the list of wyrles on the surface colour, shown
// under the header's button. Clicking outside it or Escape closes it, and
// every close says dismissed().
class WyrleSwitcherPopup final : public QFrame
{
    Q_OBJECT

public:
    explicit WyrleSwitcherPopup(WyrleSwitcherListFields fields, QWidget *parent = nullptr);

    WyrleSwitcherList *list() const { return m_list; }
    // Shows the popup with its top left corner just under the anchor's, the
    // keyboard on the selected wyrle's row.
    void showUnder(const QWidget &anchor);

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    WyrleSwitcherList *m_list;
};

} // namespace quorell
