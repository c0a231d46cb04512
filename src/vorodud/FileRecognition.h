#pragma once
// What a file the user opens, drops or names on the command line is, before anything is done
// with it: a reference file is opened in a window, a download from a literature database is
// offered for importing, a manuscript for completing; anything else is said in words and never
// mapped, so that no companion is written beside a file that is no reference file.

#include <string>

namespace cvx::vorodud {

enum class FileNature {
    ReferenceFile, // reference text: opened as a reference file
    Download,      // a download whose source type the detection recognised (`type`)
    Manuscript,    // a document that the completion reads (by its kind of file)
    Empty,         // fewer than 3 bytes
    Binary,        // bytes that are no text (NUL bytes), and no manuscript
    Unreadable,    // missing, a folder, or not readable
    Unknown,       // text of no kind the program knows
};

struct RecognisedFile {
    FileNature nature = FileNature::Unknown;
    int type = 0;        // the source type of a download
    std::string message; // code page 1252: what the file seems to be, for every nature but the
                         // reference file
};

// Reads the head of `path` (and, for a download, what the detection reads).
RecognisedFile RecogniseFile(const std::string& path);

} // namespace cvx::vorodud
