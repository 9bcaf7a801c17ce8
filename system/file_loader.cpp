#include "system/file_loader.h"

#include <algorithm>
#include <system_error>

#include "system/disk.h"

namespace ce {

namespace {

// A chunk more than the file holds: the read that finds its end.
constexpr std::size_t chunk = std::size_t{64} << 10;

// Reads into bytes from fd until it holds wanted bytes or the file ends, in chunks, asking
// enough after each how many are worth reading at all. False, with failure set, when a read
// fails; ended says whether the end was found.
bool readChunks(int fd, LoadedFile& loaded, std::uint64_t wanted, const EnoughBytes& enough,
                bool& ended) {
    disk::Disk& disk = disk::inUse();
    ended = false;
    while (!ended && loaded.bytes.size() < wanted) {
        const std::size_t before = loaded.bytes.size();
        loaded.bytes.resize(before + std::min<std::uint64_t>(chunk, wanted - before));
        Code* const into = loaded.bytes.data() + before;
        const std::size_t size = loaded.bytes.size() - before;
        const long got = disk::retried([&] { return disk.read(fd, into, size); });
        loaded.bytes.resize(before + static_cast<std::size_t>(std::max(got, 0L)));
        if (got < 0) {
            loaded.failure = disk.lastError();
            return false;
        }
        ended = got == 0;
        if (enough) {
            const std::uint64_t worth = std::max<std::uint64_t>(enough(loaded.bytes), 1);
            // The rest goes straight into room for all of it: grown as it comes, the buffer
            // would be copied into one twice its size at the end.
            if (worth < wanted) {
                wanted = worth;
                loaded.bytes.reserve(wanted);
            }
        }
    }
    return true;
}

}  // namespace

LoadedFile loadFile(const std::string& path, std::uint64_t limit, const EnoughBytes& enough) {
    LoadedFile loaded;
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    disk::Disk& disk = disk::inUse();
    disk::FileStatus status;
    if (!disk.status(path, status)) {
        loaded.failure = disk.lastError();
        return loaded;
    }
    if (status.directory) {
        loaded.failure = std::make_error_code(std::errc::is_a_directory).message();
        return loaded;
    }
    if (status.regular) {
        if (status.size > limit) {
            loaded.failure = tooLarge;
            loaded.tooLarge = true;
            return loaded;
        }
        loaded.bytes.reserve(status.size + chunk);
    }
    const int fd = disk::retried([&] { return disk.openToRead(path); });
    if (fd < 0) {
        loaded.failure = disk.lastError();
        return loaded;
    }
    // One byte past the limit tells a stream that is too long from one that fits exactly.
    // Nothing of a regular file is cut by enough: its length is known before reading.
    bool ended = false;
    if (readChunks(fd, loaded, limit + 1, status.regular ? EnoughBytes{} : enough, ended)) {
        if (loaded.bytes.size() > limit) {
            loaded.failure = tooLarge;
            loaded.tooLarge = true;
        } else if (!ended) {
            // Stopped where enough said: whether anything follows.
            Code next;
            loaded.whole = disk::retried([&] { return disk.read(fd, &next, 1); }) <= 0;
        }
    }
    disk.close(fd);
    return loaded;
}

}  // namespace ce
