#pragma once

#include <QtCore/QSize>
#include <QtWidgets/QMainWindow>

class QShowEvent;

namespace quorell {

// The app's one main window; the composition root sets its content. It is
// never narrower than the narrow layout needs; below the desktop layout's
// least width the main content shows the narrow layout. Tab goes round it
// in reading order.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView identifier{"main"};
    static constexpr QSize defaultSize{820, 620};

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

Q_SIGNALS:
    // The window's content is on screen for the first time.
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool m_wasShown = false;
};

} // namespace quorell
