#pragma once

#include <QtWidgets/QAbstractButton>

#include <functional>

namespace quorell {

class SmallSpinner;

struct ComposerMicInputs
{
    bool isRecordingVoice = false;
    bool isVoiceBusy = false;
    bool isMicDisabled = false;
    // micClicked of the composer.
    std::function<void()> onClick{};
};

// The composer's voice button ("composer-mic"), 30 by 30, all of it
// clickable: "mic" in the secondary text colour, "mic.fill" in the accent
// colour while recording, a small spinner while the owner's capture is busy;
// 0.4 opacity while disabled. A click leaves keyboard focus in the editor.
class ComposerMicButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;

    explicit ComposerMicButton(QWidget *parent = nullptr);

    // Idempotent: re-reads the face, texts and enabled state.
    void setInputs(const ComposerMicInputs &inputs);
    QString symbol() const;
    bool showsSpinner() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    ComposerMicInputs m_inputs;
    SmallSpinner *m_spinner;
};

} // namespace quorell
