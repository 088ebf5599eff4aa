#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QFileDialog;
class QWidget;

namespace quorell {

class ArtifactCardPreview;
class AssetFilePresenter;

// What the library page shows of its presenter's results: the placed file in
// the app's own preview, never handed to another program (its name and
// content come from other members and agents), and the save dialog of an
// export. Closing the preview tells the presenter, which removes the file;
// the save dialog's outcome ends the export. Both are window-modal over the
// host, which names the widget routed dialogs belong to at that moment.
class AssetFilePresentation final : public QObject
{
    Q_OBJECT

public:
    AssetFilePresentation(AssetFilePresenter &presenter, std::function<QWidget *()> host, QObject *parent = nullptr);
    ~AssetFilePresentation() override;

    static constexpr const char *exportDialogName = "asset-export-dialog";

private:
    void followPreview();
    void followExport();

    AssetFilePresenter &m_presenter;
    std::function<QWidget *()> m_host;
    QPointer<ArtifactCardPreview> m_preview;
    QPointer<QFileDialog> m_exporter;
};

} // namespace quorell
