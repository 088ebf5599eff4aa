#pragma once

#include <QtCore/QObject>

#include <functional>

class QSplitter;
class QWidget;

namespace quorell {

// The inspector's width beside the assets, in a room of that width: the
// width the person gave it, less what the assets need beyond the room, but
// never under the inspector's own minimum nor over its maximum.
int assetInspectorWidth(int room, int wanted, int assetsLeastWidth);

// The library's split of the assets and the inspector beside them. The
// inspector stands at the width the person gave it (300 at first, 260 to
// 420) and gives up what it must, down to 260, so that the assets keep
// their least width beside it (the table its columns' minimums); below that
// the assets narrow and the table scrolls sideways. Laid out again as the
// split resizes, the inspector shows, or place() is called.
class AssetInspectorSplit final : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 260;
    static constexpr int idealWidth = 300;
    static constexpr int maximumWidth = 420;

    // The splitter holds the assets, then the inspector; both outlive this.
    AssetInspectorSplit(QSplitter &splitter, QWidget &inspector, std::function<int()> assetsLeastWidth,
        QObject *parent = nullptr);

    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSplitter &m_splitter;
    QWidget &m_inspector;
    std::function<int()> m_assetsLeastWidth;
    int m_wanted = idealWidth;
    bool m_placing = false;
};

} // namespace quorell
