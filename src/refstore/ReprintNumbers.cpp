// Applying and removing reprint numbers in the identification lines of a reference file.

#include "refstore/ReferenceFile.h"
#include "storage/FileRewrite.h"
#include "storage/WriteLock.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "text/Progress.h"
#include "text/StringPrimitives.h"

#include <vector>

namespace cvx {

namespace {

// Joins the words with single blanks; an empty list gives an empty string.
std::string JoinWords(const std::vector<std::string_view>& words) {
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty()) {
            out += ' ';
        }
        out += w;
    }
    return out;
}

// The identification line with the reprint number put in place of the first word of the same
// pattern (later ones dropped), or in front when there is none.
std::string ApplyReprint(std::string_view idLine, const std::string& number,
                         const std::string& pattern) {
    // An identification field that, trimmed, is only kUnknownField is replaced by the number
    // alone.
    if (TrimView(idLine) == kUnknownField) {
        return number;
    }
    std::vector<std::string_view> words;
    bool placed = false;
    for (std::string_view w : BlankSeparatedWords(idLine)) {
        // Words are matched by DigitPattern, not by value. For idLine "Smith 12 x 13", where both
        // numbers share the number's pattern, the result is "Smith <number> x".
        if (DigitPattern(w) != pattern) {
            words.push_back(w);
        } else if (!placed) {
            words.push_back(number);
            placed = true;
        }
    }
    if (!placed) {
        words.insert(words.begin(), number);
    }
    return JoinWords(words);
}

// Drops every word with the pattern, keeping the others in their order.
std::string RemoveReprint(std::string_view idLine, const std::string& pattern) {
    std::vector<std::string_view> words;
    for (std::string_view w : BlankSeparatedWords(idLine)) {
        if (DigitPattern(w) != pattern) {
            words.push_back(w);
        }
    }
    return JoinWords(words);
}

} // namespace

Outcome TReferenceFile::RewriteReprintNumbers(bool apply, ReprintScope scope,
                                              const std::string& reprintNumber) {
    // No open file or no references counts as success with nothing written.
    if (!open_ || RefCount() == 0) {
        return Outcome::Ok();
    }
    const int current = view_.Current();
    WriteLock lock;
    // The write hold is taken before any block is read; on failure nothing is written.
    if (Outcome r = BeginWrite({0, current, RefCount() - 1}, lock); !r) {
        return r;
    }
    const int n = RefCount();
    // Only present references qualify, and the scope then narrows them to all, the current one or
    // the tagged ones.
    auto inScope = [&](int i) {
        return present_.Test(i) && (scope == ReprintScope::AllPresent ||
                                    (scope == ReprintScope::Current && i == current) ||
                                    (scope == ReprintScope::Tagged && tagged_.Test(i)));
    };
    // The references in scope are counted before writing, so the count of changed ones can be
    // checked against it afterwards.
    int expected = 0;
    for (int i = 0; i < n; ++i) {
        expected += inScope(i) ? 1 : 0;
    }
    ShowStatus(
        Msg(apply ? msg::FileOpen::ApplyingReprintNumbers : msg::FileOpen::RemovingReprintNumbers));
    if (progress_) {
        progress_->SetDetail("0");
        progress_->SetProgress(0);
    }
    const std::string pattern = DigitPattern(reprintNumber);
    // When applying, the number is advanced after each reference in scope, so those references get
    // successive numbers in file order; removal never advances it.
    std::string number = reprintNumber;
    int changed = 0;
    int lastChanged = -1;

    std::string bytes;
    Outcome written = RewriteBlocks(lock, [&](int i, WritableFile& out, ReadBuffer& buffer) {
        if (progress_ && progress_->AbortRequested()) {
            return Outcome::Aborted();
        }
        if (!reader_->ReadRaw(i, bytes, &buffer)) {
            return Outcome::Error(Msg(msg::FileOpen::UnableToOpen, DisplayPath(name_)));
        }
        // Trailing blanks are dropped; "\r\n\r\n" is then appended below, giving every written
        // block the same terminator.
        std::string block = TrimRightBlanks(bytes);
        if (inScope(i)) {
            // The identification line is the block's first line, or the whole block when it has no
            // "\r\n" (find's npos is clamped by min).
            const std::size_t lineEnd = std::min(block.find("\r\n"), block.size());
            const std::string idLine = TrimBlanks(std::string_view(block).substr(0, lineEnd));
            const std::string newId =
                apply ? ApplyReprint(idLine, number, pattern) : RemoveReprint(idLine, pattern);
            // Only the first line's text is replaced, and the new line always starts with one
            // blank.
            block.replace(0, lineEnd, " " + newId);
            ++changed;
            lastChanged = i;
            if (apply) {
                number = IncrementNumber(number);
            }
            if (progress_) {
                progress_->SetDetail(std::to_string(changed));
            }
        }
        block += "\r\n\r\n";
        if (Outcome r = out.Append(block); !r) {
            return r;
        }
        // Whatever stood between this block and the next stays as it was.
        const std::uint64_t length = reader_->Length(i);
        // Span minus Length is whatever the old file holds between this block's text and the next
        // entry; it is copied unchanged from the old file.
        const std::uint64_t gap = reader_->Span(i) - length;
        if (Outcome r = reader_->CopyTo(reader_->Entry(i).offset + length, gap, out); !r) {
            return r;
        }
        // Progress is reported every twelfth reference to keep the reporting cheap.
        if (progress_ && i % 12 == 0) {
            progress_->SetProgress(Permille(i, n));
        }
        return Outcome::Ok();
    });
    if (progress_) {
        progress_->SetProgress(0);
    }
    if (written.aborted()) {
        ShowStatus(Msg(apply ? msg::FileOpen::ApplyingReprintNumbersAborted
                             : msg::FileOpen::RemovingReprintNumbersAborted));
        return written;
    }
    if (!written) {
        return WriteFailed(written);
    }
    // The rewrite is completed only when every block was written.
    if (Outcome r = EndWrite(lock, true); !r) {
        return r;
    }
    // Only applying checks the count, and only after the file has been written; a mismatch is
    // reported as a failure.
    if (changed != expected && apply) {
        return Outcome::Error(Msg(msg::FileOpen::ApplyReprintNumberFailed));
    }
    // For one change the status names its 1-based display position, plus its absolute position
    // when the display order is not Original. For example, lastChanged 4 shown first reads "1" and
    // "5".
    if (changed == 1) {
        const int pos = AbsoluteToDisplay(lastChanged);
        ShowStatus(DisplayKind() == DisplayOrder::Original
                       ? Msg(apply ? msg::FileOpen::AppliedReprintNumber
                                   : msg::FileOpen::RemovedReprintNumber,
                             std::to_string(pos + 1))
                       : Msg(apply ? msg::FileOpen::AppliedReprintNumberAbsolute
                                   : msg::FileOpen::RemovedReprintNumberAbsolute,
                             std::to_string(pos + 1), std::to_string(lastChanged + 1)));
    } else {
        ShowStatus(Msg(apply ? msg::FileOpen::AppliedReprintNumbersAll
                             : msg::FileOpen::RemovedReprintNumbersAll,
                       std::to_string(changed)));
    }
    return Outcome::Ok();
}

} // namespace cvx
