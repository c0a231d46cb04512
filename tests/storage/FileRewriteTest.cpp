// Whole-file rewrites: the old text is kept as the backup (by a link, or a copy where links fail),
// the new file has the old one's permissions, and temporaries of dead writers are swept away by
// the next writer that holds the file.

#include "storage/FileRewrite.h"
#include "storage/WriteLock.h"
#include "support/FileBytes.h"
#include "support/ForwardingFileSystem.h"
#include "support/OwnDevice.h"
#include "support/TempDir.h"
#include "text/Catalogue.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvx {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A file system without hard links (some network and removable ones).
class NoLinks final : public test::ForwardingFileSystem {
public:
    Outcome HardLink(const std::string&, const std::string&) override {
        return Outcome::Error("links are not supported");
    }
};

Outcome WriteNew(FileSystem& fs, const std::string& path, WriteLock* lock = nullptr) {
    return RewriteFile(
        fs, path, [](WritableFile& out) { return out.Append("new"); }, lock);
}

TEST(FileRewrite, KeepsTheOldTextAsBackupWithOrWithoutLinks) {
    NoLinks noLinks;
    for (FileSystem* fs : {&FileSystem::Default(), static_cast<FileSystem*>(&noLinks)}) {
        TempDir dir;
        const std::string path = dir.Write("a.ref", "old");
        WriteBytes(dir.File("a.bak"), "older");
        ::chmod(path.c_str(), 0640);
        ASSERT_TRUE(WriteNew(*fs, path).ok());
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(ReadBytes(dir.File("a.bak")), "old");
        EXPECT_EQ(FileSystem::Default().Stat(path).permissions, 0640u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    }
}

TEST(FileRewrite, PlantedLinksAtTheOldFixedNamesAreLeftAlone) {
    TempDir dir;
    const std::string path = dir.Write("a.ref", "old");
    const std::string victim = dir.Write("victim.txt", "precious");
    for (const char* name : {"a.$$$", "a.ref.tmp", "a.ref.$$$"}) {
        std::filesystem::create_symlink(victim, dir.File(name));
    }
    ASSERT_TRUE(WriteNew(FileSystem::Default(), path).ok());
    ASSERT_TRUE(WriteFileAtomically(FileSystem::Default(), path, "newer").ok());
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_EQ(ReadBytes(path), "newer");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

// A link is followed to the file it stands for, which is rewritten beside its own name (and keeps
// its backup there); a new text that must take a free name does not take one that another file
// took while it was written, with or without hard links.
TEST(FileRewrite, FollowsLinksAndTakesOnlyAFreeNameWhenAskedTo) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("t"));
    const std::string target = dir.Write("t/a.ref", "old");
    const std::string link = dir.File("link.ref");
    std::filesystem::create_symlink("t/a.ref", link);
    ASSERT_TRUE(WriteNew(FileSystem::Default(), link).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(dir.File("t/a.bak")), "old");
    EXPECT_FALSE(std::filesystem::exists(dir.File("link.bak")));

    NoLinks noLinks;
    for (FileSystem* fs : {&FileSystem::Default(), static_cast<FileSystem*>(&noLinks)}) {
        const std::string fresh = dir.File("fresh.ref");
        std::filesystem::remove(fresh);
        const Outcome r = RewriteFile(
            *fs, fresh,
            [&](WritableFile& out) {
                WriteBytes(fresh, "made meanwhile");
                return out.Append("new");
            },
            nullptr, Placement::New);
        EXPECT_EQ(r.message(), Message(msg::Citavox::NameTaken));
        EXPECT_EQ(ReadBytes(fresh), "made meanwhile");
        EXPECT_FALSE(std::filesystem::exists(dir.File("fresh.bak")));
        EXPECT_TRUE(RewriteFile(
                        *fs, dir.File("free.ref"),
                        [](WritableFile& out) { return out.Append("new"); }, nullptr,
                        Placement::New)
                        .ok());
        EXPECT_EQ(ReadBytes(dir.File("free.ref")), "new");
        std::filesystem::remove(dir.File("free.ref"));
    }
    // Nothing but the files named above: no temporary is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(FileRewrite, AWriterThatHoldsTheFileSweepsAwayTemporariesOfDeadWriters) {
    TempDir dir;
    const std::string path = dir.Write("a.ref", "old");
    const std::string dead = dir.Write("a.ref.Dead0001.$$$", "half");
    const std::string other = dir.Write("b.ref.Dead0002.$$$", "another file's");
    const std::string odd = dir.Write("a.ref.notmine.$$$", "not a temporary name");
    WriteLock lock;
    ASSERT_TRUE(lock.Acquire(FileSystem::Default(), path, path, nullptr).ok());
    ASSERT_TRUE(WriteNew(FileSystem::Default(), path, &lock).ok());
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(odd));
}

// An output named as a pipe or a character device is written into, never replaced by a file of
// its own; a link is followed to the file it stands for and stays a link. A folder, a missing
// folder and a pipe that nobody reads are refused at once with the file's name and the real cause.
TEST(FileRewrite, OutputsGoWhereTheirNameStandsFor) {
    FileSystem& fs = FileSystem::Default();
    TempDir dir;
    const std::string pipe = dir.File("pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(WriteFileAtomically(fs, pipe, "into the pipe", NameChosenBy::User).ok());
    std::string got(64, '\0');
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, got.data(), 64))));
    ::close(reader);
    EXPECT_EQ(got, "into the pipe");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    if (const std::string device = test::OwnDevice(dir, test::DeviceKind::Null, "null");
        !device.empty()) {
        ASSERT_TRUE(WriteFileAtomically(fs, device, "gone", NameChosenBy::User).ok());
        EXPECT_TRUE(std::filesystem::is_character_file(device));
        std::filesystem::remove(device);
    }

    const std::string target = dir.Write("target.txt", "old");
    std::filesystem::create_symlink("target.txt", dir.File("link.txt"));
    ASSERT_TRUE(WriteFileAtomically(fs, dir.File("link.txt"), "new", NameChosenBy::User).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt")));
    EXPECT_EQ(ReadBytes(target), "new");

    const struct {
        std::string name;
        std::string cause;
    } refused[] = {
        {pipe, Message(msg::Citavox::NoReaderOfPipe)},
        {dir.File("nodir/x.txt"), Msg(msg::Citavox::NoNewFileInFolder, dir.File("nodir"),
                                      Message(msg::Citavox::DoesNotExist))},
        {dir.Path().string() + "/", Message(msg::Citavox::IsFolder)},
        {".", Message(msg::Citavox::IsFolder)},
    };
    for (const auto& c : refused) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WriteFileAtomically(fs, c.name, "x", NameChosenBy::User).message(),
                  Msg(msg::Citavox::CannotWriteFile, c.name) + "\r" + c.cause);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    // Nothing but the files named above: no temporary is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);

    // A companion's name is the program's: a link planted there is replaced and nothing is
    // written through it; a pipe or a device of that name is never renamed over, nor is one a
    // rewrite of a reference file is given.
    ASSERT_TRUE(WriteFileAtomically(fs, dir.File("link.txt"), "companion").ok());
    EXPECT_EQ(ReadBytes(dir.File("link.txt")), "companion");
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File("link.txt"))));
    EXPECT_EQ(ReadBytes(target), "new");
    std::vector<std::string> streams = {pipe};
    if (const std::string device = test::OwnDevice(dir, test::DeviceKind::Null, "null");
        !device.empty()) {
        streams.push_back(device);
    }
    for (const std::string& stream : streams) {
        EXPECT_EQ(WriteFileAtomically(fs, stream, "companion").message(),
                  Msg(msg::Citavox::CannotWriteFile, stream) + "\r" +
                      Message(msg::Citavox::NotRegularFile));
        EXPECT_EQ(
            RewriteFile(fs, stream, [](WritableFile& out) { return out.Append("x"); }).message(),
            Message(msg::Citavox::NotRegularFile));
        EXPECT_FALSE(std::filesystem::is_regular_file(stream));
    }
    EXPECT_FALSE(std::filesystem::exists(pipe + ".bak"));
}

} // namespace
} // namespace cvx
