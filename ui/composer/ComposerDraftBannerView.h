#pragma once

#include "viewmodels/composer/ComposerDraftBanner.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;

namespace quorell {

class PlainTextButton;

// The composer's line about a draft on another device: the device's symbol
// and the text, and for a conflict the buttons "Add below mine" and "Keep
// mine", beside the text while they fit the width and under it otherwise.
// Hidden without a banner.
class ComposerDraftBannerView final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::optional<ComposerDraftBanner> banner{};
        std::function<void()> addBelowMine{};
        std::function<void()> keepMine{};
    };

    explicit ComposerDraftBannerView(QWidget *parent = nullptr);

    // Idempotent.
    void setInputs(Inputs inputs);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void paintInk();

    Inputs m_inputs;
    QBoxLayout *m_layout;
    QWidget *m_lead;
    QLabel *m_symbol;
    QLabel *m_text;
    QWidget *m_buttons;
    PlainTextButton *m_addBelow;
    PlainTextButton *m_keepMine;
};

} // namespace quorell
