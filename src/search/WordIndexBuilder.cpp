/*
 * Builds a reference file's word index in one reading of the text. BlockStream cuts the streamed
 * text into the reader's reference blocks while TextHash hashes every byte. Each live block's
 * words go into an in-memory table, which is spilled to numbered run files whenever its memory use
 * passes the limit. Merge then joins the runs and the remaining table into postings in field and
 * word order, and SectionWriter encodes them into two temporary files while filling the header's
 * section records. WriteIndex joins header, word lists and data into the index file, and a sorted
 * key file follows when the year line was requested; neither replaces its target if the reference
 * file changed meanwhile.
 */
#include "search/WordIndexBuilder.h"

#include "refstore/Companions.h"
#include "refstore/ReferenceReader.h"
#include "search/IndexRuns.h"
#include "search/IndexState.h"
#include "search/IndexTemporaries.h"
#include "search/IndexWordTable.h"
#include "search/IndexWords.h"
#include "search/StreamSink.h"
#include "search/WordIndexFormat.h"
#include "storage/FileRewrite.h"
#include "storage/LittleEndian.h"
#include "storage/TextHash.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"
#include "text/Progress.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace cvx {

namespace {

// Buffered bytes at which BufferedOutput writes them to its file: 1 MiB.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
constexpr int kWordsShownEvery = 4096; // references between two counts of the words processed
constexpr int kReadingShare = 700;     // of the progress, for reading; the rest for merging

// Cuts a text streamed in pieces into the blocks its reader's map locates.
class BlockStream {
public:
    // map_ refers to the reader's own map, so the reader must outlive the stream; next_ only moves
    // forward, so each block reaches onBlock once, in map order.
    BlockStream(const ReferenceReader& reader,
                std::function<Outcome(int, std::string_view)> onBlock)
        : reader_(reader), map_(reader.Map()), onBlock_(std::move(onBlock)) {}

    Outcome Take(std::string_view data) {
        std::string_view view = data;
        std::uint64_t base = streamed_;
        // Bytes of a block not yet complete wait in pending_; the new piece is joined to them so
        // the block can be cut out whole, and offsets in the view then count from pendingStart_.
        if (!pending_.empty()) {
            pending_.append(data);
            view = pending_;
            base = pendingStart_;
        }
        streamed_ += data.size();
        const std::uint64_t end = base + view.size();
        // Every block lying wholly within the bytes seen so far is handed on; the first one that
        // runs past the end stops the loop and is tried again with the next piece.
        for (; next_ < map_.size(); ++next_) {
            const MapEntry& e = map_[next_];
            const std::uint64_t length = reader_.Length(static_cast<int>(next_));
            if (e.offset + length > end) {
                break;
            }
            // A failing callback, such as an abort or a failed spill, ends the stream with its
            // outcome, and next_ stays on that block.
            if (Outcome r = onBlock_(static_cast<int>(next_),
                                     view.substr(static_cast<std::size_t>(e.offset - base),
                                                 static_cast<std::size_t>(length)));
                !r) {
                return r;
            }
        }
        // Keeps the bytes from the next block's start, but never before the view, up to the end;
        // nothing is kept once all blocks are done. Example: a block at 100 of length 50 with
        // bytes 0..120 streamed keeps 20 bytes from 100, and the next piece 120..200 makes the
        // view 100..200, from which the block is cut as its first 50 bytes.
        const std::uint64_t keep =
            next_ < map_.size() ? std::max<std::uint64_t>(map_[next_].offset, base) : end;
        std::string rest(view.substr(static_cast<std::size_t>(std::min(keep, end) - base)));
        pending_ = std::move(rest);
        pendingStart_ = keep;
        return Outcome::Ok();
    }

    // False means the text ended before the last block was complete.
    bool Complete() const { return next_ == map_.size(); }

private:
    const ReferenceReader& reader_;
    const std::vector<MapEntry>& map_;
    std::function<Outcome(int, std::string_view)> onBlock_;
    std::string pending_;
    std::uint64_t pendingStart_ = 0;
    std::uint64_t streamed_ = 0;
    std::size_t next_ = 0;
};

// A temporary file written through a buffer.
class BufferedOutput {
public:
    // Must succeed before Append or Close, which both use the opened file.
    Outcome Open(FileSystem& fs, const std::string& name) {
        Outcome r;
        file_ = fs.OpenForWrite(name, false, r);
        return r;
    }
    // size_ counts every byte appended, buffered or not, so Size is the offset the next byte will
    // have in the finished file.
    Outcome Append(std::string_view bytes) {
        buffer_.append(bytes);
        size_ += bytes.size();
        return buffer_.size() >= kFlushBytes ? Flush() : Outcome::Ok();
    }
    // The buffer is written out before closing, so a successful Close leaves every appended byte
    // in the file.
    Outcome Close() {
        if (Outcome r = Flush(); !r) {
            return r;
        }
        return file_->Close();
    }
    std::uint64_t Size() const { return size_; }
    WritableFile& File() { return *file_; }

private:
    // The buffer is emptied even when the write fails; the caller gets the failing outcome.
    Outcome Flush() {
        Outcome r = file_->Append(buffer_);
        buffer_.clear();
        return r;
    }

    std::unique_ptr<WritableFile> file_;
    std::string buffer_;
    std::uint64_t size_ = 0;
};

// The word lists and the reference data of the sections, written as the merged postings come in
// (field by field, word by word), into two temporary files.
class SectionWriter {
public:
    // references is the reference count that the reference data is encoded against; header
    // receives each section's starts and word counts.
    SectionWriter(std::uint32_t mask, std::uint32_t references, IndexHeader& header)
        : mask_(mask), references_(references), header_(header) {}

    Outcome Open(FileSystem& fs, IndexTemporaries& temporaries) {
        wordsName_ = temporaries.Name(".~~W");
        dataName_ = temporaries.Name(".~~O");
        if (Outcome r = words_.Open(fs, wordsName_); !r) {
            return r;
        }
        return data_.Open(fs, dataName_);
    }

    // Postings must arrive in ascending field order, so a new field first closes the sections up
    // to it. The word entry carries the offset of its data within the field's section, taken
    // before this word's data is counted.
    Outcome Add(const IndexPosting& posting) {
        if (posting.field != field_) {
            if (Outcome r = MoveTo(posting.field); !r) {
                return r;
            }
        }
        std::string entry;
        AppendWordEntry(entry, posting.word, static_cast<std::uint32_t>(sectionData_));
        const std::string data = EncodeReferenceData(posting.references, references_);
        sectionData_ += data.size();
        ++header_.Section(field_).wordCount;
        // Section data offsets are stored in 32 bits, so a section whose data grows past that ends
        // the build.
        if (sectionData_ > 0xFFFFFFFFu) {
            return Outcome::Error(Message(msg::Searching::IndexRunDamaged));
        }
        if (Outcome r = words_.Append(entry); !r) {
            return r;
        }
        return data_.Append(data);
    }

    // Closes the last section and the sections after it; then the files are complete.
    Outcome Finish() {
        // Moving past the last field closes its list and fills the record after it, whose starts
        // mark the end of the word lists and of the data.
        if (Outcome r = MoveTo(kLastIndexField + 1); !r) {
            return r;
        }
        if (Outcome r = words_.Close(); !r) {
            return r;
        }
        return data_.Close();
    }

    std::uint64_t WordBytes() const { return words_.Size(); }
    std::uint64_t DataBytes() const { return data_.Size(); }
    // The two temporary files, word lists first.
    std::vector<std::string> Files() const { return {wordsName_, dataName_}; }

private:
    // Ends the open section and starts every section up to `field`; the indexed ones among them
    // have an empty word list (its leading 0 and a closing entry).
    Outcome MoveTo(int field) {
        // The open field's list is closed with its data end. Example: from an open field f to a
        // posting of field f+2, both indexed like f+1, f gets a closing entry with its data size,
        // f+1 gets a leading 0 and a closing entry at 0, and f+2 gets its leading 0.
        std::string list;
        if (field_ >= kFirstIndexField && (mask_ >> field_ & 1u) != 0) {
            AppendClosingEntry(list, static_cast<std::uint32_t>(sectionData_));
        }
        for (int f = field_ + 1; f <= field; ++f) {
            // A record's word start counts the bytes already queued in list, since they are
            // appended only at the end.
            header_.Section(f).wordStart = static_cast<std::uint32_t>(words_.Size() + list.size());
            header_.Section(f).dataStart = static_cast<std::uint32_t>(data_.Size());
            // Only indexed fields get a list, so an unindexed field's record repeats the starts of
            // the next one; the record after the last field gets no leading 0.
            if (f <= kLastIndexField && (mask_ >> f & 1u) != 0) {
                list.push_back('\0');
                // Only fields passed over without postings are closed here; the target field's
                // list stays open for its words.
                if (f < field) {
                    AppendClosingEntry(list, 0);
                }
            }
        }
        field_ = field;
        sectionData_ = 0;
        return words_.Append(list);
    }

    std::uint32_t mask_;
    std::uint32_t references_;
    IndexHeader& header_;
    std::string wordsName_;
    std::string dataName_;
    BufferedOutput words_;
    BufferedOutput data_;
    // Below the first field, so the first MoveTo has nothing to close.
    int field_ = kFirstIndexField - 1;
    std::uint64_t sectionData_ = 0;
};

// A reference's year-line keys, gathered while reading and written to the key file.
struct KeyRecord {
    std::uint32_t reference; // 1-based
    YearLineKeys keys;
};

// Run works on member state that it only adds to, so each object serves a single build.
class IndexBuild {
public:
    // mask_ holds the fields whose words are stored, with the year line replaced by its parts;
    // requested_ keeps the request, which decides whether a key file is written.
    IndexBuild(FileSystem& fs, const std::string& referenceFile, std::uint32_t requested,
               Progress* progress, const IndexBuildOptions& options)
        : fs_(fs), name_(referenceFile), requested_(requested), mask_(StoredFieldMask(requested)),
          progress_(progress), options_(options), temporaries_(fs, referenceFile) {}

    Outcome Run(IndexBuildReport& report);

private:
    void Status(MsgId text) const {
        if (progress_ != nullptr) {
            progress_->SetStatus(Message(text));
        }
    }
    bool Aborted() const { return progress_ != nullptr && progress_->AbortRequested(); }
    Outcome Read();
    Outcome Spill();
    Outcome Merge(IndexHeader& header, SectionWriter& sections);
    Outcome WriteIndex(IndexHeader& header, SectionWriter& sections);
    Outcome WriteKeyFile();
    // Writes a new temporary file with `produce` and renames it to `name`, as long as the
    // reference file is still the text that was read.
    Outcome WriteAndPlace(const std::string& ext, const std::string& name,
                          const std::function<Outcome(WritableFile& out)>& produce);
    Outcome NotWritten(const Outcome& cause) const {
        return Outcome::Error(
            Msg(msg::Searching::IndexNotWritten, DisplayPath(name_), cause.message()));
    }

    FileSystem& fs_;
    std::string name_;
    std::uint32_t requested_;
    std::uint32_t mask_;
    Progress* progress_;
    IndexBuildOptions options_;
    IndexTemporaries temporaries_;
    std::shared_ptr<const ReferenceReader> reader_;
    IndexWordTable table_;
    std::vector<std::string> runs_;
    std::vector<KeyRecord> keys_;
    TextHash hash_;
    std::uint32_t totalWords_ = 0;
    std::size_t peak_ = 0;
    std::uint64_t lists_ = 0; // lists written out or held, for the merge's progress
};

// Run files are named by the number of runs so far, so each gets its own name. On failure the
// table is not cleared; on success lists_ grows by its list count so the merge can scale its
// progress.
Outcome IndexBuild::Spill() {
    const std::string name = temporaries_.Name(".~~R" + std::to_string(runs_.size()));
    BufferedOutput out;
    Outcome r = out.Open(fs_, name);
    if (r) {
        r = WriteIndexRun(table_, out.File());
    }
    if (r) {
        r = out.Close();
    }
    if (!r) {
        return NotWritten(r);
    }
    runs_.push_back(name);
    lists_ += table_.ListCount();
    table_.Clear();
    return Outcome::Ok();
}

// The first (and only) reading: every reference in map order, cut into words by field.
Outcome IndexBuild::Read() {
    Status(msg::CreateIDX::FirstReading);
    const bool freeText = (mask_ >> kFreeTextField & 1u) != 0;
    const bool yearLine = (requested_ >> kYearLineField & 1u) != 0;
    const std::uint64_t size = reader_->TextSize();
    std::uint64_t streamed = 0;
    BlockStream blocks(*reader_, [&](int index, std::string_view block) -> Outcome {
        if (Aborted()) {
            return Outcome::Aborted(Message(msg::CreateIDX::IndexingAborted));
        }
        if (reader_->IsDeleted(index)) {
            return Outcome::Ok();
        }
        const auto reference = static_cast<std::uint32_t>(index);
        // A word goes to its own field's table when that field is stored and, when free text is
        // indexed, to the free-text field too; totalWords_ counts it once if it went to either.
        ForEachIndexWord(block, [&](int field, std::string_view word) {
            const bool own = (mask_ >> field & 1u) != 0;
            if (own) {
                table_.Add(field, word, reference);
            }
            if (freeText) {
                table_.Add(kFreeTextField, word, reference);
            }
            totalWords_ += own || freeText ? 1 : 0;
        });
        // Key records number references from 1, while the table uses the 0-based map index.
        if (YearLineKeys k; yearLine && YearLineKeysOf(block, k)) {
            keys_.push_back({reference + 1, k});
        }
        // Progress is shown for references whose map index is a multiple of kWordsShownEvery;
        // reading fills the first kReadingShare of the range in proportion to the bytes streamed.
        if (progress_ != nullptr && index % kWordsShownEvery == 0) {
            progress_->SetDetail(Msg(msg::CreateIDX::ProcessedWords, std::to_string(totalWords_)));
            progress_->SetProgress(
                static_cast<int>(Permille(streamed, size) * kReadingShare / Progress::kMaximum));
        }
        // Memory is checked after each whole reference, so one reference's words are never split
        // between two runs.
        const std::size_t use = table_.MemoryUse();
        peak_ = std::max(peak_, use);
        return use > options_.memoryLimit ? Spill() : Outcome::Ok();
    });
    // Every byte passes through the hash before it is cut into blocks, so the stored hash covers
    // the whole text as read.
    StreamSink sink([&](std::string_view bytes) {
        hash_.Add(bytes);
        streamed += bytes.size();
        return blocks.Take(bytes);
    });
    if (Outcome r = reader_->CopyTo(0, size, sink); !r) {
        return r;
    }
    // A copy that ends before the last block is complete counts as a read failure.
    if (!blocks.Complete()) {
        return Outcome::Error(Msg(msg::FileOpen::FailedToRead, DisplayPath(name_)));
    }
    return Outcome::Ok();
}

// The runs are merged in the order they were written, with the table still in memory as the last
// source.
Outcome IndexBuild::Merge(IndexHeader& header, SectionWriter& sections) {
    Status(msg::CreateIDX::ProcessingData);
    std::vector<std::unique_ptr<PostingSource>> sources;
    for (const std::string& run : runs_) {
        Outcome r;
        std::unique_ptr<ReadableFile> file = fs_.OpenForRead(run, r);
        if (!file) {
            return NotWritten(r);
        }
        sources.push_back(ReadIndexRun(std::move(file)));
    }
    // The table is read in place, so Merge must follow Read, and the table must not change until
    // the merge is over.
    sources.push_back(ReadIndexTable(table_));
    lists_ += table_.ListCount();
    std::uint64_t merged = 0;
    return MergePostings(sources, [&](const IndexPosting& posting) -> Outcome {
        // Abort and progress are checked every kWordsShownEvery postings; merging fills the rest
        // of the range by postings against lists_, clipped at the top and kept from dividing by
        // zero.
        if (++merged % kWordsShownEvery == 0) {
            if (Aborted()) {
                return Outcome::Aborted(Message(msg::CreateIDX::IndexingAborted));
            }
            if (progress_ != nullptr) {
                progress_->SetProgress(kReadingShare +
                                       static_cast<int>(std::min<std::uint64_t>(merged, lists_) *
                                                        (Progress::kMaximum - kReadingShare) /
                                                        std::max<std::uint64_t>(lists_, 1)));
            }
        }
        // With free text indexed, only free-text postings are counted, so a word found in several
        // fields counts once; otherwise every field's posting counts.
        if (posting.field == kFreeTextField || (mask_ >> kFreeTextField & 1u) == 0) {
            ++header.distinctWords;
        }
        return sections.Add(posting);
    });
}

Outcome IndexBuild::WriteAndPlace(const std::string& ext, const std::string& name,
                                  const std::function<Outcome(WritableFile& out)>& produce) {
    const std::string temporary = temporaries_.Name(ext);
    Outcome r = WriteWholeFile(fs_, temporary, produce);
    if (!r) {
        return NotWritten(r);
    }
    // The reference file is checked after the temporary is written and before the rename: any
    // change of size, modification time or inode since it was opened leaves the target unreplaced
    // and reports the change.
    const FileInfo now = fs_.Stat(name_);
    const TextStamp& read = reader_->Stamp();
    if (now.size != read.size || now.modifiedNs != read.modifiedNs || now.inode != read.inode) {
        return Outcome::Error(Msg(msg::Searching::ChangedWhileIndexing, DisplayPath(name_)));
    }
    if (r = fs_.Rename(temporary, name); !r) {
        return NotWritten(r);
    }
    temporaries_.Placed(temporary);
    return Outcome::Ok();
}

// The header, the word lists and the reference data in one temporary file, renamed to the index.
Outcome IndexBuild::WriteIndex(IndexHeader& header, SectionWriter& sections) {
    Status(msg::CreateIDX::CreatingIdxFile);
    const std::uint64_t words = sections.WordBytes();
    const std::uint64_t total = kIndexHeaderSize + words + sections.DataBytes();
    // Header offsets and the file size are 32-bit, so a larger index is not written.
    if (total > 0xFFFFFFFFu) {
        return NotWritten(Outcome::Error(Message(msg::Citavox::FileTooLarge)));
    }
    // The section writer's offsets are relative to each temporary file; the header goes in front
    // and the data after the word lists, so every record's starts move by those sizes.
    for (IndexSection& s : header.sections) {
        s.wordStart += kIndexHeaderSize;
        s.dataStart += static_cast<std::uint32_t>(kIndexHeaderSize + words);
    }
    header.fileSize = static_cast<std::uint32_t>(total);
    return WriteAndPlace(".~~I", IndexFileOf(fs_, name_), [&](WritableFile& out) {
        Outcome r = out.Append(header.Encode());
        // Files gives the word lists before the data; the first failure, of an open or of a copy,
        // ends the loop with that outcome.
        for (const std::string& part : sections.Files()) {
            if (!r) {
                break;
            }
            std::unique_ptr<ReadableFile> in = fs_.OpenForRead(part, r);
            if (in) {
                r = CopyRange(*in, 0, in->Info().size, out);
            }
        }
        return r;
    });
}

// One 10-byte record per reference with a year line, in the order of year, volume, first page.
Outcome IndexBuild::WriteKeyFile() {
    // stable_sort keeps references with equal keys in reference order.
    std::stable_sort(keys_.begin(), keys_.end(), [](const KeyRecord& a, const KeyRecord& b) {
        return std::tie(a.keys.year, a.keys.volume, a.keys.firstPage) <
               std::tie(b.keys.year, b.keys.volume, b.keys.firstPage);
    });
    std::string image;
    image.reserve(keys_.size() * 10);
    // Each record holds the reference in 4 bytes, then year, volume and first page in 2 bytes
    // each, all little-endian.
    for (const KeyRecord& k : keys_) {
        PutLe32(image, k.reference);
        PutLe16(image, k.keys.year);
        PutLe16(image, k.keys.volume);
        PutLe16(image, k.keys.firstPage);
    }
    return WriteAndPlace(".~~P", IndexKeyFileOf(name_),
                         [&](WritableFile& out) { return out.Append(image); });
}

Outcome IndexBuild::Run(IndexBuildReport& report) {
    // A request without any storable field leaves nothing to index.
    if (mask_ == 0) {
        return Outcome::Error(Message(msg::Searching::NoFieldsToIndex));
    }
    Status(msg::CreateIDX::Initializing);
    const FileInfo info = fs_.Stat(name_);
    if (!info.exists || info.isDirectory) {
        return Outcome::Error(Msg(msg::FileOpen::UnableToOpen, DisplayPath(name_)));
    }
    if (FileIsEmpty(fs_, name_)) {
        return Outcome::Error(Msg(msg::RefWin::FileEmpty, DisplayPath(name_)));
    }
    if (Outcome r = OpenReferenceReader(fs_, name_, progress_, false, reader_); !r) {
        return r;
    }
    if (Outcome r = temporaries_.Begin(); !r) {
        return NotWritten(r);
    }
    if (Outcome r = Read(); !r) {
        return r;
    }
    // Merge and the section writer complete the header before WriteIndex encodes it; the text's
    // size, hash and stamp record which text the index was built from.
    const auto references = static_cast<std::uint32_t>(reader_->Count());
    IndexHeader header;
    header.referenceCount = references;
    header.totalWords = totalWords_;
    header.fieldMask = mask_;
    header.textKnown = true;
    // The text size is kept in 32 bits.
    header.text.size = static_cast<std::uint32_t>(reader_->TextSize());
    header.text.hash = hash_.Value();
    header.text.modifiedNs = reader_->Stamp().modifiedNs;
    header.text.changedNs = reader_->Stamp().changedNs;
    header.text.inode = reader_->Stamp().inode;
    header.text.device = reader_->Stamp().device;
    SectionWriter sections(mask_, references, header);
    if (Outcome r = sections.Open(fs_, temporaries_); !r) {
        return NotWritten(r);
    }
    if (Outcome r = Merge(header, sections); !r) {
        return r;
    }
    if (Outcome r = sections.Finish(); !r) {
        return NotWritten(r);
    }
    // An abort raised after the merge's last check is still honoured before the index is replaced.
    if (Aborted()) {
        return Outcome::Aborted(Message(msg::CreateIDX::IndexingAborted));
    }
    if (Outcome r = WriteIndex(header, sections); !r) {
        return r;
    }
    // The key file follows the request rather than mask_, where the year line itself has been
    // replaced by its parts.
    if ((requested_ >> kYearLineField & 1u) != 0) {
        if (Outcome r = WriteKeyFile(); !r) {
            return r;
        }
    }
    report.references = references;
    report.distinctWords = header.distinctWords;
    report.totalWords = totalWords_;
    report.runs = static_cast<int>(runs_.size());
    report.peakTableBytes = peak_;
    return Outcome::Ok();
}

} // namespace

Outcome CreateWordIndex(FileSystem& fs, const std::string& referenceFile, std::uint32_t fieldMask,
                        Progress* progress, const IndexBuildOptions& options,
                        IndexBuildReport* report) {
    IndexBuildReport local;
    Outcome r;
    {
        // The build lives in its own scope, so it is destroyed before the final status is set;
        // without a report, the results go into a local one.
        IndexBuild build(fs, referenceFile, fieldMask, progress, options);
        r = build.Run(report != nullptr ? *report : local);
    }
    if (progress != nullptr) {
        // A build that failed was cut short as one that was aborted.
        progress->SetStatus(
            Message(r ? msg::CreateIDX::IndexingCompleted : msg::CreateIDX::IndexingAborted));
        progress->SetProgress(0);
    }
    return r;
}

// The key file sits beside the reference file under the extension .yvp.
std::string IndexKeyFileOf(const std::string& referenceFile) {
    return ChangeExt(referenceFile, ".yvp");
}

} // namespace cvx
