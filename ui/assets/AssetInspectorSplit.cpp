/*
 * Sizes the two panes of the splitter so that the inspector gets its wanted width only as far as
 * the assets can spare it. Events caught by the filter and handle drags both end in one stored
 * width, from which place() works out the sizes afresh.
 */
#include "ui/assets/AssetInspectorSplit.h"

#include <QtCore/QEvent>
#include <QtWidgets/QSplitter>

#include <algorithm>
#include <utility>

namespace quorell {

int assetInspectorWidth(int room, int wanted, int assetsLeastWidth)
{
    // With a room of 700, 300 wanted and 450 needed by the assets, 250 is left; the clamp lifts it
    // to 260 and the assets get 440.
    const int given = std::min(wanted, room - assetsLeastWidth);
    return std::clamp(given, AssetInspectorSplit::minimumWidth, AssetInspectorSplit::maximumWidth);
}

AssetInspectorSplit::AssetInspectorSplit(QSplitter &splitter, QWidget &inspector,
    std::function<int()> assetsLeastWidth, QObject *parent)
    : QObject(parent)
    , m_splitter(splitter)
    , m_inspector(inspector)
    , m_assetsLeastWidth(std::move(assetsLeastWidth))
{
    m_inspector.setMinimumWidth(minimumWidth);
    m_inspector.setMaximumWidth(maximumWidth);
    m_splitter.installEventFilter(this);
    m_inspector.installEventFilter(this);
    // A drag of the handle is the person's width, kept from then on.
    connect(&m_splitter, &QSplitter::splitterMoved, this, [this] {
        // Moves signalled during place() are skipped, or a squeezed width would replace the wanted
        // one.
        if (!m_placing && m_inspector.isVisible())
            m_wanted = m_inspector.width();
    });
    place();
}

void AssetInspectorSplit::place()
{
    // isHidden() is true only for an explicit hide, so the sizes are also set before the window is
    // shown.
    if (m_inspector.isHidden())
        return;
    const int room = m_splitter.width() - m_splitter.handleWidth();
    const int inspector = assetInspectorWidth(room, m_wanted, m_assetsLeastWidth());
    m_placing = true;
    m_splitter.setSizes({std::max(0, room - inspector), inspector});
    m_placing = false;
}

bool AssetInspectorSplit::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == &m_splitter && event->type() == QEvent::Resize)
        || (watched == &m_inspector && event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace quorell
