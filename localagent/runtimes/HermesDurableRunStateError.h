#pragma once

#include "base/error/AreaError.h"

namespace quorell {

// A Hermes server answered a run state request with a status outside 200
// to 299: "HTTP <status>", its code the status.
class HermesRunStateError final : public AreaError<>
{
public:
    explicit HermesRunStateError(int status)
        : m_status(status)
    {
    }

    int status() const { return m_status; }

    QString typeName() const override { return QStringLiteral("HermesRunState"); }
    QString message() const override { return QStringLiteral("HTTP ") + QString::number(m_status); }
    qint64 errorCode() const override { return m_status; }
    std::optional<int> httpStatus() const override { return m_status; }

private:
    int m_status;
};

} // namespace quorell
