/*
 * Reads a downloaded file once, while the dialog is being built, and shows it as the first thing
 * it proves to be: a picture, then text, then a note with a save button. An unreadable file ends
 * at the note as well. Saving works from the path, not from the bytes read, so the file must still
 * be there when a target is picked.
 */
#include "ui/cards/ArtifactCardPreview.h"

#include "platform/files/BoundedFileRead.h"
#include "services/imaging/BoundedImageDecoding.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Any exception becomes nullopt, so a failed read leads the constructor to the Save As note
// instead of out of it.
std::optional<QByteArray> artifactPreviewBytes(const QString &path)
{
    try {
        return readBoundedFile(path, ArtifactCardPreview::maxPreviewBytes, FinalLink::refused);
    } catch (...) {
        return std::nullopt;
    }
}

// Text is valid UTF-8 without NUL bytes.
std::optional<QString> artifactPreviewText(const QByteArray &bytes)
{
    // NUL is valid UTF-8, so the decoder alone would let it through. Empty bytes pass both tests
    // and give an empty text view.
    if (bytes.contains('\0'))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error: a file whose last byte is a lone
    // 0xC3 isn't text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() has to be asked
    // after this.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

ArtifactCardPreview::ArtifactCardPreview(const QString &path, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("ArtifactCardPreview"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    // Closing deletes the dialog, so it has to be made with new, and whoever keeps a pointer to it
    // needs a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    const std::optional<QByteArray> bytes = artifactPreviewBytes(path);
    const QImage image = bytes ? decodeBoundedImage(*bytes, maxPixelSize).image : QImage();
    const std::optional<QString> text = bytes && image.isNull() ? artifactPreviewText(*bytes) : std::nullopt;
    if (!image.isNull()) {
        m_kind = Kind::image;
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("previewPicture"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setAccessibleName(title);
        // Bounded per side, then fitted by aspect ratio: 2400x1200 is bounded to 1200x900 and
        // shown at 1200x600, while 300x200 keeps its size.
        const QSize shown = image.size().boundedTo(QSize(1200, 900));
        picture->setPixmap(QPixmap::fromImage(image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        layout->addWidget(picture);
    } else if (text) {
        m_kind = Kind::text;
        auto *view = new QPlainTextEdit(this);
        view->setObjectName(QStringLiteral("previewText"));
        view->setReadOnly(true);
        view->setPlainText(*text);
        layout->addWidget(view);
        resize(720, 560);
    } else {
        auto *note = new QLabel(this);
        note->setObjectName(QStringLiteral("previewNote"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setText(QCoreApplication::translate("ArtifactCardPreview", "This file can't be previewed here."));
        layout->addWidget(note);
        auto *save = new QPushButton(QCoreApplication::translate("ArtifactCardPreview", "Save As…"), this);
        save->setObjectName(QStringLiteral("previewSaveAs"));
        connect(save, &QPushButton::clicked, this, &ArtifactCardPreview::saveAs);
        layout->addWidget(save, 0, Qt::AlignTrailing);
        resize(380, 120);
    }
}

void ArtifactCardPreview::saveAs()
{
    auto *dialog = new QFileDialog(this, QCoreApplication::translate("ArtifactCardPreview", "Save As…"));
    dialog->setObjectName(QStringLiteral("previewSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->selectFile(QFileInfo(m_path).fileName());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs only when a file is chosen; cancelling writes nothing. QFile::copy never overwrites,
    // which is why an existing target goes first.
    connect(dialog, &QFileDialog::fileSelected, this, [source = m_path](const QString &target) {
        // The dialog asked before replacing an existing file.
        if (QFileInfo(target).isFile())
            QFile::remove(target);
        QFile::copy(source, target);
    });
    dialog->open();
}

} // namespace quorell
