/*
 * Builds the directory contents that a crash could leave behind during a recorded run of file
 * changes, and checks a replaced file against them. For each prefix of the changes, replay models
 * the disk as inodes with durable bytes and pending writes, beside a log of directory changes.
 * crashStates then combines each possible durable length of that log with each subset of the
 * pending blocks. exploreCrashStates writes every resulting state into a scratch directory and
 * reports those where the target is neither its old nor its new self, or where another old file
 * has changed.
 */
#include "support/crash_states.h"

#include <optional>
#include <set>
#include <stdexcept>

#include "support/files.h"

namespace ce::test {

namespace {

// A crash that could keep or lose this many blocks at once gives too many states to build.
constexpr std::size_t mostBlocksInDoubt = 12;

// A file as the disk holds it: what its last fsync made durable, and the writes since.
struct Inode {
    // Bytes here survive in every state built; only a sync change moves pending writes into them.
    std::string durable;
    // Kept in the order written, since a later write to the same bytes must win both at a sync and
    // in bytesOf.
    std::vector<DiskChange> pending;
};

// A change to the directory, which its fsync makes durable.
struct DirectoryChange {
    DiskChange::Kind kind = DiskChange::Kind::create;
    std::string name = {};
    // Set for a rename alone, and left empty for the other kinds.
    std::string to = {};
    // An index into DiskAfter::inodes. Names point at inodes, so pending writes stay with their
    // file through a rename.
    std::size_t inode = 0;
};

// One block of one file whose bytes since the file's last fsync a crash may lose.
struct BlockInDoubt {
    std::size_t inode;
    std::uint64_t block;
};

// The disk after the first changes of a run.
struct DiskAfter {
    std::map<std::string, std::size_t> names;  // the files of before
    std::vector<Inode> inodes;
    std::vector<DirectoryChange> directory;
    // Directory changes become durable in order, so one count describes them: the first
    // directoryDurable entries survive any crash, and the later ones may be lost.
    std::size_t directoryDurable = 0;  // how many of them the directory's last fsync covers
};

std::string nameIn(const std::filesystem::path& directory, const std::string& path) {
    const std::filesystem::path file(path);
    // Paths are compared as written, element by element, without asking the file system. A
    // directory given with a trailing slash or by another spelling does not match and throws.
    if (file.parent_path() != directory) {
        throw std::runtime_error(path + " is outside " + directory.string());
    }
    return file.filename().string();
}

// Applies the first count changes to a fresh model, so each prefix starts again from before. The
// files of before count as fully durable, with nothing pending. A write, sync, rename or remove of
// a name that does not exist at that point throws from names.at.
DiskAfter replay(const DirectoryFiles& before, const std::vector<DiskChange>& changes,
                 std::size_t count, const std::filesystem::path& directory) {
    DiskAfter disk;
    for (const auto& [name, bytes] : before) {
        disk.names[name] = disk.inodes.size();
        disk.inodes.push_back({bytes, {}});
    }
    // The running process sees its own changes at once, so paths are looked up here, while
    // disk.names stays as it was before the run for namesAfter to start from.
    std::map<std::string, std::size_t> names = disk.names;  // every change, durable or not
    for (std::size_t i = 0; i < count; ++i) {
        const DiskChange& change = changes[i];
        // This runs for every kind, so a syncDirectory change too must carry a path directly
        // inside directory.
        const std::string name = nameIn(directory, change.path);
        switch (change.kind) {
            case DiskChange::Kind::create:
                // The size before push_back is the index of the new inode. Creating an existing
                // name gives it a new inode and leaves the old one in place, because an earlier
                // directory state may still point to it.
                names[name] = disk.inodes.size();
                disk.inodes.push_back({});
                disk.directory.push_back({.kind = change.kind, .name = name, .inode = names[name]});
                break;
            case DiskChange::Kind::write:
                disk.inodes.at(names.at(name)).pending.push_back(change);
                break;
            // Makes the bytes durable but not the name: a file created and synced is still absent
            // from states where its creation is lost.
            case DiskChange::Kind::sync: {
                Inode& inode = disk.inodes.at(names.at(name));
                for (const DiskChange& write : inode.pending) {
                    // A write beyond the end grows the file first, and resize fills any gap with
                    // zero bytes. Without this, replace would throw for an offset past the end.
                    if (inode.durable.size() < write.offset + write.bytes.size()) {
                        inode.durable.resize(write.offset + write.bytes.size());
                    }
                    inode.durable.replace(write.offset, write.bytes.size(), write.bytes);
                }
                inode.pending.clear();
                break;
            }
            case DiskChange::Kind::rename: {
                const std::string to = nameIn(directory, change.to);
                disk.directory.push_back({change.kind, name, to, names.at(name)});
                // A rename onto an existing name replaces that entry. The replaced inode remains
                // in disk.inodes for states where the rename is not durable.
                names[to] = names.at(name);
                names.erase(name);
                break;
            }
            case DiskChange::Kind::remove:
                disk.directory.push_back(
                    {.kind = change.kind, .name = name, .inode = names.at(name)});
                names.erase(name);
                break;
            case DiskChange::Kind::syncDirectory:
                disk.directoryDurable = disk.directory.size();
                break;
        }
    }
    return disk;
}

// The names of the files with the first count directory changes applied.
std::map<std::string, std::size_t> namesAfter(const DiskAfter& disk, std::size_t count) {
    // Starts from the names before the run and replays a prefix of the log, so that a rename is
    // present entirely or not at all.
    std::map<std::string, std::size_t> names = disk.names;
    for (std::size_t i = 0; i < count; ++i) {
        const DirectoryChange& change = disk.directory[i];
        if (change.kind == DiskChange::Kind::create) {
            names[change.name] = change.inode;
        } else if (change.kind == DiskChange::Kind::rename) {
            names[change.to] = change.inode;
            names.erase(change.name);
        } else {
            names.erase(change.name);
        }
    }
    return names;
}

// The blocks of inode's writes since its last fsync.
std::set<std::uint64_t> blocksOf(const Inode& inode) {
    std::set<std::uint64_t> blocks;
    for (const DiskChange& write : inode.pending) {
        const std::uint64_t end = write.offset + write.bytes.size();
        // Covers each block the write touches, even in part. A write of 2 bytes at crashBlockSize
        // - 1 ends at crashBlockSize + 1, and so gives blocks 0 and 1. The set counts a block once
        // however many writes touch it.
        for (std::uint64_t block = write.offset / crashBlockSize; block * crashBlockSize < end;
             ++block) {
            blocks.insert(block);
        }
    }
    return blocks;
}

// inode's bytes when a crash keeps of its writes since its last fsync the blocks in kept.
std::string bytesOf(const Inode& inode, const std::set<std::uint64_t>& kept) {
    // Each write is clipped to each kept block, so a block keeps all its pending writes or none.
    // For two blocks written to an empty file with only block 1 kept, the result is two blocks
    // long and the first is all zeros; with only block 0 kept, it is one block long.
    std::string bytes = inode.durable;
    for (const DiskChange& write : inode.pending) {
        for (const std::uint64_t block : kept) {
            const std::uint64_t start = std::max(write.offset, block * crashBlockSize);
            const std::uint64_t end =
                std::min(write.offset + write.bytes.size(), (block + 1) * crashBlockSize);
            if (start >= end) {
                continue;
            }
            if (bytes.size() < end) {
                bytes.resize(end);
            }
            bytes.replace(start, end - start, write.bytes, start - write.offset, end - start);
        }
    }
    return bytes;
}

std::string describe(const DiskChange& change, const std::filesystem::path& directory) {
    const std::string name = nameIn(directory, change.path);
    switch (change.kind) {
        case DiskChange::Kind::create:
            return "create " + name;
        case DiskChange::Kind::write:
            return "write " + std::to_string(change.bytes.size()) + " bytes at " +
                   std::to_string(change.offset) + " of " + name;
        case DiskChange::Kind::sync:
            return "fsync " + name;
        case DiskChange::Kind::rename:
            return "rename " + name + " to " + nameIn(directory, change.to);
        case DiskChange::Kind::remove:
            return "unlink " + name;
        case DiskChange::Kind::syncDirectory:
            return "fsync the directory";
    }
    return "";
}

}  // namespace

DirectoryFiles filesIn(const std::filesystem::path& directory) {
    DirectoryFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        // value() throws if the file could not be read, so a failed read is not taken for an empty
        // file.
        files[entry.path().filename().string()] = readFile(entry.path()).value();
    }
    return files;
}

std::vector<CrashState> crashStates(const DirectoryFiles& before,
                                    const std::vector<DiskChange>& changes,
                                    const std::filesystem::path& directory) {
    std::vector<CrashState> states;
    // Zero changes and all of them are both included, so crashes before the first change and after
    // the last one are covered.
    for (std::size_t count = 0; count <= changes.size(); ++count) {
        const DiskAfter disk = replay(before, changes, count, directory);
        std::string after =
            "after " + std::to_string(count) + " of " + std::to_string(changes.size()) + " changes";
        if (count > 0) {
            after += " (the last: " + describe(changes[count - 1], directory) + ")";
        }
        // With 3 directory changes of which 1 is covered by an fsync, durable takes the values 1,
        // 2 and 3.
        for (std::size_t durable = disk.directoryDurable; durable <= disk.directory.size();
             ++durable) {
            const auto names = namesAfter(disk, durable);
            std::vector<BlockInDoubt> inDoubt;
            for (const auto& [name, inode] : names) {
                // Only files that have a name in this directory state count. Blocks of an inode no
                // name reaches could not be seen, and would only double the number of states.
                for (const std::uint64_t block : blocksOf(disk.inodes[inode])) {
                    inDoubt.push_back({inode, block});
                }
            }
            // Checked before the loop below, whose length doubles with each block: 12 blocks
            // already give 4096 states for one directory state.
            if (inDoubt.size() > mostBlocksInDoubt) {
                throw std::runtime_error(after + ": too many blocks in doubt");
            }
            // Each bit of keep decides one block: with three in doubt, keep = 5 keeps entries 0
            // and 2 and loses entry 1. With none in doubt, the loop runs once.
            for (std::size_t keep = 0; keep < std::size_t{1} << inDoubt.size(); ++keep) {
                CrashState state;
                state.how = after + "; " + std::to_string(durable - disk.directoryDurable) +
                            " of the " +
                            std::to_string(disk.directory.size() - disk.directoryDurable) +
                            " directory changes since the directory's last fsync durable";
                std::map<std::size_t, std::set<std::uint64_t>> kept;
                for (std::size_t i = 0; i < inDoubt.size(); ++i) {
                    if (keep >> i & 1) {
                        kept[inDoubt[i].inode].insert(inDoubt[i].block);
                    }
                }
                for (const auto& [name, inode] : names) {
                    // For a file with no kept block, kept[inode] creates an empty set, and bytesOf
                    // returns just the durable bytes.
                    state.files[name] = bytesOf(disk.inodes[inode], kept[inode]);
                    if (const std::size_t blocks = blocksOf(disk.inodes[inode]).size()) {
                        state.how += "; " + name + ": ";
                        state.how += std::to_string(kept[inode].size()) + " of the " +
                                     std::to_string(blocks) +
                                     " blocks written to it since its last fsync kept";
                    }
                }
                states.push_back(std::move(state));
            }
        }
    }
    return states;
}

// An absent target is held as nullopt and so differs from an empty one. It passes only if the
// target is also absent in before or in after.
CrashExploration exploreCrashStates(const DirectoryFiles& before, const DirectoryFiles& after,
                                    const std::string& target,
                                    const std::vector<DiskChange>& changes,
                                    const std::filesystem::path& directory) {
    const auto bytesIn = [](const DirectoryFiles& files, const std::string& name) {
        const auto file = files.find(name);
        return file == files.end() ? std::nullopt : std::optional<std::string>(file->second);
    };
    const auto size = [](const std::optional<std::string>& bytes) {
        return bytes ? std::to_string(bytes->size()) + " bytes" : std::string("absent");
    };
    const std::optional<std::string> old = bytesIn(before, target);
    const std::optional<std::string> complete = bytesIn(after, target);
    CrashExploration exploration;
    const ScratchDirectory scratch;
    for (const CrashState& state : crashStates(before, changes, directory)) {
        ++exploration.states;
        // Empties the directory for each state, since a file left from the previous one could
        // stand in for a file this state lacks.
        std::filesystem::remove_all(scratch.path());
        std::filesystem::create_directory(scratch.path());
        for (const auto& [name, bytes] : state.files) {
            writeFile(scratch / name, bytes);
        }
        const std::optional<std::string> found = readFile(scratch / target);
        std::string broken;
        if (found != old && found != complete) {
            broken = target + " " + size(found) + ", neither the old file (" + size(old) +
                     ") nor the new one (" + size(complete) + ")";
        }
        // Only files of before are compared, so extra files such as a leftover temporary one do
        // not make a state broken. A missing old file counts as changed.
        for (const auto& [name, bytes] : before) {
            if (name != target && readFile(scratch / name) != bytes) {
                broken += (broken.empty() ? "" : "; ") + name + " changed";
            }
        }
        if (!broken.empty()) {
            exploration.broken.push_back(state.how + ": " + broken);
        }
    }
    return exploration;
}

}  // namespace ce::test
