#include "lexmill/LegacyEncoding.h"

#include "text/AnsiWriter.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <uchardet.h>
#include <vector>

namespace cvx::lexmill {

namespace {

constexpr std::string_view kMark = "???";

struct Utf8Reading {
    std::size_t faults = 0;    // places where the bytes break UTF-8's rules
    std::size_t sequences = 0; // characters of two bytes or more that keep them
};

Utf8Reading ReadAsUtf8(std::string_view bytes) {
    Utf8Reading reading;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80                      ? 1
                             : (lead >= 0xC2 && lead <= 0xDF) ? 2
                             : (lead >= 0xE0 && lead <= 0xEF) ? 3
                             : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                              : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size() ||
                (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                length = 0;
                break;
            }
        }
        if (length == 0) {
            ++reading.faults;
            ++i;
        } else {
            reading.sequences += length > 1 ? 1 : 0;
            i += length;
        }
    }
    return reading;
}

// What uchardet takes the bytes to be; empty when it cannot tell.
std::string DetectedCharset(std::string_view bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
        uchardet_new(), &uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) {
        return {};
    }
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name == nullptr ? std::string() : std::string(name);
}

// The double-byte code pages of East Asia, under the names uchardet gives them.
bool IsDoubleByteCharset(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "GB18030", "GBK",       "GB2312",      "HZ-GB-2312", "BIG5",        "BIG5-HKSCS",
        "EUC-TW",  "SHIFT_JIS", "CP932",       "EUC-JP",     "ISO-2022-JP", "EUC-KR",
        "UHC",     "CP949",     "ISO-2022-KR", "ISO-2022-CN"};
    for (std::string_view n : kNames) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

// Bytes that code page 1252 leaves undefined: text that has them is not code page 1252.
bool HasUndefinedCp1252Bytes(std::string_view bytes) {
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) {
            return true;
        }
    }
    return false;
}

// Whether the bytes read as code page 1252 look like Western text: its runs of bytes above 127 are
// mostly short (an accented letter or two within a word, a quotation mark, a dash, a sign), while
// the words of a double-byte code page give runs of four bytes and more ("\xCD\xF5\xB7\xBC").
bool PlausibleAsCp1252(std::string_view bytes) {
    std::size_t runs = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) {
            ++end;
        }
        ++runs;
        odd += end - i > 3 ? 1 : 0;
        i = end;
    }
    return odd * 2 <= runs;
}

// Characters that code page 1252 has no letters for (East Asian scripts): their runs become one
// mark each.
bool IsEastAsian(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || cp >= 0x20000;
}

// The text converted from `charset` into code page 1252; nothing when iconv cannot read it.
std::optional<std::string> Converted(std::string_view bytes, const std::string& charset) {
    iconv_t cd = iconv_open("UTF-32LE", charset.c_str());
    // iconv_open fails with the address -1.
    if (reinterpret_cast<std::intptr_t>(cd) == -1) {
        return std::nullopt;
    }
    AnsiWriter writer;
    bool inMark = false;
    // iconv's interface takes a non-const input pointer; it does not write through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::array<char, 16384> out{};
    bool failed = false;
    while (inLeft > 0 && !failed) {
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) &&
            errno != E2BIG) {
            failed = true;
        }
        const std::size_t produced = out.size() - outLeft;
        for (std::size_t i = 0; i + 4 <= produced; i += 4) {
            const char32_t cp = static_cast<char32_t>(static_cast<unsigned char>(out[i])) |
                                static_cast<char32_t>(static_cast<unsigned char>(out[i + 1])) << 8 |
                                static_cast<char32_t>(static_cast<unsigned char>(out[i + 2]))
                                    << 16 |
                                static_cast<char32_t>(static_cast<unsigned char>(out[i + 3])) << 24;
            if (IsEastAsian(cp)) {
                if (!inMark) {
                    writer.AppendAscii(kMark);
                }
                inMark = true;
            } else {
                writer.Append(cp);
                inMark = false;
            }
        }
    }
    iconv_close(cd);
    if (failed) {
        return std::nullopt;
    }
    return writer.Take();
}

// The double-byte code pages in which the bytes read without a fault, under iconv's names.
std::vector<std::string> DoubleByteReadings(std::string_view bytes) {
    static constexpr const char* kCandidates[] = {"GB18030", "BIG5", "SHIFT_JIS", "EUC-KR",
                                                  "EUC-JP"};
    std::vector<std::string> readings;
    for (const char* name : kCandidates) {
        if (Converted(bytes, name)) {
            readings.emplace_back(name);
        }
    }
    return readings;
}

// The ASCII of text whose encoding is unknown, with a mark for each run of other bytes.
std::string Marked(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    bool inMark = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80) {
            out.push_back(c);
            inMark = false;
        } else if (!inMark) {
            out += kMark;
            inMark = true;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> LegacyTextToAnsi(std::string_view bytes, std::string* encoding) {
    // UTF-8, and UTF-8 with a few stray single-byte characters, are read as they are.
    const Utf8Reading utf8 = ReadAsUtf8(bytes);
    if (utf8.faults == 0 || (utf8.faults < 4 && utf8.sequences > 0)) {
        return std::nullopt;
    }
    auto readAs = [&](std::string name, std::string text) {
        if (encoding != nullptr) {
            *encoding = std::move(name);
        }
        return std::optional<std::string>(std::move(text));
    };
    const std::string charset = DetectedCharset(bytes);
    if (IsDoubleByteCharset(charset)) {
        if (std::optional<std::string> text = Converted(bytes, charset)) {
            return readAs(charset, std::move(*text));
        }
        return readAs({}, Marked(bytes));
    }
    if (charset.empty() && HasUndefinedCp1252Bytes(bytes)) {
        return readAs({}, Marked(bytes));
    }
    // The detector's guess rests on statistics that a short download cannot give: where it did
    // not see a double-byte code page, the text is still read as one when read as code page 1252
    // it makes no sense and exactly one double-byte code page reads it without a fault. What
    // stays uncertain keeps its ASCII and a mark for the rest, so its references are questioned.
    if (!PlausibleAsCp1252(bytes)) {
        const std::vector<std::string> readings = DoubleByteReadings(bytes);
        if (readings.size() == 1) {
            if (std::optional<std::string> text = Converted(bytes, readings.front())) {
                return readAs(readings.front(), std::move(*text));
            }
        }
        return readAs({}, Marked(bytes));
    }
    return std::nullopt;
}

} // namespace cvx::lexmill
