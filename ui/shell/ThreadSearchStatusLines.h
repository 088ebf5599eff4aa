#pragma once

#include "viewmodels/threadsearch/ThreadSearchPhase.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// Under the sidebar's search results: whether the thread summaries are being
// searched, could not be searched or were not searched because the query is
// too long, and always a line on what the search covers.
class ThreadSearchStatusLines final : public QWidget
{
    Q_OBJECT

public:
    explicit ThreadSearchStatusLines(ThreadSearchPhase phase = {},
        ThreadSearchFallback fallback = ThreadSearchFallback::titles, QWidget *parent = nullptr);

    ThreadSearchPhase phase() const { return m_phase; }
    ThreadSearchFallback fallback() const { return m_fallback; }
    void setPhase(ThreadSearchPhase phase);
    void setFallback(ThreadSearchFallback fallback);

protected:
    void changeEvent(QEvent *event) override;

private:
    ThreadSearchPhase m_phase;
    ThreadSearchFallback m_fallback;
    QWidget *m_phaseLine;
    QWidget *m_progress;
    QLabel *m_symbol;
    QLabel *m_phaseText;
    QLabel *m_help;

    void refresh();
};

} // namespace quorell
