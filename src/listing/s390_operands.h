#pragma once

#include "arch_reading.h"

#include <string_view>

// What the operands of an s390x instruction say about its vector use (its
// form is the mnemonic's alone). A vector register (%v0-%v31) is 128 bits
// wide; the instruction works on packed vectors unless it works on one
// element: the w* forms (wfadb: the vector facility's scalar floating point),
// the moves between an element and a general register (vlgv*, vlvg*), and
// the element loads and stores (vle*, vste*, but not the element-reversed
// vler* and vster*, which move whole vectors). A register copy (vlr) and a
// zeroing (vzero, vgbm of 0) are not vector work.
OperandReading readS390Operands(std::string_view mnemonic, std::string_view operands);
