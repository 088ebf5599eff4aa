#pragma once

#include "viewmodels/composer/ComposerAttachRules.h"

#include <QtWidgets/QToolButton>

#include <functional>

class QMenu;

namespace quorell {

class SmallSpinner;

struct ComposerAttachButtonInputs
{
    ComposerAttachState state{};
    // "Photo Library": the photo picker.
    std::function<void()> onPhotoLibrary{};
    // "Choose File…": the open panel.
    std::function<void()> onChooseFile{};
};

// The attach menu at the leading end of the composer's bottom row
// ("composer-attach", "Attach"): a plus in the secondary text colour, or a
// small spinner while a batch uploads, in a 30 by 30 hit area. Always shown,
// disabled as isAttachDisabled says. Its menu holds "Photo Library" and
// "Choose File…", which call the owner's callbacks.
class ComposerAttachButton final : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;

    explicit ComposerAttachButton(QWidget *parent = nullptr);

    void setInputs(const ComposerAttachButtonInputs &inputs);
    QMenu &attachMenu() const { return *m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ComposerAttachButtonInputs m_inputs;
    QMenu *m_menu;
    SmallSpinner *m_spinner;
};

} // namespace quorell
