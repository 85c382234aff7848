// A small set of the values of an enumeration, as the class library's Pascal sets: one bit per
// value, value n in bit n.
#pragma once
#include <cstdint>
#include <initializer_list>

// Values serve as shift counts into 32 bits, so an enumeration used here must keep its values
// within 0 to 31.
template <typename E> class TFlagSet {
public:
    using TBits = std::uint32_t;

    constexpr TFlagSet() = default;
    constexpr TFlagSet(std::initializer_list<E> values) {
        for (E v : values)
            FBits |= Bit(v);
    }
    // Takes the bits as they are, including ones that match no value of E.
    static constexpr TFlagSet FromBits(TBits bits) {
        TFlagSet s;
        s.FBits = bits;
        return s;
    }

    constexpr TBits Bits() const { return FBits; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
    // Including a value twice changes nothing; the returned reference allows chaining.
    constexpr TFlagSet& Include(E v) {
        FBits |= Bit(v);
        return *this;
    }
    constexpr TFlagSet& Exclude(E v) {
        FBits &= ~Bit(v);
        return *this;
    }

    // As in Pascal, + is union, - difference and * intersection: bits 0110 and 0011 give 0111,
    // 0100 and 0010.
    friend constexpr TFlagSet operator+(TFlagSet a, TFlagSet b) {
        return FromBits(a.FBits | b.FBits);
    }
    friend constexpr TFlagSet operator-(TFlagSet a, TFlagSet b) {
        return FromBits(a.FBits & ~b.FBits);
    }
    friend constexpr TFlagSet operator*(TFlagSet a, TFlagSet b) {
        return FromBits(a.FBits & b.FBits);
    }
    friend constexpr bool operator==(TFlagSet a, TFlagSet b) = default;

private:
    // The unsigned 1 lets value 31 use the top bit without signed overflow.
    static constexpr TBits Bit(E v) { return TBits{1} << static_cast<unsigned>(v); }
    TBits FBits = 0;
};
