#pragma once

// What the OpenClaw tests share: the client's error of a task, and JSON
// written as text.

#include "localagent/openclaw/OpenClawGatewayRPCError.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <ostream>
#include <type_traits>
#include <utility>

// Failed comparisons of JSON print it as compact text; gtest finds printers
// by argument-dependent lookup, so these live in the global namespace.
inline void PrintTo(const QJsonObject &object, std::ostream *out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

namespace quorell {

// Failures name the case (and a rejection's code).
inline void PrintTo(const OpenClawGatewayRPCError &error, std::ostream *out)
{
    *out << "OpenClawGatewayRPCError case " << error.errorCode();
    if (const auto *rejected = error.caseAs<openclawerror::RequestRejected>())
        *out << " (" << rejected->code.toStdString() << ", detail "
             << rejected->detailCode.value_or(QString()).toStdString() << ")";
}

} // namespace quorell

namespace quorell::test {

// The gateway client's error the task ends with; nothing when it ends
// otherwise (another error counts as a test failure).
template <typename T>
std::optional<OpenClawGatewayRPCError> openClawErrorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const OpenClawGatewayRPCError &error) {
        return error;
    } catch (const std::exception &error) {
        ADD_FAILURE() << "another error: " << error.what();
    }
    return std::nullopt;
}

// How a watched task of the client ended: its value, or a copy of its error.
template <typename T>
struct OpenClawOutcome
{
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<OpenClawGatewayRPCError> error;
    bool otherError = false;
};

// Runs task to its end, writing how it ended into out, which must outlive
// the task. Starts at once; the caller pumps the loop and looks at out.
template <typename T>
QCoro::Task<void> collectOpenClaw(QCoro::Task<T> task, OpenClawOutcome<T> &out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out.value = true;
        } else {
            out.value = co_await std::move(task);
        }
    } catch (const OpenClawGatewayRPCError &error) {
        out.error = error;
    } catch (...) {
        out.otherError = true;
    }
    out.done = true;
}

// The client's error a synchronous call throws; nothing when it returns.
inline std::optional<OpenClawGatewayRPCError> openClawErrorOfCall(const std::function<void()> &call)
{
    try {
        call();
    } catch (const OpenClawGatewayRPCError &error) {
        return error;
    }
    return std::nullopt;
}

inline OpenClawGatewayRPCError openClawError(openclawerror::Case errorCase)
{
    return OpenClawGatewayRPCError(std::move(errorCase));
}

inline QJsonObject jsonObject(const char *json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return document.object();
}

inline QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace quorell::test
