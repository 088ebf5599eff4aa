#include "ui/memory/MemoryPagesView.h"

#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtGui/QShowEvent>

#include <utility>

namespace quorell {

MemoryPagesView::MemoryPagesView(const MemoryPagesDependencies &dependencies, QString wyrleId, QString wyrleName,
    bool isDefaultWyrle, QWidget *parent)
    : QWidget(parent)
    , m_state(new MemoryPagesViewState(dependencies, std::move(wyrleId), std::move(wyrleName), isDefaultWyrle, this))
{
    setObjectName(QStringLiteral("MemoryPagesView"));
}

MemoryPagesView::~MemoryPagesView() = default;

void MemoryPagesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_state->shown();
}

void MemoryPagesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_state->hidden();
}

} // namespace quorell
