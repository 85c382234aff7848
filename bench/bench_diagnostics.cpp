// The diagnostics' hot paths: an address looked up in the symbol map (binary searches against
// the plain backward scans, at 5 000, 50 000 and 500 000 line records, the same addresses), the
// map text loaded, a thread name scrambled (against the same token from zlib's crc32 and
// OpenSSL's Base64), and a 64 KiB log with 200 tokens expanded.
#include "bench/map_reference.h"
#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTraceCrypt.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A map of records records in units of 400 records each, 20 procedures per unit, records 16
// bytes apart.
std::string MapText(int records) {
    std::string text;
    int line = 1;
    for (int r = 0; r < records; ++r) {
        if (r % 400 == 0) {
            text += "u[$1:1234xunit" + std::to_string(r / 400) + "]\n";
            for (int p = 0; p < 20; ++p)
                text += "p[$1:1234xproc" + std::to_string(p) + "]\t" + std::to_string(1 + p * 20) +
                        "\n";
            line = 1;
        }
        text += std::to_string(0x1000 + r * 16) + "\t" + std::to_string(line++) + "\n";
    }
    return text;
}

struct TBenchMap {
    TMyMapFile Map;
    std::vector<std::uint32_t> Addresses;
    std::vector<std::string> Texts;
    explicit TBenchMap(int records) {
        Map.LoadFromText(MapText(records));
        std::mt19937 random(5);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t a = 0x1000 + std::uint32_t(random() % std::uint32_t(records * 16));
            Addresses.push_back(a);
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", a);
            Texts.emplace_back(hex);
        }
    }
};

void BM_MapFindAddress_Own(benchmark::State& state) {
    TBenchMap bench(int(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Map.FindAddress(bench.Texts[i++ % bench.Texts.size()]));
}

void BM_MapFindAddress_BackwardScan(benchmark::State& state) {
    TBenchMap bench(int(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReferenceFindAddress(bench.Map, bench.Addresses[i++ % bench.Addresses.size()]));
}

void BM_MapLoad_50k(benchmark::State& state) {
    const std::string text = MapText(50000);
    for (auto _ : state) {
        TMyMapFile map;
        map.LoadFromText(text);
        benchmark::DoNotOptimize(map.LineItems().data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}

const char* const ThreadName = "Icon cache worker thread";

void BM_ScrambleThreadName_Own(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ScrambleThreadName(ThreadName));
}

// The same token: the scrambled name's CRC-32 from zlib, Base64 from OpenSSL.
void BM_ScrambleThreadName_ZlibOpenSSL(benchmark::State& state) {
    const std::string key(ScrambleKey());
    for (auto _ : state) {
        const std::string scrambled = XorWithKey(ThreadName, key);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(scrambled.data()), uInt(scrambled.size()));
        const std::string packed = std::to_string(crc) + ":" + scrambled;
        std::string base64(4 * ((packed.size() + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                      reinterpret_cast<const unsigned char*>(packed.data()),
                                      int(packed.size()));
        base64.resize(std::size_t(n));
        benchmark::DoNotOptimize("[$2:" + base64 + "]");
    }
}

void BM_ExpandTraceTokens(benchmark::State& state) {
    const auto saved = TracePasswordSource();
    TracePasswordSource() = [] { return std::string("bench password"); };
    // 200 distinct tokens, half of each kind, in 64 KiB of log lines.
    std::string text;
    for (int t = 0; text.size() < 65536; ++t) {
        text += "12:00:00.000 [thread 1] something happened at $" + std::to_string(t) + " ";
        if (t < 200)
            text += t % 2 ? ScrambleThreadName("Thread " + std::to_string(t))
                          : "[$1:" +
                                EncryptTokenText("unit" + std::to_string(t), "bench password",
                                                 "salt" + std::to_string(10 + t % 90)) +
                                "]";
        text += "\r\n";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandTraceTokens(text));
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    TracePasswordSource() = saved;
}

} // namespace

BENCHMARK(BM_MapFindAddress_Own)->Arg(5000)->Arg(50000)->Arg(500000);
BENCHMARK(BM_MapFindAddress_BackwardScan)->Arg(5000)->Arg(50000)->Arg(500000);
BENCHMARK(BM_MapLoad_50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrambleThreadName_Own);
BENCHMARK(BM_ScrambleThreadName_ZlibOpenSSL);
BENCHMARK(BM_ExpandTraceTokens)->Unit(benchmark::kMillisecond);
