#pragma once

#include "services/linkpreview/LinkPreview.h"

#include <QtWidgets/QAbstractButton>

#include <functional>

namespace quorell {

class LinkPreviewLineLabel;

// Opens a link outside the app.
using LinkOpener = std::function<void(const QUrl &)>;

// The system's browser for http and https links; any other scheme is refused,
// whatever a page or a message put there.
void openWebLinkInBrowser(const QUrl &url);

// A loaded preview: the page's picture in a band 140 high (cropped, never
// letterboxed), its title (two lines at most) and its site, on a rounded
// card at most 320 wide. Clicking it opens the link.
class LinkPreviewCard final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 320;
    static constexpr int kPictureHeight = 140;

    LinkPreviewCard(SharedLinkPreview preview, LinkOpener openURL, QWidget *parent = nullptr);

    const SharedLinkPreview &preview() const { return m_preview; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SharedLinkPreview m_preview;
    LinkOpener m_openURL;
    QWidget *m_pictureBand = nullptr;
};

} // namespace quorell
