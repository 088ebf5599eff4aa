#pragma once

#include "models/assets/Asset.h"
#include "models/assets/AssetAvailability.h"

#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace quorell {

class AssetDetailViewModel;
struct AssetFile;

// The stored files of the asset a detail pane shows: a spinner while the
// detail loads, a failure with "Try Again", one row per file with its size
// and, where it can be opened, a preview button, or the empty text. The
// detail form and the brief page both place it; it follows the model.
class AssetFilesContent final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Asset asset{};
        AssetAvailability availability{};
        // None: no file can be opened from here.
        std::function<void(const AssetFile &)> onOpenFile{};
        // Loads the whole detail again.
        std::function<void()> onRetry{};
    };

    AssetFilesContent(AssetDetailViewModel &model, Inputs inputs, QWidget *parent);

private:
    void fill(QWidget &content, QVBoxLayout &column);

    AssetDetailViewModel &m_model;
    const Inputs m_inputs;
};

} // namespace quorell
