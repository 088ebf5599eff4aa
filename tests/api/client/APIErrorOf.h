#pragma once

#include "api/client/APIError.h"
#include "tests/support/Async.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quorell::test {

// The APIError a task ends with; nothing when it succeeds. Other errors
// go through.
template <typename T>
std::optional<APIError> apiErrorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const APIError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace quorell::test
