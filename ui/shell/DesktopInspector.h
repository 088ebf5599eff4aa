#pragma once

#include "models/timeline/WorkTraceTarget.h"
#include "ui/shell/DesktopLayoutFactory.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorell {

// The details column beside the content: the work trace of the inspected
// turn, or an empty state while no turn is inspected. The trace's screen is
// made anew only when the turn changes.
class DesktopInspector final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 260;
    static constexpr int idealWidth = 300;
    static constexpr int maximumWidth = 420;

    explicit DesktopInspector(DesktopLayoutFactory::MakeWorkTrace makeWorkTrace, QWidget *parent = nullptr);

    void setTrace(const std::optional<WorkTraceTarget> &trace);
    // The trace's screen; null while the empty state shows.
    QWidget *traceView() const { return m_traceView; }
    QWidget *emptyState() const { return m_emptyState; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    DesktopLayoutFactory::MakeWorkTrace m_makeWorkTrace;
    QVBoxLayout *m_layout;
    QWidget *m_emptyState;
    QLabel *m_emptyIcon;
    QLabel *m_emptyTitle;
    QLabel *m_emptyDescription;
    QPointer<QWidget> m_traceView;
    std::optional<WorkTraceTarget> m_trace;
};

} // namespace quorell
