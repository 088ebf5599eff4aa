#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <string_view>

namespace quorell::e2e {
namespace {

// Qt's own warnings name faults a person may never see (a reply answered
// twice, a negative size, a painter on no device): each fails the test it
// comes in. The app's own log and the offscreen platform's notes of what it
// cannot do are not among them, nor the accessibility bridge's note that the
// desktop's registry took longer than its 100 ms to say whether a screen
// reader takes a key: on a busy machine it does, and the bridge then
// delivers the key itself, late but whole (the answer, when it comes, finds
// no key waiting).
QtMessageHandler previousHandler = nullptr;

bool registryAnsweredLate(const QString &message)
{
    return (message.startsWith(QStringLiteral("QSpiApplication::keyEventError"))
               && message.contains(QStringLiteral("org.freedesktop.DBus.Error.NoReply")))
        || message == QStringLiteral("QSpiApplication::notifyKeyboardListenerCallback with no queued key called");
}

void failOnQtWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    const std::string_view category = context.category ? context.category : "";
    if (category.starts_with("quorell") || message.startsWith(QStringLiteral("This plugin does not support"))
        || registryAnsweredLate(message))
        return;
    ADD_FAILURE() << "Qt warned (" << category << "): " << message.toStdString();
}

class QtWarningWatch final : public testing::Environment
{
public:
    void SetUp() override { previousHandler = qInstallMessageHandler(failOnQtWarning); }
    void TearDown() override { qInstallMessageHandler(previousHandler); }
};

[[maybe_unused]] const testing::Environment *const watch = testing::AddGlobalTestEnvironment(new QtWarningWatch);

} // namespace
} // namespace quorell::e2e
