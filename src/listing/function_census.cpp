/*
 * Steers a stream of listing lines into per-function tallies by means of two pointers, current_
 * and currentIsa_, which say where the next line's counts go. A line passes takeHeader first,
 * which may move the pointers or switch the architecture, and an instruction line is counted after
 * that. The ISA counts of the running function gather in the dense functionIsa_, are packed into
 * sparse cells when it ends, and are unpacked again by isaOf. Lines before any file header also
 * feed a tally of their own, from which their architecture is judged afterwards.
 */
#include "function_census.h"

#include "listing_layout.h"

#include <optional>
#include <span>
#include <utility>

FunctionCensus::FunctionCensus(const SimdTable& simdInstr, const IsaTable* isa)
    : simdInstr_(&simdInstr), isa_(isa) {
    if (isa_ == nullptr)
        return;
    // Filled in the order of the enumeration, so that index(a) finds the reading of a. Without an
    // ISA table the vector stays empty, and the null checks on isa_ keep the code that indexes it
    // from running.
    for (std::size_t a = 0; a < architectureCount; ++a)
        archReadings_.emplace_back(static_cast<Architecture>(a));
}

void FunctionCensus::instructionLine(std::string_view line, std::string_view instr) {
    // A file header is an instruction line by opsieve's rules
    // ("k.o:     file format elf64-x86-64"): it ends the function before it
    // and counts outside functions.
    takeHeader(line);
    if (!rawBytes_)
        rawBytes_ = ::showsRawBytes(line);
    countMnemonic(instr, *simdInstr_, *current_);
    if (isa_ == nullptr)
        return;
    // architecture_ starts as x86_64, so lines before any file header come here too. Lines of
    // architecture `other` still had their mnemonic counted above, but go to no ISA table.
    if (architecture_ == Architecture::x86_64)
        readIsa(line);
    else if (architecture_ != Architecture::other)
        readArchIsa(line);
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
        // Must run before isaStart_ takes the size of isaCells_ below: the previous function's
        // cells have to be stored by then, or they would fall into the new row's range.
        keepFunctionIsa();
        rows_.push_back({std::string(header->address), std::string(header->name), member, {}});
        // Taken anew after each push_back, which may move the rows and leave the old pointer
        // dangling.
        current_ = &rows_.back().census;
        if (isa_ != nullptr) {
            isaStart_.push_back(isaCells_.size());
            functionIsaPending_ = true;
            currentIsa_ = &functionIsa_;
        }
    } else if (isSectionHeading(line)) {
        endFunction();
    } else if (std::optional<FileHeader> file = fileHeader(line)) {
        members_.emplace_back(file->name);
        memberFormats_.emplace_back(file->format);
        architecture_ = architectureOfFormat(file->format);
        memberArchitectures_.push_back(architecture_);
        endFunction();
    }
}

void FunctionCensus::keepFunctionIsa() {
    // Makes a second call harmless: a section heading followed by a file header ends the function
    // twice, but its cells are stored once.
    if (!functionIsaPending_)
        return;
    using enum IsaCell::Counts;
    // A function's lines are of one architecture: x86-64's extensions or
    // another's features.
    const bool x86 = functionIsa_.architecture == Architecture::x86_64;
    const std::span<const std::int64_t> counts =
        x86 ? std::span<const std::int64_t>(functionIsa_.perExtension)
            : std::span<const std::int64_t>(functionIsa_.perFeature);
    for (std::size_t i = x86 ? 1 : 0; i < counts.size(); ++i)
        if (counts[i] > 0)
            isaCells_.push_back({x86 ? extension : feature, static_cast<std::uint8_t>(i), counts[i]});
    const VectorCounts& vectors = functionIsa_.vectors;
    // These cells leave `which` at 0, as isaOf does not look at it for them; the width travels as
    // its enumerator's number and is cast back there. `mixed` needs no cell, because architecture_
    // changes only at a file header, which ends the function as well.
    for (const auto& [counts, count] : {std::pair{unknownInstructions, functionIsa_.unknown},
                                        {data, functionIsa_.data},
                                        {tzcnt, functionIsa_.tzcnt},
                                        {instructions, vectors.instructions},
                                        {vector, vectors.vector},
                                        {scalar, vectors.scalar},
                                        {width, static_cast<std::int64_t>(vectors.width)}})
        if (count > 0)
            isaCells_.push_back({counts, 0, count});
    functionIsa_ = {};
    functionIsaPending_ = false;
}

IsaCounts FunctionCensus::isaOf(std::size_t row) const {
    // The last function's counts stand in functionIsa_ until it ends.
    const bool pending = functionIsaPending_ && row + 1 == rows_.size();
    IsaCounts counts = pending ? functionIsa_ : IsaCounts{};
    // Taken from the row's member, not from the counts: for a function before any file header the
    // verdict may still turn to `other` as more lines are tallied.
    counts.architecture = architectureOf(rows_.at(row));
    if (pending)
        return counts;
    // A row's cells run up to the next row's first one, the last row's to the end. With isaStart_
    // {0, 4, 4} and 7 cells, row 0 has cells 0 to 3, row 1 has none and row 2 has cells 4 to 6.
    const std::size_t end = row + 1 < isaStart_.size() ? isaStart_[row + 1] : isaCells_.size();
    for (std::size_t c = isaStart_.at(row); c < end; ++c) {
        const IsaCell& cell = isaCells_[c];
        switch (cell.counts) {
        case IsaCell::Counts::extension:
            counts.perExtension[cell.which] = cell.count;
            break;
        case IsaCell::Counts::feature:
            counts.perFeature[cell.which] = cell.count;
            break;
        case IsaCell::Counts::unknownInstructions:
            counts.unknown = cell.count;
            break;
        case IsaCell::Counts::data:
            counts.data = cell.count;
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

Architecture FunctionCensus::architectureOf(const FunctionRow& row) const {
    return row.member == FunctionRow::noMember ? headerlessArchitecture()
                                               : memberArchitectures_[row.member];
}

Architecture FunctionCensus::headerlessLikely() const {
    const auto& known = headerless_.knownElsewhere;
    // The first of equal counts wins, and with all counts zero this is the enumerator 0, so the
    // answer means something only when headerlessKnownElsewhere() is above zero.
    return static_cast<Architecture>(std::ranges::max_element(known) - known.begin());
}

std::int64_t FunctionCensus::headerlessKnownElsewhere() const {
    return std::ranges::max(headerless_.knownElsewhere);
}

Architecture FunctionCensus::headerlessArchitecture() const {
    // Both tests ask for more than half, doubled to stay in integers. Of 100 instructions with 60
    // unknown, 35 known to aarch64 give `other` (120 > 100, 70 > 60), while 30 leave x86-64 (60 >
    // 60 fails). No lines at all also give x86-64.
    const bool mostlyUnknown = 2 * headerless_.unknown > headerless_.instructions;
    const bool knownElsewhere = 2 * headerlessKnownElsewhere() > headerless_.unknown;
    return mostlyUnknown && knownElsewhere ? Architecture::other : Architecture::x86_64;
}

bool FunctionCensus::readAnyArchitecture() const {
    return memberLinesRead_ > 0 ||
           (headerless_.instructions > 0 && headerlessArchitecture() == Architecture::x86_64);
}

void FunctionCensus::readIsa(std::string_view line) {
    const InstructionText instruction = readInstruction(line, *isa_);
    if (instruction.mnemonic.empty())
        return;
    const IsaNeeds needs = isaNeeds(instruction);
    currentIsa_->architecture = Architecture::x86_64;
    // Has to come before add(needs), which would count a data word as an unknown instruction and
    // so put "at least" before the level.
    if (!needs.known && isDataWord(instruction.mnemonic)) {
        ++currentIsa_->data;
        return;
    }
    currentIsa_->add(needs);
    if (members_.empty())
        noteHeaderless(line, needs.known);
    else
        ++memberLinesRead_;
    // The word listed is the one that made the instruction unknown: for add %r16,%rax it is %r16,
    // not add.
    if (!needs.known)
        noteUnknown(Architecture::x86_64, unknownWord(instruction));
}

// The x86-64 table's unknown instructions before any file header are looked
// up in the other tables: an aarch64 listing without its header is no x86-64
// code.
void FunctionCensus::noteHeaderless(std::string_view line, bool known) {
    ++headerless_.instructions;
    if (known)
        return;
    ++headerless_.unknown;
    // One line may be known to several tables and then raises the count of each, which is why the
    // verdict compares the largest count and not their sum.
    for (Architecture a : {Architecture::aarch64, Architecture::power, Architecture::s390x})
        if (archReadings_[index(a)].read(line).kind == ArchLineKind::instruction)
            ++headerless_.knownElsewhere[index(a)];
}

void FunctionCensus::readArchIsa(std::string_view line) {
    const ArchInstruction instruction = archReadings_[index(architecture_)].read(line);
    if (instruction.kind == ArchLineKind::none)
        return;
    // Concerns isaOutside_, which gathers lines of several members. The test for empty() is needed
    // because fresh counts say x86_64 by default, which would pass for a second architecture.
    if (!currentIsa_->empty() && currentIsa_->architecture != architecture_)
        currentIsa_->mixed = true;
    currentIsa_->architecture = architecture_;
    currentIsa_->add(instruction);
    ++memberLinesRead_;
    if (instruction.kind == ArchLineKind::unknown)
        noteUnknown(architecture_, instruction.mnemonic);
}

void FunctionCensus::noteUnknown(Architecture architecture, std::string_view word) {
    UnknownWords& words = unknown_[index(architecture)];
    // Checked before the limit, so that with a full list a repeated word leaves `more` alone and
    // only a new one sets it. The words are stored as copies, since the view points into the line.
    if (words.seen.contains(word))
        return;
    if (words.list.size() == maxUnknownListed) {
        words.more = true;
        return;
    }
    words.seen.emplace(word);
    words.list.emplace_back(word);
}
