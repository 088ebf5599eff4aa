#pragma once

#include "ui/design/ReachedRows.h"
#include "ui/design/ShowingRelay.h"
#include "viewmodels/memory/MemorySection.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace quorell {

class MemoryInstructionsBlock;
class MemoryPagesViewState;
class MemorySectionHead;
struct MemoryPagesDependencies;

// A wyrle's memory screen: one scrolling list of the instruction text and
// the memory pages every agent of the wyrle reads, with "About me" on the
// user's default wyrle, in a column at most 980 pixels wide.
class MemoryPagesView final : public QWidget
{
    Q_OBJECT

public:
    MemoryPagesView(const MemoryPagesDependencies &dependencies, QString wyrleId, QString wyrleName,
        bool isDefaultWyrle, QWidget *parent = nullptr);
    ~MemoryPagesView() override;

    MemoryPagesViewState &state() { return *m_state; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    // The rows in list order; the column makes them as the scrolling nears them.
    QList<ReachedRows::Row> shownRows();
    void presentRemoval();
    void scrollToAddRow();

    MemoryPagesViewState *m_state;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    ReachedRows *m_rows;
    QWidget *m_loading;
    QWidget *m_loadFailed;
    QLabel *m_intro;
    MemoryInstructionsBlock *m_knows;
    QHash<MemorySection, MemorySectionHead *> m_heads;
    QPointer<QMessageBox> m_removal;
    bool m_refreshQueued = false;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
