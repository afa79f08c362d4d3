#include "function_census.h"

#include "listing_layout.h"

#include <optional>
#include <utility>

void FunctionCensus::instructionLine(std::string_view line, std::string_view instr) {
    // A file header is an instruction line by opsieve's rules
    // ("k.o:     file format elf64-x86-64"): it ends the function before it
    // and counts outside functions.
    takeHeader(line);
    if (!rawBytes_)
        rawBytes_ = ::showsRawBytes(line);
    countMnemonic(instr, *simdInstr_, *current_);
    if (isa_ != nullptr)
        readIsa(line);
}

void FunctionCensus::takeHeader(std::string_view line) {
    // Instruction lines start with a blank, relocations with tabs and an
    // address, the lines that end a function never: most lines stop here. A
    // file header starts with a tab where the file's name does.
    if (line.empty() || line[0] == ' ' ||
        (line[0] == '\t' && afterAddress(line, skipBlanks(line, 0)) != std::string_view::npos))
        return;
    if (std::optional<FunctionHeader> header = functionHeader(line)) {
        const std::size_t member = members_.empty() ? FunctionRow::noMember : members_.size() - 1;
        keepFunctionIsa();
        rows_.push_back({std::string(header->address), std::string(header->name), member, {}});
        current_ = &rows_.back().census;
        if (isa_ != nullptr) {
            isaStart_.push_back(isaCells_.size());
            functionIsaPending_ = true;
            currentIsa_ = &functionIsa_;
        }
    } else if (isSectionHeading(line)) {
        endFunction();
    } else if (std::optional<std::string_view> name = fileHeaderName(line)) {
        members_.emplace_back(*name);
        endFunction();
    }
}

void FunctionCensus::keepFunctionIsa() {
    if (!functionIsaPending_)
        return;
    using enum IsaCell::Counts;
    for (std::size_t i = 1; i < extensionCount; ++i)
        if (functionIsa_.perExtension[i] > 0)
            isaCells_.push_back(
                {extension, static_cast<Extension>(i), functionIsa_.perExtension[i]});
    const VectorCounts& vectors = functionIsa_.vectors;
    for (const auto& [counts, count] : {std::pair{unknownInstructions, functionIsa_.unknown},
                                        {tzcnt, functionIsa_.tzcnt},
                                        {instructions, vectors.instructions},
                                        {vector, vectors.vector},
                                        {scalar, vectors.scalar},
                                        {width, static_cast<std::int64_t>(vectors.width)}})
        if (count > 0)
            isaCells_.push_back({counts, Extension::none, count});
    functionIsa_ = {};
    functionIsaPending_ = false;
}

IsaCounts FunctionCensus::isaOf(std::size_t row) const {
    if (functionIsaPending_ && row + 1 == rows_.size())
        return functionIsa_;
    IsaCounts counts;
    const std::size_t end = row + 1 < isaStart_.size() ? isaStart_[row + 1] : isaCells_.size();
    for (std::size_t c = isaStart_.at(row); c < end; ++c) {
        const IsaCell& cell = isaCells_[c];
        switch (cell.counts) {
        case IsaCell::Counts::extension:
            counts.perExtension[indexOf(cell.extension)] = cell.count;
            break;
        case IsaCell::Counts::unknownInstructions:
            counts.unknown = cell.count;
            break;
        case IsaCell::Counts::tzcnt:
            counts.tzcnt = cell.count;
            break;
        case IsaCell::Counts::instructions:
            counts.vectors.instructions = cell.count;
            break;
        case IsaCell::Counts::vector:
            counts.vectors.vector = cell.count;
            break;
        case IsaCell::Counts::scalar:
            counts.vectors.scalar = cell.count;
            break;
        case IsaCell::Counts::width:
            counts.vectors.width = static_cast<VectorWidth>(cell.count);
            break;
        }
    }
    return counts;
}

void FunctionCensus::readIsa(std::string_view line) {
    const InstructionText instruction = readInstruction(line, *isa_);
    if (instruction.mnemonic.empty())
        return;
    const IsaNeeds needs = isaNeeds(instruction);
    currentIsa_->add(needs);
    const std::string_view word = unknownWord(instruction);
    if (needs.known || unknownSeen_.contains(word))
        return;
    if (unknownList_.size() == maxUnknownListed) {
        moreUnknown_ = true;
        return;
    }
    unknownSeen_.emplace(word);
    unknownList_.emplace_back(word);
}
