#pragma once

namespace quorell::json::detail {

// Drops the calling thread's kept fast parser (FastDocument.cpp), for a
// thread that read a large text and then idles long.
void releaseKeptFastParser();

} // namespace quorell::json::detail
