// The coded text is the one large buffer of a run: a whole run's peak heap stays below the
// size of its input file. Counted here by replacing the global allocation functions, in a
// program of its own so no other test pays for the counting.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>

#include "app/contract_encoder.h"
#include "support/files.h"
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

}  // namespace
}  // namespace ce
