#pragma once

#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace quorell {

class OneLineText;
class SidebarButton;
class SymbolMark;
class WyrleIcon;
class WyrleSwitcherPopup;

// The switcher at the top of the sidebar: a button ("wyrle-switcher") with
// the current wyrle's icon and name, up to two lines about the other
// wyrles and the up-down chevron. Pressing it opens the popup of wyrles
// under it while the switcher's showSwitcher is true. It reads the switcher
// again at each of its changes and reports its own width to it.
class WyrleSwitcherHeader final : public QWidget
{
    Q_OBJECT

public:
    // switcher outlives the header.
    explicit WyrleSwitcherHeader(WyrleSwitcher &switcher, QWidget *parent = nullptr);
    ~WyrleSwitcherHeader() override;

    // The evaluation shown now.
    const WyrleSwitcher::Header &shown() const { return m_shown; }
    SidebarButton *button() const { return m_button; }
    // The open popup, none while closed.
    WyrleSwitcherPopup *popup() const;

Q_SIGNALS:
    // The header evaluated the switcher again.
    void refreshed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A header that goes from the screen (the sidebar collapsed) takes its popup along.
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void showLines(const QList<OtherWyrleLine> &lines);
    void openOrClosePopup();

    WyrleSwitcher &m_switcher;
    WyrleSwitcher::Header m_shown;
    SidebarButton *m_button;
    WyrleIcon *m_icon;
    OneLineText *m_title;
    QVBoxLayout *m_lines;
    QList<QWidget *> m_lineWidgets;
    QPointer<WyrleSwitcherPopup> m_popup;
};

} // namespace quorell
