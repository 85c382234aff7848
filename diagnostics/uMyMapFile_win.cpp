#include "diagnostics/uMyMapFile.h"

#include <windows.h>

std::uint64_t OwnAddressAtMapBase(std::uint64_t address) {
    const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    return AddressAtMapBase(address, reinterpret_cast<std::uint64_t>(image),
                            nt->OptionalHeader.SizeOfImage);
}
