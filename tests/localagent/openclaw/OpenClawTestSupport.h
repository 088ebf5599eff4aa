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

#include <optional>
#include <utility>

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
