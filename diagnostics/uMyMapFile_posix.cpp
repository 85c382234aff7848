#include "diagnostics/uMyMapFile.h"

// Natively there is no program image at the linked base: tests set the size they need.
std::uint64_t& OwnImageSize() {
    static std::uint64_t size = 0;
    return size;
}

std::uint64_t OwnAddressAtMapBase(std::uint64_t address) {
    return address;
}
