#pragma once

#include <QtWidgets/QWidget>

class QListWidget;

namespace quorell {

class AssetLibraryPageModel;

// The asset area of the library page: the assets of the list, selected with
// a click and opened with a double click or Return.
class AssetLibraryContent final : public QWidget
{
    Q_OBJECT

public:
    AssetLibraryContent(AssetLibraryPageModel &page, QWidget *parent = nullptr);

private:
    void showAssets();

    AssetLibraryPageModel &m_page;
    QListWidget *m_list;
};

} // namespace quorell
