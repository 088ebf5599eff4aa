/*
 * Lets several source files log through one shared Qt logging category.
 */
#pragma once

#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPushNotifications)
