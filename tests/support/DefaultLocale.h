#pragma once

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace quorell::test {

// The default locale for a scope, the one before it put back after.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ScopedDefaultLocale(const ScopedDefaultLocale &) = delete;
    ScopedDefaultLocale &operator=(const ScopedDefaultLocale &) = delete;
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Fails a test that leaves another default locale than it found, and puts
// that one back: dates and lists in the tests after it would read as that
// test's locale writes them, and pass or fail by the order they run in.
class DefaultLocaleKept final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { m_before = QLocale(); }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (QLocale() == m_before)
            return;
        ADD_FAILURE() << "the test left the default locale " << QLocale().name().toStdString() << ", not "
                      << m_before.name().toStdString();
        QLocale::setDefault(m_before);
    }

    QLocale m_before;
};

} // namespace quorell::test
