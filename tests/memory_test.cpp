// The coded text is the one large buffer of a run: a whole run's peak heap stays below the
// size of its input file. Counted here by replacing the global allocation functions, in a
// program of its own so no other test pays for the counting.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>

#include "app/contract_encoder.h"
#include "check/contract_check.h"
#include "support/files.h"
#include "support/hebrew_ansi_file.h"
#include "support/list_generator.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    const std::size_t live = liveBytes += malloc_usable_size(p);
    for (std::size_t peak = peakBytes;
         live > peak && !peakBytes.compare_exchange_weak(peak, live);) {
    }
    return p;
}

void release(void* p) {
    if (p) {
        liveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The standard library's temporary buffers (std::stable_sort) come from these.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

namespace ce {
namespace {

TEST(Memory, PeakHeapOfARunStaysBelowTheInputSize) {
    const test::ScratchDirectory dir;
    const std::string list = bench::generateList(20000, 50);
    test::writeFile(dir / "in.txt", list);
    std::ostringstream messages;
    const std::size_t before = liveBytes;
    peakBytes = before;
    {
        ContractEncoder encoder(messages);
        ASSERT_EQ(encoder.encodeFile((dir / "in.txt").string()), 0);
    }
    const double ratio = static_cast<double>(peakBytes - before) / static_cast<double>(list.size());
    // The text is half the input and the line views about a quarter; the read and write
    // buffers are bounded, a few percent of a list this size.
    EXPECT_LT(ratio, 0.9) << "peak heap " << peakBytes - before << " bytes for " << list.size();
    RecordProperty("peak_heap_over_input", std::to_string(ratio));
}

// contract-check reads a pipe once. A list with the mark FE FF is checked as it comes, in
// little memory; one without a mark is kept until all of it tells its encoding.
TEST(Memory, AListFromAPipeIsKeptOnlyWhereItsEncodingNeedsIt) {
    const test::ScratchDirectory dir;
    const std::string fifo = (dir / "list.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer whose reader stops early is told so, not ended by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string marked = bench::generateList(10000, 50);
    const std::string unmarked = test::windows1255<char16_t>(*test::textOf(marked));
    for (const std::string* list : {&marked, &unmarked}) {
        std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << *list; });
        const char* const argv[] = {"contract-check", "--quiet", fifo.c_str()};
        std::ostringstream out;
        std::ostringstream err;
        const std::size_t before = liveBytes;
        peakBytes = before;
        runCheck(3, argv, out, err, {});
        writer.join();
        const double ratio =
            static_cast<double>(peakBytes - before) / static_cast<double>(list->size());
        if (list == &marked) {
            EXPECT_EQ(out.str(), "");
            EXPECT_LT(ratio, 0.25)
                << "peak heap " << peakBytes - before << " bytes for " << list->size();
            RecordProperty("pipe_peak_heap_over_input", std::to_string(ratio));
        } else {
            EXPECT_NE(out.str().find("[hebrew-ansi]"), std::string::npos) << out.str();
            EXPECT_GT(ratio, 1.0);
            RecordProperty("unmarked_pipe_peak_heap_over_input", std::to_string(ratio));
        }
        EXPECT_EQ(err.str(), "");
    }
}

}  // namespace
}  // namespace ce
