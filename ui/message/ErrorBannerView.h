#pragma once

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace quorell {

// A compact warning: the warning symbol and a message in the error colour,
// and a close button when there is somewhere to send it, on a rounded card
// with an error border and a drop shadow. Keeps no state: its host decides
// when it shows and what closing does. The message is plain text and wraps
// onto as many lines as it needs.
class ErrorBannerView final : public QWidget
{
    Q_OBJECT

public:
    // Room around the card for its shadow, which falls downwards.
    static constexpr QMargins shadowMargins{8, 4, 8, 12};

    // Without onClose there is no close button.
    explicit ErrorBannerView(const QString &message, std::function<void()> onClose = {}, QWidget *parent = nullptr);

    QString message() const;
    // The card, without its shadow.
    QRect cardRect() const { return rect().marginsRemoved(shadowMargins); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    std::function<void()> m_onClose;
    QLabel *m_symbol;
    QLabel *m_message;
};

} // namespace quorell
