/*
 * Holds the state of one conversion run: the source reader, the output file, the error file, the
 * counters, the line table of the current record and the reference being collected.
 * PrepareReadWrite starts a run by releasing the previous one and resetting every per-run field,
 * and it has to come before any reading; ReleaseRun and CloseFiles end it. Every read goes through
 * SourceAtEnd, which decodes the source the first time it is asked. Errors are kept through
 * Terminate.
 */
#include "lexmill/ConversionState.h"

#include "lexmill/DecodedSource.h"
#include "text/Catalogue.h"
#include "text/StringPrimitives.h"

#include <new>
#include <sys/stat.h>

namespace cvx::lexmill {

namespace {

constexpr std::string_view kNoSourceAccess = "no access to the screen dump file";

// Size 0 stands for an empty name, a failing stat or a directory, so none of these counts as an
// error here.
std::int64_t FileSize(const std::string& name) {
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return 0;
    }
    return st.st_size;
}

} // namespace

std::string CutText(std::string_view text) {
    return std::string(text.substr(0, kTextLimit));
}

std::string ConversionState::CatalogueText(DriverText which) {
    return Message(which);
}

ConversionState::ConversionState() {
    ResetCollectData();
}

// The count output_.Close returns is taken off both the written and the current reference
// counters; the line table's memory is released with shrink_to_fit, and BeginRecord rebuilds the
// table when a record starts without it.
void ConversionState::ReleaseRun() {
    reader_.Close();
    const int lost = output_.Close();
    counters_.refsWritten -= lost;
    counters_.curRef -= lost;
    allLines.clear();
    allLines.shrink_to_fit();
    mLine = 0;
}

ConversionState::PrepareResult ConversionState::PrepareReadWrite(const std::string& source,
                                                                 const std::string& output,
                                                                 bool append) {
    // A bad_alloc in any step below, such as the line table allocation, releases the files already
    // opened and reports NoMemory.
    try {
        // The previous run's files go first, so restarting never leaves an earlier source or
        // output file open.
        ReleaseRun();
        CloseErrorFile();
        convCharSet = TextMode::Ansi;
        absPos_ = 0;
        errFileError_ = false;
        probaseFirstCall = true;
        recordsRead = 0;
        freeFormat = FreeFormatMemory{};
        runError_.reset();
        allLines.assign(kLineTableSize, std::string());
        counters_.incomplete = 0;
        errOpen_ = false;
        counters_.refsDumped = 0;
        recordsConverted_ = 0;
        dumpFileName_ = source;
        sourceName_ = source;
        inSize_ = FileSize(source);

        reader_.Open(source);
        sourceChecked_ = false;
        legacyEncoding_.reset();
        // A source that cannot be rewound is recorded as the run's error, but the preparation goes
        // on and still reports Ok.
        if (!reader_.Reset()) {
            Terminate(kNoSourceAccess);
        }
        // An empty output name runs without an output file.
        if (!output.empty()) {
            // Failing to open the output closes the source again before reporting OutputNotOpened.
            if (!output_.Open(output, append)) {
                ReleaseRun();
                return PrepareResult::OutputNotOpened;
            }
            // Two CRLF pairs separate the appended references from what the file already holds.
            if (append) {
                output_.Write("\r\n\r\n");
                output_.Flush();
            }
        }
        pendingLine.clear();
        filSlut_ = false;
        counters_.curRef = counters_.refsWritten = counters_.refsQuestioned = counters_.refsMarked =
            counters_.refsWrongJournal = counters_.refsEtAl = 0;
        // Catches a failed write of that separator.
        if (output_.Failed()) {
            Terminate("Error when writing to disk - disk full?");
        }
        return PrepareResult::Ok;
    } catch (const std::bad_alloc&) {
        ReleaseRun();
        return PrepareResult::NoMemory;
    }
}

void ConversionState::CloseFiles() {
    // Only a failure that first shows up while closing is reported here; an earlier write failure
    // is not raised a second time.
    const bool failedBefore = output_.Failed();
    ReleaseRun();
    if (output_.Failed() && !failedBefore) {
        Terminate("Error when writing to disk - disk full?");
    }
}

void ConversionState::CloseErrorFile() {
    if (errOpen_) {
        errorFile_.Close();
        // The failure is kept in errFileError_ because the file is closed and errOpen_ cleared
        // either way.
        if (errorFile_.Failed()) {
            errFileError_ = true;
        }
        errOpen_ = false;
    }
}

void ConversionState::Terminate(std::string_view message) {
    // Only the first message is kept, so an error raised while cleaning up after it does not
    // overwrite its cause.
    if (!runError_) {
        runError_ = std::string(message);
    }
}

void ConversionState::FileAppendCRLF() {
    // absPos_ goes back to 0 only when the reader could be rewound.
    if (reader_.Reset()) {
        absPos_ = 0;
    }
}

bool ConversionState::SetFilSlut() {
    // Once set, the end-of-file flag stays set until PrepareReadWrite clears it.
    filSlut_ = filSlut_ || SourceAtEnd();
    return filSlut_;
}

void ConversionState::SetCommonLabel(std::string_view text) {
    const std::string trimmed = TrimBlanks(text);
    // "  Smith " becomes " Smith", one leading blank ahead of the trimmed text, cut to kTextLimit
    // together; blank input clears the label.
    commonLabel_ = trimmed.empty() ? std::string() : CutText(" " + trimmed);
}

void ConversionState::SetLanguage(std::string_view text) {
    ref.language = CutText(TrimBlanks(text));
}

void ConversionState::IncNotJournals() {
    ++counters_.incomplete;
    ref.notJournal = true;
}

// The multi-line fields are indexed from 1 to kSize; authors starts with count 1 and a single
// blank, the others with count 0 and a blank first slot, and the abstract and major heads also
// have every later slot cleared.
void ConversionState::ResetCollectData() {
    CollectedReference& r = ref;
    r.skipThisRef = r.etAlAuthors = r.notJournal = r.questioned = r.tooLong = false;
    inRef = false;
    r.idString.clear();
    r.publCity.clear();
    r.language.clear();
    r.pages.clear();
    r.source[1].clear();
    r.editors[1].clear();
    r.address[1].clear();
    r.authors.count = 1;
    r.authors[1] = " ";
    r.title.count = 0;
    r.title[1] = " ";
    r.abstract.count = 0;
    r.abstract[1] = " ";
    for (int i = 2; i <= r.abstract.kSize; ++i) {
        r.abstract[i].clear();
    }
    r.majorHeads.count = 0;
    r.majorHeads[1] = " ";
    for (int i = 2; i <= r.majorHeads.kSize; ++i) {
        r.majorHeads[i].clear();
    }
    r.yearVolPage = " ";
    r.source.count = r.editors.count = r.address.count = 0;
}

const std::string& ConversionState::Line(int index) const {
    static const std::string empty;
    // Out-of-range indexes, including every index once ReleaseRun has emptied the table, yield a
    // shared empty string that stays valid.
    return index >= 0 && index < static_cast<int>(allLines.size())
               ? allLines[static_cast<std::size_t>(index)]
               : empty;
}

void ConversionState::SetLine(int index, std::string_view text) {
    // Writes outside the table are dropped without notice.
    if (index >= 0 && index < static_cast<int>(allLines.size())) {
        allLines[static_cast<std::size_t>(index)] = std::string(text);
    }
}

void ConversionState::EnsureSourceDecoded() {
    // Runs once per run, since PrepareReadWrite clears sourceChecked_; convCharSet must be settled
    // before the first read, as a later change no longer affects decoding.
    if (sourceChecked_ || !reader_.Opened()) {
        return;
    }
    sourceChecked_ = true;
    // Japanese double-byte text is read as it is; anything else through its decoded copy.
    if (convCharSet == TextMode::ShiftJis) {
        return;
    }
    // When decoding succeeds the reader switches to the decoded copy, through a descriptor or as
    // in-memory text, and inSize_ becomes that copy's size; if the copy cannot be rewound, the
    // source file is reopened as it was.
    DecodedSource decoded = DecodeSource(sourceName_);
    if (!decoded.decoded) {
        return;
    }
    if (decoded.legacy) {
        legacyEncoding_ = std::move(decoded.legacyEncoding);
    }
    if (decoded.descriptor >= 0) {
        reader_.OpenDescriptor(decoded.descriptor);
    } else {
        reader_.OpenText(std::move(decoded.text));
    }
    if (reader_.Reset()) {
        inSize_ = reader_.Size();
    } else {
        reader_.Open(sourceName_);
        reader_.Reset();
    }
}

bool ConversionState::SourceAtEnd() {
    EnsureSourceDecoded();
    // Also true when no source is open or a stop is requested, which ends both line and character
    // reading.
    return !reader_.Opened() || reader_.AtEnd() || Stopped();
}

void ConversionState::ReadSourceLine(std::string& line) {
    if (SourceAtEnd()) {
        line.clear();
        // filSlut_ is set here so that BeginRecord sees the end without another check.
        filSlut_ = true;
        return;
    }
    // absPos_ advances by the count ReadLine returns.
    absPos_ += static_cast<std::int64_t>(reader_.ReadLine(line));
}

int ConversionState::ReadSourceChar() {
    if (SourceAtEnd()) {
        return -1;
    }
    const int c = reader_.ReadChar();
    // absPos_ advances only when a character was actually read, so -1 at the end leaves it
    // unchanged.
    if (c >= 0) {
        ++absPos_;
    }
    return c;
}

// Each record starts with the line count at 0 and the collected reference reset; it returns false
// once the end was reached or a stop was requested.
bool ConversionState::BeginRecord() {
    ++recordsRead;
    mLine = 0;
    ResetCollectData();
    if (allLines.size() != static_cast<std::size_t>(kLineTableSize)) {
        allLines.assign(kLineTableSize, std::string());
    }
    if (Stopped()) {
        filSlut_ = true;
    }
    return !filSlut_;
}

bool ConversionState::StoreLine(std::string_view line) {
    // A record holds at most kMaxRecordLines lines; a further line is refused, not stored.
    if (mLine >= kMaxRecordLines) {
        return false;
    }
    // Assigned in place: the table's strings keep their buffers from record to record.
    allLines[static_cast<std::size_t>(mLine)].assign(line);
    ++mLine;
    // Clearing the next slot keeps an empty line after the last stored one, which needs the table
    // to hold at least kMaxRecordLines + 1 entries.
    allLines[static_cast<std::size_t>(mLine)].clear();
    return true;
}

} // namespace cvx::lexmill
