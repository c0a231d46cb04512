#include "refstore/JournalLookupCache.h"

namespace cvx {

namespace {

// Enough for the journals of any real reference file, small enough to stay in memory.
constexpr std::size_t kMostAnswers = 1 << 16;

// The answer remembered under `key`, or the one `ask` gives, remembered. The database is asked
// outside the hold, so threads do not wait for each other's questions.
template <typename Answer, typename Ask>
Answer Remembered(std::mutex& mutex, std::unordered_map<std::string, Answer>& answers,
                  std::string key, Ask ask) {
    {
        const std::lock_guard<std::mutex> hold(mutex);
        if (const auto found = answers.find(key); found != answers.end()) {
            return found->second;
        }
    }
    Answer answer = ask();
    const std::lock_guard<std::mutex> hold(mutex);
    if (answers.size() >= kMostAnswers) {
        answers.clear();
    }
    answers.emplace(std::move(key), answer);
    return answer;
}

} // namespace

std::optional<JournalMatch> JournalLookupCache::LookUp(std::string_view name,
                                                       JournalForm form) const {
    std::string key(1, static_cast<char>(form));
    key += name;
    return Remembered(mutex_, answers_, std::move(key),
                      [&] { return database_.LookUp(name, form); });
}

std::optional<std::string> JournalLookupCache::SortAbbreviation(std::string_view name) const {
    return Remembered(mutex_, abbreviations_, std::string(name),
                      [&] { return database_.SortAbbreviation(name); });
}

} // namespace cvx
