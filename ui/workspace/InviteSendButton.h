#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

// The people page's send button: the full width, 12 above and below its
// label, on a rounded rectangle that is filled (the button colours) once an
// address is typed and quiet (the surface) before; a small spinner and
// "Sending…" while an invitation goes.
class InviteSendButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit InviteSendButton(QWidget *parent = nullptr);

    void setFilled(bool filled);
    void setSending(bool sending);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the spinner (while sending) and the text begin, centred together.
    int labelLeft() const;
    void placeSpinner();

    bool m_filled = false;
    bool m_sending = false;
    QWidget *m_spinner;
};

} // namespace quorell
