/*
 * Refuses an output path that names the file the source reader reads, then leaves the other listed
 * inputs to CheckOutputIsNoInput.
 */
#include "output/OutputFile.h"

#include "refstore/ReferenceReader.h"
#include "storage/FileRewrite.h"
#include "storage/FileSystem.h"
#include "text/Catalogue.h"
#include "text/FileNames.h"

namespace cvx {

Outcome CheckOutputFile(FileSystem& fs, const std::string& output, const ReferenceReader& source,
                        const std::vector<std::string>& alsoRead) {
    if (fs.SameFile(output, source.FileName())) {
        return Outcome::Error(Msg(msg::Citavox::OutputIsSource, DisplayPath(output)));
    }
    return CheckOutputIsNoInput(fs, output, alsoRead);
}

} // namespace cvx
