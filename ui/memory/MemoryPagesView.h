#pragma once

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class MemoryPagesViewState;
struct MemoryPagesDependencies;

// A wyrle's memory screen: one scrolling list of the instruction text and
// the memory pages every agent of the wyrle reads, with "About me" on the
// user's default wyrle.
class MemoryPagesView final : public QWidget
{
    Q_OBJECT

public:
    MemoryPagesView(const MemoryPagesDependencies &dependencies, QString wyrleId, QString wyrleName,
        bool isDefaultWyrle, QWidget *parent = nullptr);
    ~MemoryPagesView() override;

    MemoryPagesViewState &state() { return *m_state; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    MemoryPagesViewState *m_state;
};

} // namespace quorell
