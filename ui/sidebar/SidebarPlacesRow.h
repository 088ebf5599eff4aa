#pragma once

#include "models/navigation/ShellSidebarItem.h"
#include "ui/sidebar/SidebarButton.h"
#include "viewmodels/sidebar/SidebarPlaceItems.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace quorell {

// One button of the compact places row: the place's symbol on a rounded
// fill, its title as tooltip and accessible name. Selected it is the ink of
// a key selection on the accent while the window is key, and the accent on
// the unemphasised selection colour when it is not; otherwise the accent on
// nothing.
class SidebarPlaceIconButton final : public SidebarButton
{
    Q_OBJECT

public:
    static constexpr int minHeight = 32;
    static constexpr qreal radius = 8;
    static constexpr int symbolSide = 18;

    SidebarPlaceIconButton(const SidebarPlace &place, QWidget *parent = nullptr);

    const SidebarPlace &place() const { return m_place; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QColor symbolInk() const;
    // None while not selected.
    std::optional<QColor> fill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    SidebarPlace m_place;
    bool m_selected = false;
};

// The compact row of place buttons below the Overview and Tasks list, in
// the order of compactPlaces; each press goes through the selection setter,
// the place already shown included.
class SidebarPlacesRow final : public QWidget
{
    Q_OBJECT

public:
    using Select = std::function<void(const ShellSidebarItem &item)>;

    explicit SidebarPlacesRow(Select select, QWidget *parent = nullptr);

    // People shows only for a shared wyrle.
    void setCurrentWyrleType(const std::optional<WyrleType> &type);
    void setSelection(const std::optional<ShellSidebarItem> &selection);

    QList<SidebarPlaceIconButton *> buttons() const { return m_buttons; }

private:
    void rebuild();

    Select m_select;
    std::optional<WyrleType> m_wyrleType;
    std::optional<ShellSidebarItem> m_selection;
    QList<SidebarPlaceIconButton *> m_buttons;
    QHBoxLayout *m_layout;
};

} // namespace quorell
