#pragma once

#include "arch_reading.h"

#include <string_view>

// What the operands of a POWER instruction say about its vector use (its
// form is the mnemonic's alone). An MMA accumulator (a0-a7) is a packed
// 512-bit operand; a VMX register (v0-v31) or a VSX register (vs0-vs63) a
// 128-bit one, packed unless the instruction works on one element: the
// scalar VSX forms (xs*, lxs*, stxs*), the moves between a VSX and a
// general register (mfvsr*, mtvsr*, mfvr*, mtvr*), the element extractions
// (vextu*) and the rightmost-element loads and stores (lxvr*x, stxvr*x). A
// register copy (xxlor or vor of one register with itself, xxmr, vmr), a
// zeroing (xxlxor or vxor of one register with itself) and a splat of an
// immediate (xxspltib, xxspltidp, vspltisw, ...: POWER10 compilers load the
// constants of scalar code so) are not vector work.
OperandReading readPowerOperands(std::string_view mnemonic, std::string_view operands);
