#include "system/file_loader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "system/native_path.h"

namespace ce {

LoadedFile loadFile(const std::string& path, std::uint64_t limit, const EnoughBytes& enough) {
    LoadedFile loaded;
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    std::error_code error;
    const std::filesystem::path native = nativePath(path);
    const auto status = std::filesystem::status(native, error);
    if (error) {
        loaded.failure = error.message();
        return loaded;
    }
    if (std::filesystem::is_directory(status)) {
        loaded.failure = std::make_error_code(std::errc::is_a_directory).message();
        return loaded;
    }
    // A chunk more than the file holds: the read that finds its end.
    constexpr std::size_t chunk = std::size_t{64} << 10;
    const bool regular = std::filesystem::is_regular_file(status);
    if (regular) {
        // A size that cannot be read leaves the limit to the reading below.
        const std::uint64_t size = std::filesystem::file_size(native, error);
        if (!error) {
            if (size > limit) {
                loaded.failure = tooLarge;
                loaded.tooLarge = true;
                return loaded;
            }
            loaded.bytes.reserve(size + chunk);
        }
    }
    errno = 0;
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        loaded.failure = errno ? std::strerror(errno) : "cannot be opened";
        return loaded;
    }
    // One byte past the limit tells a stream that is too long from one that fits exactly.
    std::uint64_t wanted = limit + 1;
    while (in && loaded.bytes.size() < wanted) {
        const std::size_t before = loaded.bytes.size();
        loaded.bytes.resize(before + std::min<std::uint64_t>(chunk, wanted - before));
        in.read(reinterpret_cast<char*>(loaded.bytes.data() + before),
                static_cast<std::streamsize>(loaded.bytes.size() - before));
        loaded.bytes.resize(before + static_cast<std::size_t>(in.gcount()));
        if (!regular && enough) {
            const std::uint64_t worth = std::max<std::uint64_t>(enough(loaded.bytes), 1);
            // The rest goes straight into room for all of it: grown as it comes, the buffer
            // would be copied into one twice its size at the end.
            if (worth < wanted) {
                wanted = worth;
                loaded.bytes.reserve(wanted);
            }
        }
    }
    if (in.bad()) {
        loaded.failure = errno ? std::strerror(errno) : "read error";
    } else if (loaded.bytes.size() > limit) {
        loaded.failure = tooLarge;
        loaded.tooLarge = true;
    } else if (in && loaded.bytes.size() >= wanted) {
        loaded.whole = in.peek() == std::ifstream::traits_type::eof();
    }
    return loaded;
}

}  // namespace ce
