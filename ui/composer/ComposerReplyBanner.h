#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class OneLineText;
class PlainSymbolButton;

struct ComposerReplyInputs
{
    // Present while the person replies to a message.
    std::optional<QString> replyingToPreview{};
    // Ends the reply; none: the cancel button does nothing.
    std::function<void()> onCancelReply{};
};

// The line above the editor card while replying: which message, on one line
// cut at its end, and a cancel button at the trailing edge. Hidden without a
// preview.
class ComposerReplyBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit ComposerReplyBanner(QWidget *parent = nullptr);

    // Idempotent.
    void setInputs(const ComposerReplyInputs &inputs);
    QString text() const;

private:
    ComposerReplyInputs m_inputs;
    OneLineText *m_text;
    PlainSymbolButton *m_cancel;
};

} // namespace quorell
