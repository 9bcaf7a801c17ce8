// The states of a directory that a crash (a power cut) can leave while a writer runs, from
// the changes the writer made to the disk, as RecordingDisk records them.
//
// The model is that of ext4 with data=ordered, the usual baseline of a journaling file system:
// - the crash comes after any number of the changes (every prefix of them);
// - the bytes written to a file since its last fsync are lost, wholly or in part, in pieces
//   of a block (4096 bytes of the file): each piece is kept or lost on its own, and a file
//   ends after the last byte that is kept, lost pieces before it reading as zeros;
// - the directory's changes (creating, renaming and removing files) since its last fsync are
//   not yet durable: the journal keeps them in order, so a crash keeps some first of them;
// - nothing else is lost: what an fsync of a file or of the directory made durable stays.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/fake_disks.h"

namespace ce::test {

// The files of a directory, by name, with their bytes.
using DirectoryFiles = std::map<std::string, std::string>;

// The files of a directory, read.
DirectoryFiles filesIn(const std::filesystem::path& directory);

// One state a crash can leave, and how it comes about.
struct CrashState {
    std::string how;  // "after 4 of 5 changes (the last: rename ...); 1 of the 2 directory ..."
    DirectoryFiles files;
};

// The block a crash keeps or loses as one piece.
inline constexpr std::size_t crashBlockSize = 4096;

// Every state a crash can leave in directory, which held before when the writer made
// changes there. Changes outside directory are not followed.
std::vector<CrashState> crashStates(const DirectoryFiles& before,
                                    const std::vector<DiskChange>& changes,
                                    const std::filesystem::path& directory);

// What exploring the crash states of one run found.
struct CrashExploration {
    std::size_t states = 0;
    std::vector<std::string> broken;  // each state that breaks the promise: how, and why
};

// Builds each crash state of a run in a scratch directory and checks what a replacement
// promises: target holds either its bytes of before (or is absent, as before) or its bytes
// of after, and every other file of before is there, unchanged.
CrashExploration exploreCrashStates(const DirectoryFiles& before, const DirectoryFiles& after,
                                    const std::string& target,
                                    const std::vector<DiskChange>& changes,
                                    const std::filesystem::path& directory);

}  // namespace ce::test
