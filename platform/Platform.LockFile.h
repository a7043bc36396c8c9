// Lock files that processes and machines sharing a folder exclude each other
// with. Only an open, locked file counts: a file left behind by a process
// that died blocks nobody. Locks are flock locks, held per open file, so two
// openers inside one process exclude each other as two processes do.
#pragma once

#include <string>

namespace zv::platform {

enum class LockFileResult { Taken, Busy, FolderMissing, Failed };

// One attempt to open and lock the file (created when missing): exclusive
// (read-write; the content is emptied once the lock is held) or shared
// (read). The lock is taken first, then the file is checked to still be the
// one at the path (a releasing holder may have deleted it meanwhile).
LockFileResult TryLockFile(const std::string& path, bool exclusive, int& fd);

// Releases a lock file: deletes it when no other holder has it open (only a
// holder that can lock it exclusively deletes it), then closes it. True when
// the file was deleted.
bool ReleaseLockFile(int fd, const std::string& path);

}  // namespace zv::platform
