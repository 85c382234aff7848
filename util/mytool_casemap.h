// The Unicode simple case mappings of the Basic Multilingual Plane, from which the string
// helpers build their case tables. Generated data: see tools/gen_casemap.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

// Every stride-th unit from First to Last maps to itself plus Delta.
struct TCaseRange {
    std::uint16_t First;
    std::uint16_t Last;
    std::int32_t Delta;
    std::uint8_t Stride;
};

extern const TCaseRange CaseMapLowerRanges[];
extern const std::size_t CaseMapLowerRangeCount;
extern const TCaseRange CaseMapUpperRanges[];
extern const std::size_t CaseMapUpperRangeCount;
