#pragma once

#include "models/assets/AssetAction.h"

#include <QtWidgets/QAbstractButton>

#include <functional>

class QPushButton;
class QWidget;

namespace quorell {

class AssetLibraryPageModel;
struct Asset;

// A compact button for one asset action: filled when prominent, outlined
// otherwise, half transparent while disabled. A click calls perform once.
class AssetActionButton final : public QAbstractButton
{
    Q_OBJECT

public:
    AssetActionButton(const AssetAction &action, bool isProminent, bool isDisabled, std::function<void()> perform,
        QWidget *parent = nullptr);

    void setDisabledAction(bool isDisabled);
    const AssetAction &action() const { return m_action; }
    bool isProminent() const { return m_isProminent; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    AssetAction m_action;
    bool m_isProminent;
    bool m_isDisabled;
    std::function<void()> m_perform;
};

// The button of one asset action: its title and symbol, destructive for
// deleting a proposal; a click runs the action on the page, its answer aside.
QPushButton *assetActionButton(AssetLibraryPageModel &page, const AssetAction &action, const Asset &asset,
    QWidget *parent = nullptr);

} // namespace quorell
