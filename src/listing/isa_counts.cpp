#include "isa_counts.h"

#include <algorithm>
#include <vector>

void IsaCounts::add(const IsaNeeds& needs) {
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

void IsaCounts::add(const IsaCounts& other) {
    for (std::size_t i = 0; i < extensionCount; ++i)
        perExtension[i] += other.perExtension[i];
    unknown += other.unknown;
    tzcnt += other.tzcnt;
}

int IsaCounts::level() const {
    int level = 1;
    for (std::size_t i = 1; i < extensionCount; ++i) {
        const std::int64_t runsAsBsf = i == indexOf(Extension::bmi1) ? tzcnt : 0;
        if (perExtension[i] > runsAsBsf)
            level = std::max(level, presupposedLevel(static_cast<Extension>(i)));
    }
    return level;
}

std::string IsaCounts::levelText() const {
    std::string text = "v" + std::to_string(level());
    for (std::size_t i = 1; i < extensionCount; ++i)
        if (perExtension[i] > 0 && extensionLevel(static_cast<Extension>(i)) == 0) {
            text += " + ";
            text += extensionName(static_cast<Extension>(i));
        }
    return text;
}

std::string IsaCounts::extensionsText(std::string_view separator,
                                      std::string_view between) const {
    std::vector<std::size_t> present;
    for (std::size_t i = 1; i < extensionCount; ++i)
        if (perExtension[i] > 0)
            present.push_back(i);
    std::ranges::stable_sort(present, [&](std::size_t a, std::size_t b) {
        return perExtension[a] > perExtension[b];
    });
    std::string text;
    auto item = [&](std::string_view name, std::int64_t count) {
        if (!text.empty())
            text += separator;
        text += name;
        text += between;
        text += std::to_string(count);
    };
    for (std::size_t i : present)
        item(extensionName(static_cast<Extension>(i)), perExtension[i]);
    if (unknown > 0)
        item("unknown", unknown);
    return text;
}
