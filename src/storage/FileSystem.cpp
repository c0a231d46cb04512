/*
 * Gives the program's FileSystem its POSIX form, reached through FileSystem::Default. Files open
 * through OpenRegular, which opens without blocking and keeps only regular files. Readers use
 * pread at explicit offsets. Writers gather up to 1 MiB before writing, and for pipes and devices
 * they hold SIGPIPE back while they write. Temporaries get random names created exclusively, with
 * up to 100 tries. Locks pair flock() with a process-wide table keyed by device and inode, and the
 * lock object releases both when it is destroyed.
 */
#include "storage/FileSystem.h"

#include "text/Catalogue.h"
#include "text/FileNames.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cvx {

namespace {

// What failed, in the user's words for the failures a user can mend, else the system's.
Outcome SystemError(int error) {
    // ENOENT and ENOTDIR give the same message, since a path whose folder part is not a folder
    // names nothing. Any errno not listed falls back to the system's own text from strerror.
    switch (error) {
    case ENOSPC:
        return Outcome::Error(Message(msg::Citavox::DiskFull));
    case EDQUOT:
        return Outcome::Error(Message(msg::Citavox::QuotaExhausted));
    case EACCES:
    case EPERM:
        return Outcome::Error(Message(msg::Citavox::PermissionDenied));
    case EROFS:
        return Outcome::Error(Message(msg::Citavox::ReadOnlyFileSystem));
    case EISDIR:
        return Outcome::Error(Message(msg::Citavox::IsFolder));
    case ENOENT:
    case ENOTDIR:
        return Outcome::Error(Message(msg::Citavox::DoesNotExist));
    // open() with O_NOFOLLOW fails with ELOOP when the last part of the name is a symbolic link,
    // so the user is told the name is a link.
    case ELOOP:
        return Outcome::Error(Message(msg::Citavox::IsLink));
    default:
        return Outcome::Error(std::strerror(error));
    }
}

// Only a folder gets the IsFolder message; a pipe, device or socket gets NotRegularFile.
Outcome NotRegular(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? SystemError(EISDIR)
                               : Outcome::Error(Message(msg::Citavox::NotRegularFile));
}

// Permissions keep the low twelve bits, set-id and sticky bits included: a mode of 0100644 gives
// 0644. Times become nanoseconds: 2 s and 5 ns give 2000000005. writable is not set here.
FileInfo InfoOf(const struct stat& st) {
    FileInfo info;
    info.exists = true;
    info.isDirectory = S_ISDIR(st.st_mode);
    info.isRegular = S_ISREG(st.st_mode);
    info.isStream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    info.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    info.inode = st.st_ino;
    info.device = st.st_dev;
    info.permissions = st.st_mode & 07777;
    return info;
}

// A failed fstat yields an empty FileInfo. writable here means only that some write bit is set in
// the mode, not that this process may write, which Stat asks of access().
FileInfo InfoOfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return {};
    }
    FileInfo info = InfoOf(st);
    info.writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return info;
}

// Opens `path` with `flags` (which hold O_NONBLOCK, so a pipe or device never blocks the open)
// and keeps the descriptor only for a regular file, which then reads and writes normally.
int OpenRegular(const std::string& path, int flags, mode_t mode, Outcome& result) {
    // O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // A pipe without a reader refuses a writer with ENXIO.
        result = errno == ENXIO ? Outcome::Error(Message(msg::Citavox::NotRegularFile))
                                : SystemError(errno);
        return -1;
    }
    struct stat st {};
    // A descriptor that opened but is not a regular file is closed, and result says whether stat
    // failed or what kind of file it was.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = ::fstat(fd, &st) != 0 ? SystemError(errno) : NotRegular(st);
        ::close(fd);
        return -1;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result = Outcome::Ok();
    return fd;
}

class PosixReadableFile final : public ReadableFile {
public:
    explicit PosixReadableFile(int fd) : fd_(fd) {}
    ~PosixReadableFile() override { ::close(fd_); }

    // Loops until n bytes have come or the file ends, so got falls short of n only at the end. On
    // a 10-byte file, offset 8 and n 4 give got 2 and Ok. EINTR is retried. pread leaves the
    // descriptor's offset alone, so reads at different offsets do not disturb one another.
    Outcome ReadAt(std::uint64_t offset, char* dst, std::size_t n, std::size_t& got) override {
        got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, dst + got, n - got, static_cast<off_t>(offset + got));
            if (r < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return SystemError(errno);
            }
            if (r == 0) {
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        return Outcome::Ok();
    }

    FileInfo Info() override { return InfoOfDescriptor(fd_); }

private:
    int fd_;
};

class PosixWritableFile final : public WritableFile {
public:
    // `stream`: a pipe or a device, which has nothing to force to a disk and whose reader may go
    // away.
    explicit PosixWritableFile(int fd, bool stream = false) : fd_(fd), stream_(stream) {
        buffer_.reserve(kBufferSize);
    }
    ~PosixWritableFile() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    // With 900 KiB buffered, a 200 KiB append would pass 1 MiB, so the 900 KiB is written first
    // and the 200 KiB is buffered. A 2 MiB append flushes the buffer and is then written straight
    // through, never copied into it.
    Outcome Append(std::string_view data) override {
        if (buffer_.size() + data.size() > kBufferSize) {
            if (Outcome r = Flush(); !r) {
                return r;
            }
            if (data.size() > kBufferSize) {
                return WriteAll(data);
            }
        }
        buffer_.append(data);
        return Outcome::Ok();
    }

    // The flush comes first so that fsync covers every byte appended so far.
    Outcome Sync() override {
        if (Outcome r = Flush(); !r) {
            return r;
        }
        return stream_ || ::fsync(fd_) == 0 ? Outcome::Ok() : SystemError(errno);
    }

    // Bytes appended but not yet flushed are dropped, not written, before the size is set.
    Outcome Truncate(std::uint64_t size) override {
        buffer_.clear();
        while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            if (errno != EINTR) {
                return SystemError(errno);
            }
        }
        return Outcome::Ok();
    }

    // A flush failure takes precedence over a close failure. fd_ becomes -1 so the destructor does
    // not close the descriptor a second time.
    Outcome Close() override {
        Outcome r = Flush();
        if (::close(fd_) != 0 && r) {
            r = SystemError(errno);
        }
        fd_ = -1;
        return r;
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;

    // The buffer is emptied even when the write fails, so those bytes are never retried.
    Outcome Flush() {
        Outcome r = WriteAll(buffer_);
        buffer_.clear();
        return r;
    }

    // A partial write removes only the bytes written and loops on the rest. EINTR before anything
    // is written is simply tried again.
    Outcome WriteAll(std::string_view data) {
        // A pipe whose reader has gone would end the whole program with SIGPIPE: the signal is
        // held back while this thread writes, and taken back when the write failed for it.
        sigset_t pipe;
        sigset_t before;
        if (stream_) {
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            (void)::pthread_sigmask(SIG_BLOCK, &pipe, &before);
        }
        Outcome r;
        while (!data.empty()) {
            const ssize_t w = ::write(fd_, data.data(), data.size());
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w < 0) {
                const int error = errno;
                if (stream_ && error == EPIPE) {
                    // With a zero timeout, sigtimedwait takes a pending SIGPIPE off this thread.
                    // Otherwise restoring the old mask would deliver it.
                    const timespec none{};
                    (void)::sigtimedwait(&pipe, nullptr, &none);
                }
                // EPIPE gets the NoReaderOfPipe message whether or not the file was opened as a
                // stream.
                r = error == EPIPE ? Outcome::Error(Message(msg::Citavox::NoReaderOfPipe))
                                   : SystemError(error);
                break;
            }
            data.remove_prefix(static_cast<std::size_t>(w));
        }
        if (stream_) {
            (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        }
        return r;
    }

    int fd_;
    bool stream_;
    std::string buffer_;
};

// The files this process holds. A hold is also taken with flock(), which excludes other
// processes and other open descriptions in this one; the table makes threads of this process
// exclude each other where a file system lends flock() the per-process semantics of fcntl()
// locks (network file systems).
class HeldFiles {
public:
    // Returns false when another thread of this process already holds the key. Because the key is
    // (device, inode), two names or links of one file share a single entry.
    bool Take(std::pair<std::uint64_t, std::uint64_t> key) {
        std::lock_guard lock(mutex_);
        return held_.insert(key).second;
    }
    void Give(std::pair<std::uint64_t, std::uint64_t> key) {
        std::lock_guard lock(mutex_);
        held_.erase(key);
    }

private:
    std::mutex mutex_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> held_;
};

// A function-local static is built on first use, and its construction is thread-safe.
HeldFiles& Held() {
    static HeldFiles held;
    return held;
}

class PosixFileLock final : public FileLock {
public:
    // Takes ownership of fd and of a key already entered in the table; the destructor gives both
    // back.
    PosixFileLock(int fd, std::pair<std::uint64_t, std::uint64_t> key) : fd_(fd), key_(key) {}
    ~PosixFileLock() override {
        ::close(fd_); // releases the flock() hold
        Held().Give(key_);
    }
    FileInfo Info() override { return InfoOfDescriptor(fd_); }

private:
    int fd_;
    std::pair<std::uint64_t, std::uint64_t> key_;
};

// A random part for temporary names.
std::string RandomPart() {
    // sizeof counts the terminating NUL, so 63 - 1 gives 62 letters to choose from. Each thread
    // has its own engine, seeded from random_device mixed with the process id, so no lock is
    // needed.
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}() ^
                                        static_cast<std::uint64_t>(::getpid())};
    std::string part(kTemporaryRandomLength, 'x');
    for (char& c : part) {
        c = kLetters[engine() % (sizeof kLetters - 1)];
    }
    return part;
}

class PosixFileSystem final : public FileSystem {
public:
    // stat() follows links, so this describes the file a link names. A failure yields an empty
    // FileInfo. writable comes from access(W_OK), which asks about this process's real user.
    FileInfo Stat(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            return {};
        }
        FileInfo info = InfoOf(st);
        info.writable = ::access(path.c_str(), W_OK) == 0;
        return info;
    }

    std::unique_ptr<ReadableFile> OpenForRead(const std::string& path, Outcome& result) override {
        const int fd = OpenRegular(path, O_RDONLY, 0, result);
        return fd < 0 ? nullptr : std::make_unique<PosixReadableFile>(fd);
    }

    std::unique_ptr<WritableFile> OpenForWrite(const std::string& path, bool append,
                                               Outcome& result) override {
        // Without append, O_EXCL makes the open fail when anything already has the name.
        // O_NOFOLLOW refuses a link when appending. Mode 0666 is reduced by the umask.
        const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | (append ? O_APPEND : O_EXCL);
        const int fd = OpenRegular(path, flags, 0666, result);
        return fd < 0 ? nullptr : std::make_unique<PosixWritableFile>(fd);
    }

    std::unique_ptr<WritableFile> OpenStream(const std::string& path, Outcome& result) override {
        // There is no O_CREAT, so a missing name fails instead of creating a file. O_NOCTTY keeps
        // a terminal from becoming the controlling terminal. O_NONBLOCK makes a pipe with no
        // reader fail at once with ENXIO instead of waiting.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            result = errno == ENXIO ? Outcome::Error(Message(msg::Citavox::NoReaderOfPipe))
                                    : SystemError(errno);
            return nullptr;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
            result = Outcome::Error(Message(msg::Citavox::NotRegularFile));
            ::close(fd);
            return nullptr;
        }
        // From here on a write waits for the reader to take what it wrote, as any writer of a
        // pipe does.
        (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        result = Outcome::Ok();
        return std::make_unique<PosixWritableFile>(fd, true);
    }

    std::unique_ptr<WritableFile> CreateTemporary(const std::string& path, std::string_view ext,
                                                  std::uint32_t permissions, std::string& created,
                                                  Outcome& result) override {
        // Only EEXIST leads to another name, and after 100 collisions the failure is reported as
        // EEXIST. created is cleared on every failure, so a caller never removes a name it did not
        // make. fchmod sets the old file's permissions exactly, without the umask, and its failure
        // is ignored.
        for (int attempt = 0; attempt < 100; ++attempt) {
            created = path + "." + RandomPart() + "." + std::string(ext);
            const int fd =
                ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) {
                continue;
            }
            if (fd < 0) {
                result = SystemError(errno);
                created.clear();
                return nullptr;
            }
            if (permissions != 0) {
                (void)::fchmod(fd, permissions);
            }
            result = Outcome::Ok();
            return std::make_unique<PosixWritableFile>(fd);
        }
        created.clear();
        result = SystemError(EEXIST);
        return nullptr;
    }

    Outcome Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? Outcome::Ok() : SystemError(errno);
    }

    Outcome Remove(const std::string& path) override {
        // A name that is already gone counts as removed; KeepBackup relies on this when there is
        // no old backup.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
            return Outcome::Ok();
        }
        return SystemError(errno);
    }

    // link() fails when the new name exists, and PlaceNew relies on this to claim a name only
    // while it is free.
    Outcome HardLink(const std::string& existing, const std::string& link) override {
        return ::link(existing.c_str(), link.c_str()) == 0 ? Outcome::Ok() : SystemError(errno);
    }

    Outcome SyncDirectory(const std::string& dir) override {
        // An empty dir means the current folder. errno is saved before close, which could change
        // it.
        const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return SystemError(errno);
        }
        const int r = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        return r == 0 ? Outcome::Ok() : SystemError(error);
    }

    std::vector<std::string> ListDirectory(const std::string& dir) override {
        std::vector<std::string> names;
        // A folder that cannot be opened gives an empty list. The list also holds "." and "..".
        DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
        if (d == nullptr) {
            return names;
        }
        while (const dirent* e = ::readdir(d)) {
            names.emplace_back(e->d_name);
        }
        ::closedir(d);
        return names;
    }

    bool SameFile(const std::string& a, const std::string& b) override {
        return Stat(a).SameFileAs(Stat(b));
    }

    // Follows at most 40 links. A relative target is joined to the folder of the link: "docs/a"
    // pointing to "../b" becomes "docs" joined with "../b". The buffer has one byte more than
    // st_size so that a target filling it shows it was cut off. An st_size of 0 gets 4096 bytes.
    // On any failure the name reached so far is returned.
    std::string ResolveLinks(const std::string& path) override {
        std::string name = path;
        for (int hops = 0; hops < 40; ++hops) {
            struct stat st {};
            if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
                return name;
            }
            std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1,
                               '\0');
            const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
            if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
                return name;
            }
            target.resize(static_cast<std::size_t>(n));
            const std::string dir = DirOf(name);
            name = target.front() == '/' || dir.empty() ? target : AddBackslash(dir) + target;
        }
        return name; // a loop of links: opening it fails and says so
    }

    // Order: open without following links, take the table entry, then flock without waiting. A
    // failed flock gives the entry back. Busy means this process or another holds the file. Any
    // other failure leaves state Failed, with result set by the open or by flock.
    std::unique_ptr<FileLock> TryLock(const std::string& path, LockState& state,
                                      Outcome& result) override {
        state = LockState::Failed;
        const int fd = OpenRegular(path, O_RDONLY | O_NOFOLLOW, 0, result);
        if (fd < 0) {
            return nullptr;
        }
        const FileInfo info = InfoOfDescriptor(fd);
        const std::pair<std::uint64_t, std::uint64_t> key{info.device, info.inode};
        if (!Held().Take(key)) {
            ::close(fd);
            state = LockState::Busy;
            return nullptr;
        }
        int r = 0;
        while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            const int error = errno;
            ::close(fd);
            Held().Give(key);
            if (error == EWOULDBLOCK) {
                state = LockState::Busy;
            } else {
                result = SystemError(error);
            }
            return nullptr;
        }
        state = LockState::Locked;
        return std::make_unique<PosixFileLock>(fd, key);
    }
};

} // namespace

FileSystem& FileSystem::Default() {
    static PosixFileSystem fs;
    return fs;
}

// The limit is checked against the size at open, and the message shows it in MiB: 67108864 >> 20
// gives "64". A file that shrinks meanwhile leaves content cut to the bytes read. A file that
// grows is read only up to its earlier size.
Outcome ReadWholeFile(FileSystem& fs, const std::string& path, std::string& content,
                      std::uint64_t limit) {
    content.clear();
    Outcome r;
    std::unique_ptr<ReadableFile> file = fs.OpenForRead(path, r);
    if (!file) {
        return r;
    }
    const FileInfo info = file->Info();
    if (info.size > limit) {
        return Outcome::Error(Msg(msg::Citavox::FileTooLargeToRead, std::to_string(limit >> 20)));
    }
    content.resize(info.size);
    std::size_t got = 0;
    r = file->ReadAt(0, content.data(), content.size(), got);
    content.resize(got);
    return r;
}

} // namespace cvx
