#pragma once

#include "arch_reading.h"

#include <string_view>

// What the operands of an aarch64 instruction say. The registers decide the
// form: a ZA tile or ZT0 is SME's, a z or p register SVE's, a v register
// with an arrangement or an element AdvSIMD's vector form, a b, h, s, d or q
// register the scalar floating-point or SIMD form, anything else the general
// one (add x0, x1, x2).
//
// Vector use: SVE (on z registers) and SME work on packed vectors of a
// length the processor chooses (`scalable`); an arrangement (v0.4s) is
// packed, 64 or 128 bits wide, as is a q register (ldr q0, a whole vector);
// elements (v0.s[1]) and b/h/s/d registers are scalar. A copy of a register
// to another of the same kind (mov v0.16b, v1.16b; fmov d0, d1) and a move
// of zero (movi v0.4s, #0x0) are not vector work.
OperandReading readAarch64Operands(std::string_view mnemonic, std::string_view operands);
