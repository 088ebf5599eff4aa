#pragma once

#include "ui/composer/ChatTextActions.h"

#include <QtWidgets/QWidget>

namespace quorell {

class ChatTextView;
class Clock;

// The composer's text field: plain text that grows with its text and then
// scrolls. Return sends, Shift-Return breaks the line, Escape cancels, a held
// Space in an empty field records a voice message, pasted or dropped images
// come out as attachments. It owns no text: the owner sets it and hears
// every edit back through textEdited().
//
// It is one line high at least (30 px), grows a line at a time up to 140 px
// and then scrolls with a vertical scroll bar. The text view inside is named
// "composer".
class GrowingTextEditor final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        bool isDisabled = false;
        // Keyboard focus once, when first shown.
        bool autoFocus = false;
        // Sending leaves the caret in the field.
        ChatTextActions actions{};
    };

    // The Space hold waits on the clock.
    explicit GrowingTextEditor(Clock &holdClock, QWidget *parent = nullptr);

    // Idempotent: re-reads every input.
    void setInputs(Inputs inputs);

    QString text() const;
    // The owner's text; never echoed back through textEdited().
    void setText(const QString &text);

Q_SIGNALS:
    // Every edit the person makes.
    void textEdited(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void installCallbacks();
    void fitHeight();
    void requestAutoFocus();
    void performAutoFocus();

    Inputs m_inputs;
    ChatTextView *m_view;
    bool m_didAutoFocus = false;
};

} // namespace quorell
