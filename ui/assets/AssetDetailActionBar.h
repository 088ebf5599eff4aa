#pragma once

#include "models/assets/AssetAction.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;
class QBoxLayout;
class QMenu;
class QToolButton;

namespace quorell {

class ActionPhaseLabel;
class AssetDetailPaneModel;
class AssetSendToMenu;

// The controls that act on the asset of a detail pane: a button per status
// or utility action, the "Send To" menu and the "More" menu, every one going
// through AssetDetailPaneModel::perform. In the sectioned form the controls
// stand side by side while they fit, else one under the other; on the brief
// page always side by side, every button bordered. Hidden while it has
// nothing to show.
class AssetDetailActionBar final : public QWidget
{
    Q_OBJECT

public:
    enum class Form { sectioned, briefPage };

    static constexpr int spacing = 8;

    AssetDetailActionBar(AssetDetailPaneModel &pane, Form form, QWidget *parent = nullptr);

    bool isStacked() const { return m_isStacked; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The form asks for the height of the arrangement the width takes, so
    // it lays the bar out right before the bar itself rearranges.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ActionControl
    {
        AssetAction action;
        QAbstractButton *button;
        ActionPhaseLabel *label;
    };

    void refresh();
    void rebuildButtons(const QList<AssetAction> &actions);
    // A button that leaves while the pointer is on it stays, disabled, until
    // the pointer leaves it, so a second click meant for it lands on nothing.
    void keepLingering(const ActionControl &gone, int place);
    void dropLingering();
    void handFocusOn(int place);
    QAbstractButton *makeButton(const AssetAction &action, ActionPhaseLabel *&label);
    void fillMore(QMenu &menu);
    // Side by side while the controls fit the width, else stacked.
    void arrange();
    void placeControls();
    QList<QWidget *> shownControls() const;
    int sideBySideWidth() const;
    bool stacksAt(int width) const;

    AssetDetailPaneModel &m_pane;
    const Form m_form;
    // The controls' row or column; the bar places it over its whole area,
    // so that layouts ask the bar, not this box, for its height.
    QWidget *m_controls;
    QBoxLayout *m_layout;
    QList<ActionControl> m_buttons;
    std::optional<ActionControl> m_lingering;
    int m_lingeringPlace = 0;
    AssetSendToMenu *m_sendTo;
    QToolButton *m_more;
    ActionPhaseLabel *m_moreLabel;
    bool m_isStacked = false;
};

} // namespace quorell
