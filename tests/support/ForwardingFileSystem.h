/*
 * Each call of FileSystem is overridden to pass its arguments unchanged to disk_ and return its
 * result, so a derived test file system overrides only the calls it changes and keeps real
 * behaviour for the rest. A derived class reaches the real disk through disk_ itself, as the fault
 * file system does once it has counted a step, so its own overrides are not entered again. Lock
 * requests forward too, so a lock taken through a test file system is the disk's own.
 */
#pragma once
// A file system for tests that passes every call to the real disk; a test's own file system
// derives from it and overrides the calls it makes fail.

#include "storage/FileSystem.h"

namespace cvx::test {

class ForwardingFileSystem : public FileSystem {
public:
    FileInfo Stat(const std::string& path) override { return disk_.Stat(path); }
    std::unique_ptr<ReadableFile> OpenForRead(const std::string& path, Outcome& result) override {
        return disk_.OpenForRead(path, result);
    }
    std::unique_ptr<WritableFile> OpenForWrite(const std::string& path, bool append,
                                               Outcome& result) override {
        return disk_.OpenForWrite(path, append, result);
    }
    std::unique_ptr<WritableFile> OpenStream(const std::string& path, Outcome& result) override {
        return disk_.OpenStream(path, result);
    }
    std::unique_ptr<WritableFile> CreateTemporary(const std::string& path, std::string_view ext,
                                                  std::uint32_t permissions, std::string& created,
                                                  Outcome& result) override {
        return disk_.CreateTemporary(path, ext, permissions, created, result);
    }
    Outcome Rename(const std::string& from, const std::string& to) override {
        return disk_.Rename(from, to);
    }
    Outcome Remove(const std::string& path) override { return disk_.Remove(path); }
    Outcome HardLink(const std::string& existing, const std::string& link) override {
        return disk_.HardLink(existing, link);
    }
    Outcome SyncDirectory(const std::string& dir) override { return disk_.SyncDirectory(dir); }
    std::vector<std::string> ListDirectory(const std::string& dir) override {
        return disk_.ListDirectory(dir);
    }
    bool SameFile(const std::string& a, const std::string& b) override {
        return disk_.SameFile(a, b);
    }
    std::string ResolveLinks(const std::string& path) override { return disk_.ResolveLinks(path); }
    std::unique_ptr<FileLock> TryLock(const std::string& path, LockState& state,
                                      Outcome& result) override {
        return disk_.TryLock(path, state, result);
    }

protected:
    // Bound to FileSystem::Default() when the object is made; protected so that a derived override
    // can forward through it after it decides whether a call fails.
    FileSystem& disk_ = FileSystem::Default();
};

} // namespace cvx::test
