#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <variant>

namespace quorell {

// The cases of AssetSharePhase: where the share sheet's flow stands.
namespace sharephase {

// The file list is being fetched.
struct Loading
{
    friend bool operator==(const Loading &, const Loading &) = default;
};
// The file list failed to load; the sheet offers to load again.
struct LoadFailed
{
    friend bool operator==(const LoadFailed &, const LoadFailed &) = default;
};
// Files are listed and can be chosen.
struct Ready
{
    friend bool operator==(const Ready &, const Ready &) = default;
};
// A link is being prepared, created, uploaded and activated.
struct Creating
{
    friend bool operator==(const Creating &, const Creating &) = default;
};
// The link exists; expiresAt is the backend's expiry of the share.
struct Created
{
    QUrl link{};
    QDateTime expiresAt{};
    friend bool operator==(const Created &, const Created &) = default;
};
// Making the link failed; message is the sentence the sheet shows.
struct Failed
{
    QString message{};
    friend bool operator==(const Failed &, const Failed &) = default;
};

} // namespace sharephase

// Compared by case and values.
using AssetSharePhase = std::variant<sharephase::Loading, sharephase::LoadFailed, sharephase::Ready,
    sharephase::Creating, sharephase::Created, sharephase::Failed>;

} // namespace quorell
