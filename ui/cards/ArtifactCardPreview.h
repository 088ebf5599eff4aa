#pragma once

#include <QtWidgets/QDialog>

namespace quorell {

// The in-app, read-only look at a downloaded generated file: a picture, or
// text, or (for anything else) a note with "Save As…". The file is never
// handed to another program: its name and type come from the agent.
class ArtifactCardPreview final : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { image, text, other };

    // Larger files are not read for a preview.
    static constexpr qint64 maxPreviewBytes = 8LL * 1024 * 1024;
    static constexpr int maxPixelSize = 2400;

    ArtifactCardPreview(const QString &path, const QString &title, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

private:
    void saveAs();

    QString m_path;
    Kind m_kind = Kind::other;
};

} // namespace quorell
