#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sys/types.h>

// Opening places so that a link swapped in since they were checked cannot
// lead elsewhere: with the kernel's openat2 where it has one, else a walk a
// component at a time that follows no link at all. Each returns a new
// descriptor (close-on-exec), or -1 with errno set. Safe on any thread.
namespace quorell::fileaccess {

// An absolute real path, opened without following any link on its way
// (ELOOP, or ENOTDIR for a link in the middle, when one is there).
int openRealPath(const QString &path, int flags);

// "relative" opened from the folder descriptor as openat2 would with
// RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS, a race the kernel reports
// retried: EXDEV for a way out of the folder, an absolute path included.
int openBeneath(int folder, const QByteArray &relative, int flags, mode_t mode = 0);
// The walk that stands in without openat2: no component may be a link.
int openBeneathStepwise(int folder, const QByteArray &relative, int flags, mode_t mode = 0);

} // namespace quorell::fileaccess
