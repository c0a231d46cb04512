/*
 * Encodes and decodes the word index format: a header that also records which text it belongs to,
 * word-list entries, and each word's reference numbers. A header's text stamp and hash are spread
 * over the reserved slots of its section records, and Decode reverses Encode slot for slot and
 * then checks that the sections tile the file. Reference data is either a list of differences or a
 * bit set, whichever is smaller, and the decoder tells them apart by length alone.
 */
#include "search/WordIndexFormat.h"

#include "storage/LittleEndian.h"

#include <algorithm>

namespace cvx {

namespace {

constexpr std::uint32_t kTextTag = 0x31535843; // "CXS1": the header identifies its text
// Offset of the first section record: the 4-byte magic, the 2-byte header size and eight 32-bit
// fields.
constexpr std::size_t kSectionsAt = 38;
// Base-80 digits run from 0 to 79, below the closing entry's bytes, which run from 80 to 83.
constexpr std::uint32_t kDigitBase = 80;
constexpr std::uint8_t kClosingMark = 80;
constexpr int kExtensionBase = 100; // high bytes from here on carry multiples of 65536

// Which bytes of the list form are differences of one byte: those above the threshold.
std::uint32_t DifferenceThreshold(std::uint32_t count) {
    // Example: 1000 references give 3, and 100000 give 390 before the cap, so 100 + 1 = 101.
    const std::uint32_t q = count / 256;
    return q <= 100 ? q : 100 + count / 65536;
}

// Least significant digit first, always at least one digit, so 0 is written as a single 0 byte.
void AppendBase80(std::string& out, std::uint64_t v) {
    do {
        out.push_back(static_cast<char>(v % kDigitBase));
        v /= kDigitBase;
    } while (v > 0);
}

// The list of differences; false when a difference cannot be written in it.
bool EncodeList(const std::vector<std::uint32_t>& numbers, std::uint32_t count, std::string& out) {
    const std::uint32_t t = DifferenceThreshold(count);
    std::int64_t previous = -1;
    for (const std::uint32_t n : numbers) {
        // Differences start from -1, so a first number n is written as n + 1, and ascending
        // numbers give differences of at least 1.
        const auto d = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) - previous);
        previous = n;
        // One byte, 256 - d, lands above t. Example: with 1000 references (t = 3), differences up
        // to 252 take one byte.
        if (t < 255 && d <= 255 - t) {
            out.push_back(static_cast<char>(256 - d));
        } else if ((d >> 8) <= std::min<std::uint32_t>(t, kExtensionBase - 1)) {
            out.push_back(static_cast<char>(d >> 8));
            out.push_back(static_cast<char>(d & 0xFF));
        } else if (const std::uint64_t high = kExtensionBase + (d >> 16);
                   high <= std::min(t, 255u)) {
            out.push_back(static_cast<char>(high));
            out.push_back(static_cast<char>((d >> 8) & 0xFF));
            out.push_back(static_cast<char>(d & 0xFF));
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::uint32_t StoredFieldMask(std::uint32_t requested) {
    // Keeps only indexable fields and replaces a year-line request by the bits of its parts;
    // Decode takes this mask of every indexable field as the set an index may store.
    std::uint32_t mask = requested & kIndexableMask;
    if (mask & (1u << kYearLineField)) {
        mask = (mask & ~(1u << kYearLineField)) | kYearPartsMask;
    }
    return mask;
}

std::string IndexHeader::Encode() const {
    std::string out(kIndexMagic);
    PutLe16(out, static_cast<std::uint16_t>(kIndexHeaderSize));
    PutLe32(out, fileSize);
    PutLe32(out, referenceCount);
    PutLe32(out, text.size);
    // The seconds stored here and the nanosecond remainder in record 2 together carry the
    // modification time.
    PutLe32(out, static_cast<std::uint32_t>(text.modifiedNs / 1000000000));
    PutLe32(out, distinctWords);
    PutLe32(out, totalWords);
    // The shown mask adds the free-text field and, when every year part is stored, the year line;
    // Decode rebuilds it the same way and rejects a mismatch.
    const bool yearLine = (fieldMask & kYearPartsMask) == kYearPartsMask;
    PutLe32(out, fieldMask | (1u << kFreeTextField) | (yearLine ? 1u << kYearLineField : 0));
    PutLe32(out, fieldMask);
    std::array<IndexSection, kIndexSectionRecords> records = sections;
    // The reserved slots of the first ten records carry the text's hash, nanoseconds, inode, tag,
    // change time and device, split into 32-bit halves where needed.
    records[0].reserved = static_cast<std::uint32_t>(text.hash);
    records[1].reserved = static_cast<std::uint32_t>(text.hash >> 32);
    records[2].reserved = static_cast<std::uint32_t>(text.modifiedNs % 1000000000);
    records[3].reserved = static_cast<std::uint32_t>(text.inode);
    records[4].reserved = textKnown ? kTextTag : 0;
    const auto changed = static_cast<std::uint64_t>(text.changedNs);
    records[5].reserved = static_cast<std::uint32_t>(changed);
    records[6].reserved = static_cast<std::uint32_t>(changed >> 32);
    records[7].reserved = static_cast<std::uint32_t>(text.device);
    records[8].reserved = static_cast<std::uint32_t>(text.device >> 32);
    records[9].reserved = static_cast<std::uint32_t>(text.inode >> 32);
    for (const IndexSection& s : records) {
        PutLe32(out, s.wordStart);
        PutLe32(out, s.dataStart);
        PutLe32(out, s.wordCount);
        PutLe32(out, s.reserved);
    }
    return out;
}

bool IndexHeader::Decode(std::string_view bytes, std::uint64_t actualFileSize) {
    *this = IndexHeader();
    if (bytes.size() < kIndexHeaderSize || bytes.substr(0, 4) != kIndexMagic ||
        GetLe16(bytes, 4) != kIndexHeaderSize) {
        return false;
    }
    fileSize = GetLe32(bytes, 6);
    referenceCount = GetLe32(bytes, 10);
    text.size = GetLe32(bytes, 14);
    const std::uint32_t seconds = GetLe32(bytes, 18);
    distinctWords = GetLe32(bytes, 22);
    totalWords = GetLe32(bytes, 26);
    const std::uint32_t shownMask = GetLe32(bytes, 30);
    fieldMask = GetLe32(bytes, 34);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t at = kSectionsAt + 16 * i;
        sections[i] = {GetLe32(bytes, at), GetLe32(bytes, at + 4), GetLe32(bytes, at + 8),
                       GetLe32(bytes, at + 12)};
    }
    // Reassembles the values that Encode split over the reserved slots.
    text.hash = sections[0].reserved | static_cast<std::uint64_t>(sections[1].reserved) << 32;
    text.modifiedNs =
        static_cast<std::int64_t>(seconds) * 1000000000 + sections[2].reserved % 1000000000;
    text.inode = sections[3].reserved | static_cast<std::uint64_t>(sections[9].reserved) << 32;
    textKnown = sections[4].reserved == kTextTag;
    text.changedNs = static_cast<std::int64_t>(
        sections[5].reserved | static_cast<std::uint64_t>(sections[6].reserved) << 32);
    text.device = sections[7].reserved | static_cast<std::uint64_t>(sections[8].reserved) << 32;

    const bool yearLine = (fieldMask & kYearPartsMask) == kYearPartsMask;
    const std::uint32_t expectedShown =
        fieldMask | (1u << kFreeTextField) | (yearLine ? 1u << kYearLineField : 0);
    // Rejects a field outside the storable set and a shown mask that does not follow from the
    // stored one.
    if ((fieldMask & ~StoredFieldMask(kIndexableMask)) != 0 || shownMask != expectedShown) {
        return false;
    }
    const IndexSection& first = sections.front();
    const IndexSection& last = sections.back();
    // The word lists must start right after the header and the data right after the word lists,
    // and the last record's data end must be the file's end and its size on disk.
    if (first.wordStart != kIndexHeaderSize || first.dataStart != last.wordStart ||
        last.dataStart != fileSize || fileSize != actualFileSize) {
        return false;
    }
    // The last record only marks the end, so it is not checked as a field.
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const IndexSection& s = sections[i];
        const IndexSection& next = sections[i + 1];
        if (next.wordStart < s.wordStart || next.dataStart < s.dataStart) {
            return false;
        }
        // A field that was not indexed has nothing; one that was has its list's leading 0.
        const bool indexed = HasField(static_cast<int>(i) + kFirstIndexField);
        // An indexed field always has at least its leading 0 byte of word list, while an unindexed
        // one takes no bytes at all.
        if (indexed ? next.wordStart == s.wordStart
                    : (next.wordStart != s.wordStart || next.dataStart != s.dataStart)) {
            return false;
        }
    }
    return true;
}

// Two bits of start go with each character, the rest follows in base 80. Example: start 37 over
// two characters adds 1 to the first, 1 to the second, and then the digit 2.
void AppendWordEntry(std::string& list, std::string_view word, std::uint32_t start) {
    std::uint64_t v = start;
    for (const char c : word) {
        list.push_back(
            static_cast<char>(std::uint64_t{4} * (static_cast<unsigned char>(c) - 27u) + v % 4));
        v /= 4;
    }
    AppendBase80(list, v);
}

// Example: an end of 300 gives the bytes 80, 75 and 80.
void AppendClosingEntry(std::string& list, std::uint32_t end) {
    list.push_back(static_cast<char>(kClosingMark + end % 4));
    AppendBase80(list, end / 4);
    list.push_back(static_cast<char>(kClosingMark));
}

std::string EncodeReferenceData(const std::vector<std::uint32_t>& numbers, std::uint32_t count) {
    std::string list;
    const std::size_t bitSetSize = BitSetSize(count);
    // The list is used only when strictly smaller than the bit set, so a list never has the bit
    // set's length, which is what DecodeReferenceData tests.
    if (EncodeList(numbers, count, list) && list.size() < bitSetSize) {
        return list;
    }
    std::string bits(bitSetSize, '\0');
    for (const std::uint32_t n : numbers) {
        // Number n is bit n % 8 of byte n / 8, counting from the least significant bit.
        bits[n / 8] = static_cast<char>(static_cast<unsigned char>(bits[n / 8]) | 1u << (n % 8));
    }
    return bits;
}

bool DecodeReferenceData(std::string_view data, std::uint32_t count,
                         std::vector<std::uint32_t>& numbers) {
    numbers.clear();
    // Data of exactly the bit-set length is read as a bit set, testing every number below count.
    if (data.size() == BitSetSize(count)) {
        for (std::uint32_t n = 0; n < count; ++n) {
            if (static_cast<unsigned char>(data[n / 8]) & (1u << (n % 8))) {
                numbers.push_back(n);
            }
        }
        return true;
    }
    const std::uint32_t t = DifferenceThreshold(count);
    std::int64_t running = -1;
    for (std::size_t i = 0; i < data.size();) {
        const auto b = static_cast<unsigned char>(data[i++]);
        std::int64_t d = 0;
        // A byte above t is a one-byte difference; otherwise it is one or two more bytes, two when
        // it is at least kExtensionBase.
        if (b > t) {
            d = 256 - b;
        } else {
            const std::size_t extra = b >= kExtensionBase ? 2 : 1;
            if (data.size() - i < extra) {
                return false;
            }
            const auto hi = static_cast<unsigned char>(data[i]);
            // In the two-byte form hi and lo are the same byte, and only lo is used.
            const auto lo = static_cast<unsigned char>(data[i + extra - 1]);
            d = b >= kExtensionBase ? static_cast<std::int64_t>(b - kExtensionBase) * 65536 +
                                          std::int64_t{hi} * 256 + lo
                                    : static_cast<std::int64_t>(b) * 256 + lo;
            i += extra;
        }
        running += d;
        // A zero difference, as a repeated number gives, or a number at or past the count marks
        // the data as damaged.
        if (d <= 0 || running >= count) {
            return false;
        }
        numbers.push_back(static_cast<std::uint32_t>(running));
    }
    return true;
}

} // namespace cvx
