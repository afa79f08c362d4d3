#pragma once

#include <cstdint>
#include <string_view>

// The processor architecture of a listing's code, as objdump's file header
// names its object format ("file format elf64-littleaarch64"). `other` is an
// architecture that no instruction table covers (elf32-i386,
// elf64-littleriscv, ...).
enum class Architecture : std::uint8_t { other, x86_64, aarch64, power, s390x };

// The architecture of an object format word: elf64-x86-64, pei-x86-64,
// elf32-x86-64 (x32) and the like are x86-64; elf64-littleaarch64 and
// elf64-bigaarch64 aarch64; elf64-powerpcle, elf64-powerpc and elf32-powerpc
// POWER; elf64-s390 and elf32-s390 s390x; any other word `other`.
Architecture architectureOfFormat(std::string_view format);

// "x86-64", "aarch64", "POWER", "s390x", or "other".
std::string_view architectureName(Architecture architecture);
