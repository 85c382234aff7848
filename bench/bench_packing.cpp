// CRC-32 against zlib and Base64 encoding against OpenSSL, on the same 1 MiB buffer.
#include "util/mytool_packing.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <string>

namespace {

// Each library benchmark runs over the same bytes as its own counterpart, so their throughput
// figures can be compared directly. The buffer is filled on first use, ahead of the timed loop,
// and is only read afterwards. Both encoders write into an output string sized once before timing,
// so allocating it is not measured.
constexpr std::size_t kBufferSize = 1 << 20;

const std::string& Buffer() {
    static const std::string data = [] {
        std::string s(kBufferSize, '\0');
        std::uint32_t seed = 2024;
        for (char& c : s) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of a generator modulo 2^32 repeat after
            // short cycles; the fixed seed gives the same bytes in every run.
            c = static_cast<char>(seed >> 24);
        }
        return s;
    }();
    return data;
}

void BM_Crc32_Own(benchmark::State& state) {
    const std::string& data = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32(0, data.data(), data.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_Crc32_Own);

void BM_Crc32_Zlib(benchmark::State& state) {
    const std::string& data = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_Crc32_Zlib);

void BM_Base64Encode_Own(benchmark::State& state) {
    const std::string& data = Buffer();
    // Four characters for each started group of three bytes: (1048576 + 2) / 3 * 4 is 1398104, and
    // one spare byte follows.
    std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(Base64Encode(data.data(), out.data(), data.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_Base64Encode_Own);

void BM_Base64Encode_OpenSSL(benchmark::State& state) {
    const std::string& data = Buffer();
    std::string out((data.size() + 2) / 3 * 4 + 1, '\0'); // EVP_EncodeBlock adds a NUL
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_EncodeBlock(
            reinterpret_cast<unsigned char*>(out.data()),
            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_Base64Encode_OpenSSL);

} // namespace
