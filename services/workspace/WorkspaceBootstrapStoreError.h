#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

#include <variant>

namespace quorell {

namespace workspacebootstrapstoreerror {
// A reply laid out for a version the store no longer reads (below 2).
struct UnsupportedVersion
{
    qint64 version = 0;
};
using Case = std::variant<UnsupportedVersion>;
} // namespace workspacebootstrapstoreerror

// Why the workspace store refused a bootstrap reply it was asked to apply.
class WorkspaceBootstrapStoreError final : public AreaError<workspacebootstrapstoreerror::Case>
{
public:
    using AreaError::AreaError;

    static WorkspaceBootstrapStoreError unsupportedVersion(qint64 version);

    QString typeName() const override { return QStringLiteral("WorkspaceBootstrapStoreError"); }
    QString message() const override;
};

} // namespace quorell
