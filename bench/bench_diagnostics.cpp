// The diagnostics' hot paths: an address looked up in the symbol map (binary searches against
// the plain backward scans, at 5 000, 50 000 and 500 000 line records, the same addresses), the
// map text loaded, a thread name scrambled (against the same token from zlib's crc32 and
// OpenSSL's Base64), a 64 KiB log with 200 tokens expanded, and a profiler timer's start and
// stop against the clock it reads.
#include "bench/map_reference.h"
#include "diagnostics/uMyExcept.h"
#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceCrypt.h"
#include "diagnostics/uMyTraceProfiler.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A map of records records in units of 400 records each, procs procedures per unit, records 16
// bytes apart.
std::string MapText(int records, int procs = 20) {
    std::string text;
    int line = 1;
    for (int r = 0; r < records; ++r) {
        if (r % 400 == 0) {
            text += "u[$1:1234xunit" + std::to_string(r / 400) + "]\n";
            for (int p = 0; p < procs; ++p)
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

// The external call stack of 20 threads with 64 frames each, symbolised against a map of the
// size of a large program (140 859 line records, about 2 800 procedures), a tenth and ten times.
void BM_SymbolizeStackLines(benchmark::State& state) {
    const int records = int(state.range(0));
    TMyMapFile map;
    map.LoadFromText(MapText(records, 8));
    OwnImageSize() = 0x10000000;
    std::mt19937 random(3);
    std::string stacks;
    for (int t = 0; t < 20; ++t) {
        stacks += "Thread #" + std::to_string(1000 + t) + "\r\n";
        for (int f = 0; f < 64; ++f) {
            char line[64];
            std::snprintf(line, sizeof line, " [x%016llX] Driftpad\r\n",
                          0x100000000ull + 0x1000 + random() % std::uint32_t(records * 16));
            stacks += line;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SymbolizeStackLines(stacks, &map));
}

// The error log of an exception with 30 worker threads registered.
void BM_BuildErrorLog(benchmark::State& state) {
    const TTraceSystem saved = TraceSystem();
    std::uint32_t current = 1;
    TraceSystem().CurrentThreadId = [&] { return current; };
    TraceSystem().MainThreadId = [] { return std::uint32_t(1); };
    TraceSystem().SystemInfo = [] {
        std::string block;
        for (int i = 0; i < 30; ++i)
            block += "System line " + std::to_string(i) + " : some value\r\n";
        return block;
    };
    InitTrace();
    for (current = 100; current < 130; ++current) {
        SetTraceThreadState(nullptr, std::chrono::system_clock::now(), true);
        SetTraceThreadName(nullptr, "worker");
    }
    current = 1;
    TExceptionInfo e{"EAccessViolation", "Access violation", 0x100001234, {}};
    for (int f = 0; f < 20; ++f)
        e.Frames.push_back(0x100002000 + std::uint64_t(f) * 64);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildErrorLog(&e));
    DoneTrace();
    TraceSystem() = saved;
}

BENCHMARK(BM_SymbolizeStackLines)
    ->Arg(14086)
    ->Arg(140859)
    ->Arg(1408590)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildErrorLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFindAddress_Own)->Arg(5000)->Arg(50000)->Arg(500000);
BENCHMARK(BM_MapFindAddress_BackwardScan)->Arg(5000)->Arg(50000)->Arg(500000);
BENCHMARK(BM_MapLoad_50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrambleThreadName_Own);
BENCHMARK(BM_ScrambleThreadName_ZlibOpenSSL);
BENCHMARK(BM_ExpandTraceTokens)->Unit(benchmark::kMillisecond);

// The profiler's cost beside the clock it reads: a start and stop of one timer, by reference
// and by name among 100, against two bare readings of the steady clock.
void BM_ProfilerStartStop(benchmark::State& state) {
    InitTimeBase();
    TProfiler profiler(nullptr);
    profiler.AutoOutputDebug = false;
    TProfilerTimer& timer = profiler.Timers().Add();
    for (auto _ : state) {
        timer.Start();
        timer.Stop();
    }
    benchmark::DoNotOptimize(timer.Hits());
}
BENCHMARK(BM_ProfilerStartStop);

void BM_ProfilerStartStopByName(benchmark::State& state) {
    InitTimeBase();
    TProfiler profiler(nullptr);
    profiler.AutoOutputDebug = false;
    for (int i = 0; i < 100; ++i)
        profiler.Timers().Add().SetName("Section " + std::to_string(i));
    for (auto _ : state) {
        profiler.Start("Section 57");
        profiler.Stop("Section 57");
    }
    benchmark::DoNotOptimize(profiler.FindTimer("Section 57")->Hits());
}
BENCHMARK(BM_ProfilerStartStopByName);

void BM_SteadyClockPair(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
    }
}
BENCHMARK(BM_SteadyClockPair);

} // namespace
