// An allocator for buffers that are sized first and filled after.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace ce {

// Leaves new elements uninitialised, so that sizing a buffer before filling it does not
// write it twice.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

}  // namespace ce
