// The ISA reading of one listing line: the mnemonic is a word of the line
// after its address, the operands are the line's rest, what it needs is what
// the operands give (the plain twin of the one-form shortcut), a known
// mnemonic needs at least one extension and an unknown one none.

#include "fuzz_support.h"
#include "isa_reading.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const IsaTable table;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const InstructionText text = readInstruction(line, table);
    if (text.mnemonic.empty()) {
        check(text.entry == nullptr, "no instruction has no entry");
        return 0;
    }
    const char* begin = line.data();
    const char* end = line.data() + line.size();
    check(text.mnemonic.data() > begin && text.mnemonic.data() + text.mnemonic.size() <= end,
          "the mnemonic lies in the line, after its address");
    check(text.operands.empty() || text.operands.data() + text.operands.size() == end,
          "the operands run to the end of the line");
    check(text.entry == nullptr || text.entry->mnemonic == text.mnemonic,
          "the entry is the mnemonic's");
    check(apxRegister(text.operands) == apxRegisterByBytes(text.operands),
          "apxRegister finds what its byte scan finds");
    const IsaNeeds needs = isaNeeds(text);
    const IsaNeeds plain = isaNeedsOfOperands(text);
    check(needs.known == plain.known && needs.extensions == plain.extensions &&
              needs.tzcnt == plain.tzcnt && needs.vector == plain.vector &&
              needs.width == plain.width,
          "isaNeeds gives what the operands give");
    check(needs.known == (needs.extensions[0] != Extension::none),
          "a known mnemonic needs an extension, an unknown one none");
    return 0;
}
