// ReaderPendingFiles: the temporary files of one reader's extraction, kept by
// the reader (a library registers nothing process-wide). Each registered
// file keeps a descriptor of its own on its directory, so that whatever is
// still registered when the reader is destroyed can be removed: the files of
// an extraction that did not finish.
#pragma once

#include <string>
#include <vector>

#include "platform/PendingFiles.hpp"

namespace korvo {

class ReaderPendingFiles final : public PendingFiles {
public:
    ReaderPendingFiles() = default;
    ~ReaderPendingFiles() { removeAll(); }
    ReaderPendingFiles(const ReaderPendingFiles&) = delete;
    ReaderPendingFiles& operator=(const ReaderPendingFiles&) = delete;

    int track(int directoryFd, const std::string& leaf) override;
    void forget(int ticket) override;
    // Removes every file still registered and forgets it.
    void removeAll();
    // The number of files registered.
    std::size_t size() const;

private:
    struct Registered {
        int directoryFd = -1;  // -1: a free slot
        std::string leaf;
    };
    std::vector<Registered> files_;
};

}  // namespace korvo
