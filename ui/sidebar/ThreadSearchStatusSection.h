#pragma once

#include "viewmodels/threadsearch/ThreadSearchPhase.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class ThreadSearchStatusLines;

// What follows the sidebar's thread sections while it searches: "No threads
// match." once nothing matches, then how the summary search stands.
class ThreadSearchStatusSection final : public QWidget
{
    Q_OBJECT

public:
    explicit ThreadSearchStatusSection(QWidget *parent = nullptr);

    void setNoThreadsMatch(bool noThreadsMatch);
    void setStatus(ThreadSearchPhase phase, ThreadSearchFallback fallback);

    bool showsNoMatch() const;
    const ThreadSearchStatusLines &statusLines() const { return *m_lines; }

private:
    QLabel *m_noMatch;
    ThreadSearchStatusLines *m_lines;
};

} // namespace quorell
