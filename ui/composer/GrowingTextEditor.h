#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>

class QPlainTextEdit;

namespace quorell {

// The composer's text field: plain text that grows with its text and then
// scrolls. Return sends, Shift-Return breaks the line, Escape cancels, a held
// Space in an empty field records a voice message, pasted or dropped images
// come out as attachments. It owns no text: the owner sets it and hears
// every edit back through textEdited().
class GrowingTextEditor final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        bool isDisabled = false;
        // Keyboard focus once, when first shown.
        bool autoFocus = false;
        std::function<void()> onSend{};
        std::function<void()> onVoiceHoldStart{};
        std::function<void()> onVoiceHoldStop{};
        std::function<void()> onVoiceHoldCancel{};
        std::function<void()> onEscape{};
        std::function<void(bool focused)> onFocusChange{};
        // Image files by URL, other images as PNG data.
        std::function<void(const QList<QUrl> &files, const QList<QByteArray> &pngImages)> onAttachImages{};
    };

    explicit GrowingTextEditor(QWidget *parent = nullptr);

    // Idempotent: re-reads every input.
    void setInputs(Inputs inputs);

    QString text() const;
    // The owner's text; never echoed back through textEdited().
    void setText(const QString &text);

Q_SIGNALS:
    // Every edit the person makes.
    void textEdited(const QString &text);

private:
    Inputs m_inputs;
    QPlainTextEdit *m_edit;
};

} // namespace quorell
