#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>

namespace quorell {

// The root of every area's error. An area derives one final class whose cases
// carry what the user needs; message() is the sentence shown to the user and
// typeName() names the area ("APIError", "EncryptionError", ...).
class Error : public std::exception
{
public:
    virtual QString typeName() const = 0;
    virtual QString message() const = 0;

    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// The user-facing sentence of any exception: an area error's message, or a
// generic sentence for anything else.
QString errorMessage(const std::exception_ptr &error);

} // namespace quorell
