#pragma once

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

namespace quorell::fuzz {

// The bytes as UTF-16 units, unchecked, so lone surrogates and unpaired
// halves reach the code under test (an odd last byte is dropped).
QString utf16Text(const uint8_t *data, size_t size);

// Aborts with the message when a property does not hold; libFuzzer then
// keeps the input that broke it.
void require(bool holds, const char *what, const QString &input = {});

} // namespace quorell::fuzz
