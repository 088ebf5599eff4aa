#pragma once

#include "viewmodels/composer/ClaudeUsage.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractButton>

#include <functional>

namespace quorell {

class ClaudePie;
class OneLineText;

// The chip of the most pressing Claude reading: a pie and a short text. A
// click opens the usage popover above it, or hands the click to `openSheet`
// when one is given. Object name "composer-claude-usage".
class ClaudeUsageChip final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Inputs
    {
        // What the popover shows.
        ClaudeUsage usage{};
        ClaudeUsage::Chip chip{};
        // Minimum height.
        int height = 28;
        QFont font{};
        // When set, a click calls it instead of opening the popover, and the
        // chip shows the short text.
        std::function<void()> openSheet{};
    };

    explicit ClaudeUsageChip(Inputs inputs, QWidget *parent = nullptr);
    ~ClaudeUsageChip() override;

    // Idempotent; an open popover shows the new readings.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }
    QString hint() const;

    bool isOpen() const { return m_popover != nullptr; }
    // The popover while it is open.
    QWidget *popover() const { return m_popover; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColours();
    void open();

    Inputs m_inputs;
    ClaudePie *m_pie;
    OneLineText *m_text;
    QPointer<QWidget> m_popover;
};

namespace ClaudeUsageChipSlot {

// The usage chip of the composer's controls row for the readings as of now:
// 28 high, caption font, a click opens the popover; null when the readings
// give no chip.
QWidget *composerChip(const ClaudeUsage &usage, QWidget *parent);

} // namespace ClaudeUsageChipSlot

} // namespace quorell
