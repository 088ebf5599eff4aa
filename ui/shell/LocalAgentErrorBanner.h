#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class ErrorBannerView;

// The local agent's error banner over the top of a window's content: an
// error banner 16 points in from the edges while there is a text, nothing
// otherwise. It covers its parent and stays above the parent's other
// children, but takes clicks only on the banner: elsewhere they reach the
// content underneath. Its close button asks the owner to hide it.
class LocalAgentErrorBanner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 16;

    explicit LocalAgentErrorBanner(QWidget *parent);

    void setText(const std::optional<QString> &text);
    // None while no text is set.
    ErrorBannerView *banner() const { return m_banner; }

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBanner();

    ErrorBannerView *m_banner = nullptr;
};

} // namespace quorell
