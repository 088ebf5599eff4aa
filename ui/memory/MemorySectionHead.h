#pragma once

#include "viewmodels/memory/MemorySection.h"

#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace quorell {

class MemoryPagesViewState;
class PlainTextButton;

// A section's head: its title with the add button, the page's description
// while it is empty (or "About me"'s own text), and the state of the
// personal pages' load under "About me".
class MemorySectionHead final : public QWidget
{
    Q_OBJECT

public:
    MemorySectionHead(MemoryPagesViewState &state, MemorySection section, QWidget *parent = nullptr);

    void refresh();

private:
    MemoryPagesViewState &m_state;
    const MemorySection m_section;
    QLabel *m_title;
    PlainTextButton *m_add;
    QLabel *m_note;
    QWidget *m_spinner = nullptr;
    QWidget *m_failed = nullptr;
    bool m_hadHeadingFocus = false;
};

} // namespace quorell
