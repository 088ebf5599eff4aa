#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace quorell {

class AccessibilityAnnouncer;
class SmallSpinner;

// What stands in a wyrle's place while the wyrle list loads ("Loading your
// wyrles") or after it failed: "Couldn't load your wyrles." with "Try again",
// which calls onRetry; the page shows the spinner again only once its owner
// says the load no longer failed. A failure is announced when the page is
// first shown with it and whenever it comes.
class WyrleListPlaceholder final : public QWidget
{
    Q_OBJECT

public:
    WyrleListPlaceholder(AccessibilityAnnouncer &announcer, bool loadFailed, std::function<void()> onRetry,
        QWidget *parent = nullptr);

    bool loadFailed() const { return m_loadFailed; }
    void setLoadFailed(bool failed);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();

    AccessibilityAnnouncer &m_announcer;
    bool m_loadFailed;
    bool m_shownOnce = false;
    SmallSpinner *m_spinner;
    QWidget *m_failure;
};

} // namespace quorell
