// The process's file-creation mask (umask), read without changing it: the
// only call that reads the mask also sets it, which for a moment gives every
// file created meanwhile by another thread (another run in the same process)
// the wrong permissions, and can leave the process with a mask of 0 when two
// threads read it at once.
#pragma once

#include <sys/types.h>

namespace korvo {

mode_t creationMask();

}  // namespace korvo
