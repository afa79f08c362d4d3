/*
 * Sums up what instructions need and derives from the sums the level, the feature list and the
 * yes-or-no answers of a report. The add overloads fill the counters; the other members change
 * nothing and compute their answer anew on each call. x86-64 is judged by perExtension, the other
 * architectures by perFeature, folded into a mask that ArchReading interprets. For counts without
 * a level, levelText and extensionsText give "-" before they touch a table.
 */
#include "isa_counts.h"

#include <algorithm>
#include <bit>
#include <span>
#include <tuple>
#include <utility>

std::string_view vectorWidthText(VectorWidth width) {
    using enum VectorWidth;
    constexpr std::array<std::pair<VectorWidth, std::string_view>, 5> texts{
        {{bits64, "64"},
         {bits128, "128"},
         {bits256, "256"},
         {bits512, "512"},
         {scalable, "scalable"}}};
    const auto* const text =
        std::ranges::find(texts, width, &std::pair<VectorWidth, std::string_view>::first);
    // VectorWidth::none is not among the texts and so ends up as "-". The views point to literals
    // and outlive the call.
    return text == texts.end() ? "-" : text->second;
}

void VectorCounts::add(const VectorCounts& other) {
    instructions += other.instructions;
    vector += other.vector;
    scalar += other.scalar;
    // A maximum, not a sum; it compares enumerators by value, so the enumeration has to run from
    // narrow to wide.
    width = std::max(width, other.width);
}

void IsaCounts::add(const IsaNeeds& needs) {
    // Stands before the test for known, because `instructions` includes the unknown ones and
    // empty() relies on that.
    vectors.add(needs.vector, needs.width);
    if (!needs.known) {
        ++unknown;
        return;
    }
    tzcnt += needs.tzcnt ? 1 : 0;
    // Without a branch: an unused place (none) counts into perExtension[0],
    // which no report reads.
    for (Extension e : needs.extensions)
        ++perExtension[indexOf(e)];
}

void IsaCounts::add(const ArchInstruction& instruction) {
    if (instruction.kind == ArchLineKind::data) {
        ++data;
        return;
    }
    vectors.add(instruction.vector, instruction.width);
    if (instruction.kind != ArchLineKind::instruction) {
        ++unknown;
        return;
    }
    // Visits the set bits from the lowest up, as bits & (bits - 1) clears the lowest one: for
    // 0b10100 it counts places 2 and 4, then stops.
    for (FeatureMask bits = instruction.features; bits != 0; bits &= bits - 1)
        ++perFeature[static_cast<std::size_t>(std::countr_zero(bits))];
}

void IsaCounts::add(const IsaCounts& other) {
    if (other.empty())
        return;
    // An empty total takes over the architecture before the comparison below; otherwise its
    // default x86_64 would make the first aarch64 counts added look mixed. Once set, `mixed`
    // stays.
    if (empty())
        architecture = other.architecture;
    mixed |= other.mixed || other.architecture != architecture;
    for (std::size_t i = 0; i < extensionCount; ++i)
        perExtension[i] += other.perExtension[i];
    for (std::size_t i = 0; i < perFeature.size(); ++i)
        perFeature[i] += other.perFeature[i];
    unknown += other.unknown;
    data += other.data;
    tzcnt += other.tzcnt;
    vectors.add(other.vectors);
}

namespace {

// The instructions that need the extension, those of BMI1 without tzcnt,
// which runs as bsf on a processor without BMI1.
std::int64_t needing(const IsaCounts& counts, std::size_t i) {
    // With 5 BMI1 instructions, all of them tzcnt, 0 remain and BMI1 does not raise the level;
    // with 4 of them tzcnt, 1 remains and it does count.
    const std::int64_t runsAsBsf = i == indexOf(Extension::bmi1) ? counts.tzcnt : 0;
    return counts.perExtension[i] - runsAsBsf;
}

}  // namespace

FeatureMask IsaCounts::features() const {
    FeatureMask mask = 0;
    for (std::size_t bit = 0; bit < perFeature.size(); ++bit)
        if (perFeature[bit] > 0)
            mask |= FeatureMask{1} << bit;
    return mask;
}

int IsaCounts::level() const {
    // levelOf gives a place from 0, which levelName uses as an index; the 1 added makes the lowest
    // level 1, as on x86-64.
    if (architecture != Architecture::x86_64)
        return hasLevel() ? static_cast<int>(ArchReading(architecture).levelOf(features())) + 1 : 1;
    int level = 1;
    for (std::size_t i = 1; i < extensionCount; ++i)
        if (needing(*this, i) > 0)
            level = std::max(level, presupposedLevel(static_cast<Extension>(i)));
    return level;
}

std::string IsaCounts::levelName() const {
    if (architecture == Architecture::x86_64)
        return "v" + std::to_string(level());
    if (!hasLevel())
        return "-";
    // Past the two returns above, only architectures with a table are left, which the dereference
    // of table() needs.
    const ArchReading reading(architecture);
    return std::string(reading.table()->levels[reading.levelOf(features())].name);
}

bool IsaCounts::runsEverywhere() const {
    // Level 1 alone does not settle it: features beyond the level show only as an addition to
    // levelText, so that text must equal the bare name.
    return hasLevel() && unknown == 0 && level() == 1 &&
           levelText() == (architecture == Architecture::x86_64 ? "v1" : levelName());
}

std::string IsaCounts::levelText(bool named) const {
    if (!hasLevel())
        return "-";
    std::string text = unknown > 0 ? "at least " : "";
    if (architecture != Architecture::x86_64)
        return text + ArchReading(architecture).levelText(features());
    const int vLevel = level();
    if (named)
        text.append(architectureName(architecture)).push_back('-');
    text += "v" + std::to_string(vLevel);
    // v1 is every x86-64 processor's: a part of it says nothing.
    const std::span<const Extension> added =
        vLevel > 1 ? levelExtensions(vLevel) : std::span<const Extension>{};
    std::string used;
    std::size_t usedCount = 0;
    for (Extension e : added)
        if (needing(*this, indexOf(e)) > 0) {
            used += usedCount++ == 0 ? "" : ", ";
            used += extensionName(e);
        }
    // The bracket appears when some but not all of the level's extensions are used. None are used
    // when the level comes solely from what an extension outside the levels presupposes.
    if (usedCount > 0 && usedCount < added.size())
        text += " (" + used + " only)";
    for (std::size_t i = 1; i < extensionCount; ++i)
        if (perExtension[i] > 0 && extensionLevel(static_cast<Extension>(i)) == 0) {
            text += " + ";
            text += extensionName(static_cast<Extension>(i));
        }
    return text;
}

bool IsaCounts::noSingleProcessor() const {
    using enum Extension;
    if (architecture != Architecture::x86_64 || mixed)
        return false;
    const bool withoutAvx512 =
        std::ranges::any_of(std::array{xop, fma4, amd3dnow, padlock},
                            [&](Extension e) { return perExtension[indexOf(e)] > 0; });
    // Few rows have one of these four: the others need no look at the rest.
    if (!withoutAvx512)
        return false;
    bool avx512 = false;
    // Recognises the AVX-512 family by the start of the name, so extensionName has to keep that
    // spelling for its members.
    for (std::size_t i = 1; i < extensionCount; ++i)
        avx512 = avx512 || (perExtension[i] > 0 &&
                            extensionName(static_cast<Extension>(i)).starts_with("AVX512"));
    return avx512;
}

std::string IsaCounts::extensionsText(std::string_view separator, std::string_view between) const {
    if (!hasLevel())
        return "-";
    const bool x86 = architecture == Architecture::x86_64;
    const ArchTable* table = x86 ? nullptr : ArchReading(architecture).table();
    const std::span<const std::int64_t> counts =
        x86 ? std::span<const std::int64_t>(perExtension) : std::span<const std::int64_t>(perFeature);
    auto name = [&](std::size_t i) {
        return x86 ? extensionName(static_cast<Extension>(i)) : table->features[i].name;
    };
    // The present ones in a fixed array, most instructions first and ties by
    // their order: sorted without an allocation.
    std::array<std::size_t, std::max(extensionCount, std::tuple_size_v<decltype(perFeature)>)>
        places{};
    std::size_t presentCount = 0;
    // Bounded by the table's own features, since perFeature has 64 places whether or not they are
    // named. With levelFeatures 0b0011 and counts at bits 0 and 2, only bit 2 is listed.
    for (std::size_t i = x86 ? 1 : 0; i < (x86 ? extensionCount : table->features.size()); ++i)
        if (counts[i] > 0 && (x86 || ((table->levelFeatures >> i) & 1U) == 0))
            places.at(presentCount++) = i;
    const std::span<std::size_t> present(places.data(), presentCount);
    // The place breaks ties because this sort is not stable: counts of 120 at places 4 and 2 come
    // out as 2, 4.
    std::ranges::sort(present, [&](std::size_t a, std::size_t b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    std::string text;
    // The separator depends on the text so far, so "unknown" or "data" gets none in front when it
    // is the first item.
    auto item = [&](std::string_view name, std::int64_t count) {
        if (!text.empty())
            text += separator;
        text += name;
        text += between;
        text += std::to_string(count);
    };
    for (std::size_t i : present)
        item(name(i), counts[i]);
    if (unknown > 0)
        item("unknown", unknown);
    if (data > 0)
        item("data", data);
    return text;
}
