#pragma once

#include <QtCore/QByteArray>

namespace quorell::fake {

class FakeBackend;

namespace demo {

// Web pages for link previews, outside the API's path:
//   /preview/page       HTML with og:title, og:image (relative) and a <title>
//   /preview/plain      HTML with only a <title>, and a cookie it sets
//   /preview/moved      302 to /preview/page
//   /preview/image.png  a 64 by 32 PNG
//   /preview/empty      200 with an empty body
//   /preview/error      500
//   /preview/stalled    200 whose body never comes
void serveLinkPreviewPages(FakeBackend &backend);

// The bytes /preview/image.png serves.
QByteArray linkPreviewPicture();

} // namespace demo
} // namespace quorell::fake
