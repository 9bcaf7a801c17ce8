/*
 * Chooses between the system's disk and one swapped in for a while.
 */
#include "system/disk.h"

#include "system/system_disk.h"

namespace ce::disk {

namespace {

// Nothing: the system's own.
Disk* swappedIn = nullptr;

}  // namespace

Disk& systemDisk() {
    static SystemDisk disk;
    return disk;
}

Disk& inUse() {
    return swappedIn ? *swappedIn : systemDisk();
}

DiskSwap::DiskSwap(Disk& disk) : previous_(swappedIn) {
    swappedIn = &disk;
}

DiskSwap::~DiskSwap() {
    // Nested swaps must end in reverse order, or a stale pointer returns.
    swappedIn = previous_;
}

}  // namespace ce::disk
