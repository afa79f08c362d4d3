#pragma once

#include "extension.h"
#include "vector_use.h"

#include <cstdint>
#include <span>
#include <string_view>

// The forms of one mnemonic, told apart by its operands: the widest register
// they name (none, mm, xmm, ymm), or an EVEX encoding.
enum class IsaForm : std::uint8_t { gpr, mmx, xmm, ymm, evex, count };

// One mnemonic as GNU objdump prints it (AT&T spellings with their operand-size
// suffix included), what each of its forms needs (a form it does not have
// needs nothing: {none, none}) and what its forms do with vector registers.
struct IsaEntry {
    std::string_view mnemonic;
    ExtensionPair gpr, mmx, xmm, ymm, evex;
    std::uint8_t flags;
    // What its forms on mm registers, and on xmm, ymm and zmm registers, do:
    // packed (more than one element), scalar (one element, or one moved
    // between a vector and a general register) or none.
    VectorUse mmxUse, vectorUse;

    enum : std::uint8_t {
        // Its EVEX forms on xmm or ymm registers need AVX512VL besides.
        evexVectorLength = 1,
        // objdump writes its VEX form after "{vex}": without it, the form is EVEX.
        vexMarked = 2,
        // Its VEX memory forms carry an x or y suffix in AT&T syntax: an AT&T
        // memory operand without one is the 512-bit EVEX form.
        suffixedVexMemory = 4,
        // A prefix (lock, rep, cs, data16, ...): the word after it is the mnemonic.
        prefix = 8,
        // A form with a memory operand needs other extensions (isaMemoryForms).
        memoryDiffers = 16,
        // One form, whatever the operands: they need not be read.
        oneForm = 32,
        // Its register-to-register form only copies a whole register
        // (movaps %xmm1,%xmm0, vmovdqa64 %zmm1,%zmm0, movq %mm1,%mm0): no
        // vector work when every operand is a vector register of a packed
        // form and no mask ({%k1}) makes it a blend.
        registerCopy = 64,
        // With one register as both sources it sets a constant whatever the
        // register holds (xor, andn, integer subtraction: zero; integer
        // compare for equal: all ones; for greater: zero): no vector work
        // then. The sources are both operands of pxor %xmm0,%xmm0 and the
        // first two of vpxor %xmm1,%xmm1,%xmm0 or vpcmpeqd %ymm2,%ymm2,%k1.
        zeroingIdiom = 128,
    };

    const ExtensionPair& form(IsaForm f) const {
        switch (f) {
        case IsaForm::mmx: return mmx;
        case IsaForm::xmm: return xmm;
        case IsaForm::ymm: return ymm;
        case IsaForm::evex: return evex;
        default: return gpr;
        }
    }

    // What form `f` does with vector registers: none for the form without
    // vector registers (gpr), mmxUse for mmx, vectorUse for the others.
    VectorUse use(IsaForm f) const {
        switch (f) {
        case IsaForm::gpr: return VectorUse::none;
        case IsaForm::mmx: return mmxUse;
        default: return vectorUse;
        }
    }
};

// A form whose memory-operand variant needs other extensions than its
// register variant (vbroadcastss from memory is AVX, from a register AVX2).
struct IsaMemoryForm {
    std::string_view mnemonic;
    IsaForm form;
    ExtensionPair needs;
};

// Generated from binutils' opcode table (isa_table.cpp): sorted by mnemonic.
extern const std::span<const IsaEntry> isaEntries;
extern const std::span<const IsaMemoryForm> isaMemoryForms;
// "GNU binutils <version>"
extern const std::string_view isaTableSource;
