#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// "Couldn't load this memory." beside "Try again", in place of a set of
// pages whose load failed.
class MemoryLoadFailedLine final : public QWidget
{
    Q_OBJECT

public:
    MemoryLoadFailedLine(std::function<void()> retry, QWidget *parent = nullptr);
};

} // namespace quorell
