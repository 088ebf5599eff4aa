#pragma once

#include <QtWidgets/QWidget>

class QToolButton;

namespace quorell {

// The header of the sidebar's Threads section: "Threads" and, at the far
// end, the search toggle, which reads as selected while the search is open.
class ThreadsSectionHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit ThreadsSectionHeader(QWidget *parent = nullptr);

    bool isSearching() const;
    void setSearching(bool searching);

Q_SIGNALS:
    // The toggle was pressed: it opens the search, or closes an open one.
    void searchToggled();

private:
    QToolButton *m_toggle;
};

} // namespace quorell
