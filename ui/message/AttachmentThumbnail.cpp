/*
 * Shows an attachment as a placeholder, a picture button or a file row, and swaps the whole
 * content widget whenever that choice changes. Showing the widget looks in the shared cache first
 * and otherwise starts a load, whose result is cached, stored and rendered. A click on the picture
 * goes to the presenter, whose changes come back to update the spinner and error text and to open
 * the preview dialog. Hiding the widget cancels the load and tears the presenter down.
 */
#include "ui/message/AttachmentThumbnail.h"

#include "services/imaging/BoundedImageDecoding.h"
#include "viewmodels/message/GeneratedFilePreviewPresenter.h"
#include "ui/composer/FileAttachmentView.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/AttachmentThumbnailPreview.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

constexpr qreal kAttachmentThumbnailRadius = 12;
constexpr QSize kAttachmentThumbnailPlaceholder(220, 165);

// A spinner centred over its parent, kept centred as the parent resizes.
SmallSpinner *centredAttachmentSpinner(QWidget &over)
{
    auto *spinner = new SmallSpinner(&over);
    spinner->setObjectName(QStringLiteral("spinner"));
    hideFromAccessibility(*spinner);
    spinner->move((over.width() - SmallSpinner::side) / 2, (over.height() - SmallSpinner::side) / 2);
    return spinner;
}

// The loading placeholder: a surface-coloured rounded rectangle.
class AttachmentLoadingPlaceholder final : public QWidget
{
public:
    explicit AttachmentLoadingPlaceholder(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("loadingPlaceholder"));
        // Fixed before the spinner is made, because the spinner's place is worked out from the
        // size its parent has at that moment.
        setFixedSize(kAttachmentThumbnailPlaceholder);
        setAccessibleName(QCoreApplication::translate("AttachmentThumbnail", "Loading attachment"));
        centredAttachmentSpinner(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(QRectF(rect()), kAttachmentThumbnailRadius),
            stoneColor(StoneColor::surface, *this));
    }
};

// The picture as a plain button, clipped to rounded corners.
class AttachmentImageButton final : public QAbstractButton
{
public:
    AttachmentImageButton(QImage image, QWidget *parent)
        : QAbstractButton(parent)
        , m_image(std::move(image))
    {
        setObjectName(QStringLiteral("imageButton"));
        // A 660 x 330 picture gets the scale 1/3 and shows at 220 x 110, while a 100 x 50 one is
        // capped at scale 1 and keeps its size. The lower bound of 1 matters for thin strips: 660
        // x 1 would otherwise round to a height of 0. The image must not be null, or the division
        // has a zero under it; render() makes this button only for a thumbnail that has an image.
        const int longSide = std::max(m_image.width(), m_image.height());
        const double scale = std::min(double(AttachmentThumbnail::displayBound) / longSide, 1.0);
        setFixedSize(std::max(1, int(std::lround(m_image.width() * scale))),
            std::max(1, int(std::lround(m_image.height() * scale))));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QCoreApplication::translate("AttachmentThumbnail", "Image"));
        setToolTip(accessibleName());
        setAccessibleDescription(QCoreApplication::translate("AttachmentThumbnail", "Opens it larger"));
        m_spinner = centredAttachmentSpinner(*this);
        m_spinner->hide();
    }

    void setOpening(bool opening) { m_spinner->setVisible(opening); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The clip rounds both the picture and the pressed tint drawn over it.
        painter.setClipPath(roundedShape(QRectF(rect()), kAttachmentThumbnailRadius));
        painter.drawImage(QRectF(rect()), m_image);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 40));
        // Dropped before the focus ring, so the rounded clip cannot cut into it.
        painter.setClipping(false);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), kAttachmentThumbnailRadius, *this);
    }

private:
    QImage m_image;
    SmallSpinner *m_spinner;
};

// The picture with, under it, the preview's failure while there is one.
class AttachmentImageContent final : public QWidget
{
public:
    AttachmentImageContent(const QImage &image, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("imageContent"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        m_button = new AttachmentImageButton(image, this);
        column->addWidget(m_button, 0, Qt::AlignTrailing);
        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("previewError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->setFont(appCaption(this));
        m_error->hide();
        followColorScheme(*m_error, [label = m_error](ColorScheme scheme) {
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, stoneColor(StoneColor::error, scheme));
            label->setPalette(colours);
        });
        m_error->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
        column->addWidget(m_error);
    }

    QAbstractButton *button() const { return m_button; }

    // Copies the presenter's state into the button's spinner and the error line. The name hides
    // QWidget::show() for this type; render() makes the widget visible through a plain QWidget
    // pointer, which still reaches the inherited one.
    void show(const GeneratedFilePreviewPresenter &presenter)
    {
        m_button->setOpening(presenter.isOpening());
        m_error->setText(presenter.errorMessage().value_or(QString()));
        m_error->setVisible(presenter.errorMessage().has_value());
    }

private:
    AttachmentImageButton *m_button;
    QLabel *m_error;
};

// The part after the last dot of the last path component, with either slash as separator.
// "a.b/notes" gives nothing, since the dot is in the folder, and "photo.tar.gz" gives "gz". A dot
// in first place, as in ".env", begins a name and not an extension, hence the test for more than
// 0.
QString attachmentPathExtension(const QString &name)
{
    const QString last = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 ? last.mid(dot + 1) : QString();
}

} // namespace

// The presenter and the load are built from m_media and m_attachment, which works because those
// two are declared before them in the class; the moved-from parameters must not be read here. The
// load's maker captures a copy of the name rather than this.
AttachmentThumbnail::AttachmentThumbnail(FileAttachmentDetail attachment, MessageMedia media, QWidget *parent)
    : QWidget(parent)
    , m_attachment(std::move(attachment))
    , m_media(std::move(media))
    , m_presenter(new GeneratedFilePreviewPresenter(
          GeneratedFilePreviewPresenter::Dependencies{
              .download = m_media.services.chatFileDownload,
              .temporaryFolder = m_media.services.temporaryFolder,
          },
          this))
    , m_layout(new QVBoxLayout(this))
    , m_load(m_media.services,
          [name = m_attachment.name](const QByteArray &bytes) { return makeThumbnail(bytes, name); })
{
    setObjectName(QStringLiteral("AttachmentThumbnail"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_presenter, &GeneratedFilePreviewPresenter::changed, this, &AttachmentThumbnail::presenterChanged);
    render();
}

AttachmentThumbnail::~AttachmentThumbnail() = default;

AttachmentThumbnailImage AttachmentThumbnail::makeThumbnail(const QByteArray &bytes, const QString &name)
{
    const BoundedImage decoded = decodeBoundedImage(bytes, maxPixelSize);
    // Bytes that give no picture still yield a result, with a null image and the name unchanged.
    // That lets loadThumbnail() cache the "no picture" answer as well.
    if (decoded.format.isEmpty() || decoded.image.isNull())
        return AttachmentThumbnailImage{.image = {}, .filename = name};
    const QString filename =
        attachmentPathExtension(name).isEmpty() ? name + u'.' + imageFileExtension(decoded.format) : name;
    return AttachmentThumbnailImage{.image = decoded.image, .filename = filename};
}

void AttachmentThumbnail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A load still under way is left to finish instead of being started a second time.
    if (!m_load.isRunning())
        loadThumbnail();
}

void AttachmentThumbnail::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // If the load had not finished, m_isLoading stays true, so the placeholder remains until the
    // next show starts again.
    m_load.cancel();
    m_presenter->tearDown();
}

void AttachmentThumbnail::loadThumbnail()
{
    const QString id = m_attachment.id;
    // An entry with a null image counts as found too: it leads to the file row without another
    // load.
    if (std::optional<AttachmentThumbnailImage> cached = m_media.caches.thumbnails.value(id)) {
        apply(std::move(cached));
        return;
    }
    m_load.start(id, [this, id](std::optional<AttachmentThumbnailImage> made) {
        // No result at all is different from a result without a picture. Nothing is cached, so the
        // next show tries again, and a thumbnail from an earlier load stays on display.
        if (!made) {
            m_isLoading = false;
            render();
            return;
        }
        // A null image has 0 bytes; counting it as at least 1 keeps such entries from being free
        // in the cache.
        const qint64 cost = std::max<qint64>(1, made->image.sizeInBytes());
        // Cached before apply(), which moves the thumbnail out of made.
        m_media.caches.thumbnails.insert(id, *made, cost);
        apply(std::move(made));
    });
}

void AttachmentThumbnail::apply(std::optional<AttachmentThumbnailImage> thumbnail)
{
    m_thumbnail = std::move(thumbnail);
    m_isLoading = false;
    render();
}

// Replaces the content with a new widget for the current state, so anything the old one showed has
// to be set again.
void AttachmentThumbnail::render()
{
    if (m_content) {
        // deleteLater leaves the old widget alive until the event loop comes round, so it is taken
        // out of the layout and hidden at once to keep it from showing beside the new one.
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    if (m_isLoading) {
        m_content = new AttachmentLoadingPlaceholder(this);
    } else if (m_thumbnail && m_thumbnail->hasImage()) {
        auto *content = new AttachmentImageContent(m_thumbnail->image, this);
        connect(content->button(), &QAbstractButton::clicked, this, &AttachmentThumbnail::openPreview);
        // The presenter may already be opening or hold an error from before this widget was made.
        content->show(*m_presenter);
        m_content = content;
    } else {
        m_content = new FileAttachmentView(m_attachment, true, this);
    }
    // With no alignment the file row fills the cell; the placeholder and the picture have their
    // own size and sit on the chosen side.
    const bool fillsWidth = qobject_cast<FileAttachmentView *>(m_content) != nullptr;
    m_layout->addWidget(m_content, 0, fillsWidth ? Qt::Alignment() : m_pictureAlignment);
    m_content->show();
    updateGeometry();
    Q_EMIT stateChanged();
}

void AttachmentThumbnail::setPictureAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped: AlignRight | AlignTop is kept as AlignRight. The value also
    // serves later renders, so it can be set while still loading.
    m_pictureAlignment = alignment & Qt::AlignHorizontal_Mask;
    if (m_content && !qobject_cast<FileAttachmentView *>(m_content))
        m_layout->setAlignment(m_content, m_pictureAlignment);
}

void AttachmentThumbnail::openPreview()
{
    if (!m_thumbnail || !m_thumbnail->hasImage())
        return;
    const QString filename = m_thumbnail->filename;
    m_presenter->startOpening(m_attachment.id, filename);
}

void AttachmentThumbnail::presenterChanged()
{
    // AttachmentImageContent has no Q_OBJECT, so qobject_cast cannot be used to recognise it.
    if (auto *content = dynamic_cast<AttachmentImageContent *>(m_content.data()))
        content->show(*m_presenter);
    // Further changes while the dialog is open find m_preview set and open no second one.
    if (const std::optional<QString> &path = m_presenter->previewPath(); path && !m_preview) {
        auto *preview = new AttachmentThumbnailPreview(*path, m_thumbnail ? m_thumbnail->filename : QString(), this);
        // The dialog deletes itself on closing, which empties m_preview. A path left in the
        // presenter would then open it again at the next change.
        connect(preview, &QDialog::finished, this, [this](int) { m_presenter->setPreviewPath(std::nullopt); });
        m_preview = preview;
        preview->open();
    }
    Q_EMIT stateChanged();
}

} // namespace quorell
