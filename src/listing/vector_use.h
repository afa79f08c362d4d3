#pragma once

#include <cstdint>

// What an instruction does with vector registers, on any processor: the
// vocabulary of the ISA reading's vector columns.
//
// `packed`: it operates on more than one element of a vector register.
// `scalar`: an instruction of a SIMD extension that works on one element.
// `none`: any other instruction, including the register copies and zeroing
// idioms that compilers emit for scalar code too.
enum class VectorUse : std::uint8_t { none, scalar, packed };

// The widest vector register an instruction names, in bits; `scalable` for
// registers whose length the processor chooses (SVE, SME).
enum class VectorWidth : std::uint16_t {
    none = 0,
    bits64 = 64,
    bits128 = 128,
    bits256 = 256,
    bits512 = 512,
    scalable = 0xffff,
};
