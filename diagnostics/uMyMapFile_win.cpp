/*
 * Takes the image size once from the PE header of the running program and, with the actual load
 * address, shifts the program's own addresses to the base that the map uses.
 */
#include "diagnostics/uMyMapFile.h"

#include <windows.h>

std::uint64_t& OwnImageSize() {
    static std::uint64_t size = [] {
        const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
        return std::uint64_t(reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew)
                                 ->OptionalHeader.SizeOfImage);
    }();
    return size;
}

std::uint64_t OwnAddressAtMapBase(std::uint64_t address) {
    return AddressAtMapBase(address, reinterpret_cast<std::uint64_t>(GetModuleHandleW(nullptr)),
                            OwnImageSize());
}
