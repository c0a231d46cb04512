#include "search/IndexTemporaries.h"

#include "text/FileNames.h"

#include <map>
#include <random>

namespace cvx {

namespace {

constexpr std::size_t kPartLength = 16;
// The extension of the lock file while it is made, before it is held.
constexpr std::string_view kMakingExt = "new";

std::string HexWord(unsigned v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) {
        s[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
    }
    return s;
}

bool IsPart(std::string_view text) {
    return text.size() == kPartLength &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The build part of a temporary's name after the common prefix ("W.<part>", "R3.<part>",
// "L.<part>", "L.<part>.<random>.new"); empty for a name that is no index temporary.
std::string PartOf(std::string_view rest) {
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    const std::string_view part = rest.substr(dot + 1, kPartLength);
    const std::string_view after = rest.substr(std::min(rest.size(), dot + 1 + kPartLength));
    const bool making = rest[0] == 'L' &&
                        after.size() == 1 + kTemporaryRandomLength + 1 + kMakingExt.size() &&
                        after.ends_with("." + std::string(kMakingExt));
    return IsPart(part) && (after.empty() || making) ? std::string(part) : std::string();
}

} // namespace

IndexTemporaries::IndexTemporaries(FileSystem& fs, std::string referenceFile)
    : fs_(fs), referenceFile_(std::move(referenceFile)) {
    std::random_device random;
    part_ = HexWord(random()) + HexWord(random());
}

IndexTemporaries::~IndexTemporaries() {
    for (const std::string& name : names_) {
        (void)fs_.Remove(name);
    }
    if (hold_) {
        (void)fs_.Remove(lockFile_); // last, and still held: the others are gone
    }
}

Outcome IndexTemporaries::Begin() {
    lockFile_ = Name(".~~L");
    names_.pop_back(); // removed on its own, last
    std::string making;
    Outcome r;
    std::unique_ptr<WritableFile> made = fs_.CreateTemporary(lockFile_, kMakingExt, 0, making, r);
    if (!made) {
        return r;
    }
    r = made->Close();
    LockState state = LockState::Failed;
    if (r) {
        hold_ = fs_.TryLock(making, state, r);
    }
    if (hold_) {
        r = fs_.Rename(making, lockFile_);
    }
    if (!hold_ || !r) {
        hold_.reset();
        (void)fs_.Remove(making);
        return r;
    }
    RemoveDeadBuilds();
    return Outcome::Ok();
}

std::string IndexTemporaries::Name(const std::string& ext) {
    names_.push_back(ChangeExt(referenceFile_, ext) + "." + part_);
    return names_.back();
}

void IndexTemporaries::Placed(const std::string& name) {
    std::erase(names_, name);
}

void IndexTemporaries::RemoveDeadBuilds() {
    const std::string dir = DirOf(referenceFile_);
    const std::string prefix = BaseName(ChangeExt(referenceFile_, ".~~"));
    const auto pathOf = [&dir](const std::string& name) {
        return dir.empty() ? name : AddBackslash(dir) + name;
    };
    std::map<std::string, std::vector<std::string>> builds; // part -> its files
    for (const std::string& name : fs_.ListDirectory(dir)) {
        if (name.starts_with(prefix)) {
            if (const std::string part = PartOf(std::string_view(name).substr(prefix.size()));
                !part.empty() && part != part_) {
                builds[part].push_back(pathOf(name));
            }
        }
    }
    for (const auto& [part, files] : builds) {
        // The build is alive while its lock file (or, in its first instant, the file that is
        // becoming it) is held. A build of an older version left no lock file at all.
        std::string lockName = prefix;
        lockName.append("L.").append(part);
        const std::string lock = pathOf(lockName);
        std::vector<std::unique_ptr<FileLock>> held;
        bool alive = false;
        for (const std::string& file : files) {
            if (file == lock || file.ends_with("." + std::string(kMakingExt))) {
                LockState state = LockState::Failed;
                Outcome r;
                if (std::unique_ptr<FileLock> hold = fs_.TryLock(file, state, r)) {
                    held.push_back(std::move(hold));
                } else {
                    alive = alive || state != LockState::Locked;
                }
            }
        }
        if (alive) {
            continue;
        }
        for (const std::string& file : files) {
            if (file != lock) {
                (void)fs_.Remove(file);
            }
        }
        (void)fs_.Remove(lock);
    }
}

} // namespace cvx
