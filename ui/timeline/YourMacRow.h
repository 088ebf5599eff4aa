#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The fixed notice that this computer, which some threads need as their local
// agent, is not connected and that those threads wait for it. It has no
// connected state: the caller decides whether it is shown. Read by screen
// readers as one element, its three lines in order ("your-mac-row").
class YourMacRow final : public QWidget
{
    Q_OBJECT

public:
    explicit YourMacRow(QWidget *parent = nullptr);
};

} // namespace quorell
