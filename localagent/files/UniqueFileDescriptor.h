/*
 * Ties the closing of a descriptor to scope and lets ownership move but not be copied, so two
 * holders never come from one. A move leaves -1 behind, which reset and the destructor pass over.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace quorell {

// Owns one file descriptor and closes it when destroyed; -1 owns nothing.
class UniqueFileDescriptor
{
public:
    UniqueFileDescriptor() = default;
    explicit UniqueFileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    UniqueFileDescriptor(UniqueFileDescriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    UniqueFileDescriptor &operator=(UniqueFileDescriptor &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    UniqueFileDescriptor(const UniqueFileDescriptor &) = delete;
    UniqueFileDescriptor &operator=(const UniqueFileDescriptor &) = delete;
    ~UniqueFileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        // The held descriptor is closed first, so fd must not be the one already held.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd{-1};
};

} // namespace quorell
