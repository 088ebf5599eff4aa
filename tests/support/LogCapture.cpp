#include "tests/support/LogCapture.h"

#include <QtCore/QMessageLogContext>

namespace quorell::test {
namespace {

LogCapture *activeCapture = nullptr;

} // namespace

LogCapture::LogCapture()
    : LogCapture("")
{
}

LogCapture::LogCapture(const char *category)
    : m_category(category)
    , m_previous(qInstallMessageHandler(capture))
{
    Q_ASSERT(!activeCapture);
    activeCapture = this;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    activeCapture = nullptr;
}

void LogCapture::capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (!activeCapture)
        return;
    if (activeCapture->m_category.isEmpty() || (context.category && activeCapture->m_category == context.category))
        activeCapture->m_lines.append(message);
}

} // namespace quorell::test
