#pragma once

#include <QtCore/QSize>
#include <QtWidgets/QMainWindow>

namespace quorell {

// The app's one main window. Its content root arrives with the shell.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView identifier{"main"};
    static constexpr QSize defaultSize{820, 620};

    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace quorell
