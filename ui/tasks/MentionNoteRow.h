#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorell {

class TextLinkButton;

// A footnote under the mentions: a partial check in the tertiary colour, or
// a failed one in the error colour with "Try Again".
class MentionNoteRow final : public QWidget
{
    Q_OBJECT

public:
    struct TryAgain
    {
        // What assistive technology calls the button.
        QString accessibleName;
        std::function<void()> onPress;
    };

    explicit MentionNoteRow(QWidget *parent = nullptr);

    // None shows no button.
    void present(const QString &text, StoneColor ink, std::optional<TryAgain> tryAgain);

    QString text() const;
    bool offersTryAgain() const;
    void pressTryAgain() const;

private:
    QLabel *m_text;
    TextLinkButton *m_tryAgain;
    std::function<void()> m_onTryAgain;
};

} // namespace quorell
