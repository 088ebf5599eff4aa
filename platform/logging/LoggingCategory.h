#pragma once

#include <QtCore/QLoggingCategory>

// Defines the logging category function `name` for "quorell.<feature>" in
// one .cpp file; declare it with Q_DECLARE_LOGGING_CATEGORY(name) where it is
// shared. Debug messages are off by default, like the platform log's debug
// level; turn them on with QT_LOGGING_RULES="quorell.<feature>.debug=true".
#define QUORELL_LOGGING_CATEGORY(name, feature) Q_LOGGING_CATEGORY(name, "quorell." feature, QtInfoMsg)
