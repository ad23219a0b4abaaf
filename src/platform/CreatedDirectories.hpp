// CreatedDirectories: the directories a run made on the way to one file it
// writes, so that they can be taken back when the file is not written after
// all. Each is held by its parent's descriptor and the device and inode it
// had when it was made: only a directory that is still that one and still
// empty is removed, deepest first, and the first one that stays keeps every
// one above it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvo {

class CreatedDirectories {
public:
    CreatedDirectories() = default;
    ~CreatedDirectories() { keep(); }
    CreatedDirectories(const CreatedDirectories&) = delete;
    CreatedDirectories& operator=(const CreatedDirectories&) = delete;

    // Records `leaf` of the directory `parentFd` as made by this run, just
    // after its mkdirat succeeded (the descriptor is duplicated).
    void add(int parentFd, const std::string& leaf);

    // Removes the recorded directories that are still empty, deepest first,
    // and forgets them all.
    void removeEmpty();

    // Forgets the recorded directories: they stay.
    void keep();

    bool empty() const { return made_.empty(); }

private:
    struct Made {
        int parentFd;
        std::string leaf;
        std::uint64_t device;
        std::uint64_t inode;
    };
    std::vector<Made> made_;
};

}  // namespace korvo
