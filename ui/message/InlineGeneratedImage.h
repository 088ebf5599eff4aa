#pragma once

#include "viewmodels/message/ChatFileLoad.h"
#include "ui/message/MessageMedia.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <variant>

namespace quorell {

// An image an agent generated, shown inline at the full width offered: a
// loading placeholder, the picture fitted to the width (its aspect kept),
// or "Image unavailable". Its bytes are fetched by chat
// file id each time the view is shown (cancelled when hidden) unless the
// root's cache (MessageMediaCaches) holds them; a load that outlives the
// signed-in account is dropped.
class InlineGeneratedImage final : public QWidget
{
    Q_OBJECT

public:
    struct Loading
    {
        friend bool operator==(const Loading &, const Loading &) = default;
    };
    struct Loaded
    {
        QByteArray bytes;
        friend bool operator==(const Loaded &, const Loaded &) = default;
    };
    struct Failed
    {
        friend bool operator==(const Failed &, const Failed &) = default;
    };
    using LoadState = std::variant<Loaded, Loading, Failed>;
    // The placeholders' height.
    static constexpr int placeholderHeight = 160;
    // The longest side a picture is decoded at.
    static constexpr int maxPixelSize = 2048;

    InlineGeneratedImage(QString fileId, QString accessibilityLabel, LoadState state, MessageMedia media,
        QWidget *parent = nullptr);
    ~InlineGeneratedImage() override;

    const QString &fileId() const { return m_fileId; }
    const LoadState &state() const { return m_state; }
    // Whether the loaded bytes decoded into a picture.
    bool showsImage() const { return !m_image.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void setState(LoadState state);
    QRect imageRect() const;

    QString m_fileId;
    QString m_accessibilityLabel;
    LoadState m_state;
    MessageMedia m_media;
    QImage m_image;
    QWidget *m_spinner;
    ChatFileLoad<QByteArray> m_load;
};

} // namespace quorell
