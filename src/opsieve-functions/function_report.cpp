#include "function_report.h"

#include "quote.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace {

// One row of the report as its fields read, in the order of the TSV heading.
struct Fields {
    std::string address, member, simd, total, share;
    // with --isa only; the text form shows the vector share, the TSV the counts
    std::string vectorShare, width, architecture, level, extensions, vector, scalar;
    std::string name;
};

Fields fieldsOf(std::string_view address, std::string_view member, const Census& census,
                std::string_view name) {
    Fields fields;
    fields.address = address;
    fields.member = member;
    fields.simd = std::to_string(census.simd);
    fields.total = std::to_string(census.total);
    fields.share = sharePercent(census);
    fields.name = name;
    return fields;
}

// The mark of a row whose extensions no single processor has.
constexpr std::string_view noSingleProcessorMark = " (no single processor)";

// `architecture`: as the row names it.
void setIsaFields(Fields& fields, const IsaCounts& counts, std::string_view architecture,
                  OutputFormat format) {
    const VectorCounts& vectors = counts.vectors;
    fields.architecture = architecture;
    fields.level = counts.levelText();
    if (counts.noSingleProcessor())
        fields.level += noSingleProcessorMark;
    fields.extensions = format == OutputFormat::tsv ? counts.extensionsText(",", ":")
                                                    : counts.extensionsText(", ", " ");
    // An architecture without a table is not read at all: its vectors are
    // not known to be none.
    const bool read = counts.mixed || counts.hasLevel();
    fields.vectorShare = read ? percentText(vectors.vector, vectors.instructions) : "-";
    fields.width = read ? vectorWidthText(vectors.width) : "-";
    fields.vector = read ? std::to_string(vectors.vector) : "-";
    fields.scalar = read ? std::to_string(vectors.scalar) : "-";
}

// The architecture of a row as the report names it: "x86-64", "aarch64";
// for a member of an architecture without a table its object format
// ("elf64-littleriscv"); "-" for lines before any file header that are not
// x86-64's.
std::string rowArchitecture(const FunctionCensus& functions, const FunctionRow& row) {
    const Architecture architecture = functions.architectureOf(row);
    if (architecture != Architecture::other)
        return std::string(architectureName(architecture));
    return row.member == FunctionRow::noMember ? "-" : functions.memberFormats()[row.member];
}

// The architecture of the summary rows: that of their counts, or, where
// they count nothing, the listing's if it has one alone.
std::string summaryArchitecture(const IsaCounts& counts, const std::vector<Fields>& rows) {
    if (!counts.empty())
        return counts.mixed ? "-" : std::string(architectureName(counts.architecture));
    const bool one = !rows.empty() && std::ranges::all_of(rows, [&](const Fields& r) {
        return r.architecture == rows.front().architecture;
    });
    return one ? rows.front().architecture : "-";
}

// A hexadecimal address by value: its digits without leading zeros, which
// compare by length and then digit by digit, whatever the width it is
// written with.
std::string_view significantDigits(std::string_view address) {
    address.remove_prefix(std::min(address.find_first_not_of('0'), address.size()));
    return address;
}

// The rows' numbers in the report's order.
std::vector<std::size_t> reportOrder(const std::vector<FunctionRow>& rows) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<std::string_view> digits(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        digits[i] = significantDigits(rows[i].address);
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (rows[a].census.total != rows[b].census.total)
            return rows[a].census.total > rows[b].census.total;
        if (digits[a].size() != digits[b].size())
            return digits[a].size() < digits[b].size();
        return digits[a] < digits[b];
    });
    return order;
}

// Counts of nothing read as those of the listing's architecture where it
// has one alone (its lowest level: "v1", "armv8-a"), and have no level
// where it has more.
void givenListingArchitecture(IsaCounts& counts, const FunctionCensus& functions) {
    if (!counts.empty() || functions.rows().empty())
        return;
    counts.architecture = functions.architectureOf(functions.rows().front());
    counts.mixed = std::ranges::any_of(functions.rows(), [&](const FunctionRow& row) {
        return functions.architectureOf(row) != counts.architecture;
    });
}

// The rows in the report's order (`order`, from reportOrder), the lines
// outside functions and the totals last; `allIsa` becomes the listing's ISA
// counts.
std::vector<Fields> reportRows(const FunctionCensus& functions,
                               const std::vector<std::size_t>& order, OutputFormat format,
                               IsaCounts& allIsa) {
    const std::vector<FunctionRow>& rows = functions.rows();
    std::vector<std::string> members;
    for (const std::string& member : functions.members())
        members.push_back(shownName(member));

    const bool isa = functions.readsIsa();
    std::vector<Fields> report;
    report.reserve(rows.size() + 2);
    Census all = functions.outside();
    allIsa = functions.isaOutside();
    for (std::size_t i : order) {
        const FunctionRow& row = rows[i];
        const std::string member = row.member == FunctionRow::noMember ? "-" : members[row.member];
        report.push_back(fieldsOf(row.address, member, row.census, shownName(row.name)));
        all.simd += row.census.simd;
        all.total += row.census.total;
        if (isa) {
            const IsaCounts counts = functions.isaOf(i);
            setIsaFields(report.back(), counts, rowArchitecture(functions, row), format);
            allIsa.add(counts);
        }
    }
    IsaCounts outside = functions.isaOutside();
    const std::string outsideArchitecture = summaryArchitecture(outside, report);
    const std::string allArchitecture = summaryArchitecture(allIsa, report);
    givenListingArchitecture(outside, functions);
    givenListingArchitecture(allIsa, functions);
    report.push_back(fieldsOf("-", "-", functions.outside(), "(outside functions)"));
    if (isa)
        setIsaFields(report.back(), outside, outsideArchitecture, format);
    report.push_back(fieldsOf("-", "-", all, "(total)"));
    if (isa)
        setIsaFields(report.back(), allIsa, allArchitecture, format);
    return report;
}

std::string tsvReport(const std::vector<Fields>& rows, bool isa) {
    std::string out = isa ? "address\tmember\tsimd\ttotal\tshare\tarchitecture\tlevel\textensions"
                            "\tvector\tscalar\twidth\tname\n"
                          : "address\tmember\tsimd\ttotal\tshare\tname\n";
    for (const Fields& row : rows) {
        for (const std::string& field : {row.address, row.member, row.simd, row.total, row.share})
            out.append(field).push_back('\t');
        if (isa)
            for (const std::string& field :
                 {row.architecture, row.level, row.extensions, row.vector, row.scalar, row.width})
                out.append(field).push_back('\t');
        out.append(row.name).push_back('\n');
    }
    return out;
}

// `suffix`: written right after the field, within its width.
void appendPadded(std::string& out, std::string_view field, std::size_t width, bool right,
                  std::string_view suffix = {}) {
    const std::size_t blanks = width - std::min(width, field.size() + suffix.size());
    if (right)
        out.append(blanks, ' ').append(field).append(suffix);
    else
        out.append(field).append(suffix).append(blanks, ' ');
    out.append("  ");
}

// The per cent sign of a share as the text form shows it: none for "-" or
// a row without one.
std::string_view percentSign(std::string_view share) {
    return share != "-" && !share.empty() ? "%" : "";
}

// `withArchitecture`: the column of each row's architecture, for a listing
// of two or more.
std::string textReport(const std::vector<Fields>& rows, bool withMember, bool isa,
                       bool withArchitecture) {
    // The heading, and the per cent sign wherever there is a share.
    Fields heading = fieldsOf("address", "member", {}, "name");
    heading.simd = "simd";
    heading.total = "total";
    heading.share = "share";
    heading.vectorShare = "vector";
    heading.width = "width";
    heading.architecture = "architecture";
    heading.level = "level";
    heading.extensions = "extensions";
    // The rows are borrowed, not copied: their per cent signs are written
    // with them.
    std::vector<const Fields*> lines;
    lines.reserve(rows.size() + 1);
    lines.push_back(&heading);
    for (const Fields& row : rows)
        lines.push_back(&row);
    auto sign = [&](std::size_t l, const std::string& share) {
        return l == 0 ? std::string_view() : percentSign(share);
    };
    enum Column {
        address, member, simd, total, share, vectorShare, width, architecture, level, extensions
    };
    std::array<std::size_t, 10> widths{};
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Fields& line = *lines[l];
        // The ISA texts of the last two rows, the lines outside functions
        // and the totals, are the longest: they do not widen their columns.
        const bool summary = l + 2 >= lines.size();
        const std::array<std::size_t, 10> sizes = {line.address.size(),
                                                  line.member.size(),
                                                  line.simd.size(),
                                                  line.total.size(),
                                                  line.share.size() + sign(l, line.share).size(),
                                                  line.vectorShare.size() +
                                                      sign(l, line.vectorShare).size(),
                                                  line.width.size(),
                                                  line.architecture.size(),
                                                  summary ? 0 : line.level.size(),
                                                  summary ? 0 : line.extensions.size()};
        for (std::size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], sizes[c]);
    }
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Fields& line = *lines[l];
        appendPadded(out, line.address, widths[address], false);
        if (withMember)
            appendPadded(out, line.member, widths[member], false);
        appendPadded(out, line.simd, widths[simd], true);
        appendPadded(out, line.total, widths[total], true);
        appendPadded(out, line.share, widths[share], true, sign(l, line.share));
        if (isa) {
            appendPadded(out, line.vectorShare, widths[vectorShare], true,
                         sign(l, line.vectorShare));
            appendPadded(out, line.width, widths[width], true);
            if (withArchitecture)
                appendPadded(out, line.architecture, widths[architecture], false);
            appendPadded(out, line.level, widths[level], false);
            appendPadded(out, line.extensions, widths[extensions], false);
        }
        out.append(line.name).push_back('\n');
    }
    return out;
}

// "masked_add, masked_max and 3 more"
std::string nameList(const std::vector<std::string_view>& names, std::size_t more) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() && more == 0 ? " and " : ", ";
        text += names[i];
    }
    if (more > 0)
        text += " and " + std::to_string(more) + " more";
    return text;
}

// "1 function" or "3 functions".
std::string functionCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " function" : " functions");
}

// The closing sentence of the text form on the level of one architecture's
// code, `all` the counts of its rows and lines: the level it needs, the
// share of unknown instructions, which may need more, its data, and the
// functions that need that level, in the report's order. `subject`: "The
// listing", or "The listing's aarch64 code" beside others.
std::string levelSentence(const FunctionCensus& functions, const std::vector<std::size_t>& order,
                          const IsaCounts& all, const std::string& subject) {
    const int level = all.level();
    std::string sentence = subject + " needs " + all.levelText(true);
    if (all.unknown > 0)
        sentence += "; " + std::to_string(all.unknown) + " of its " +
                    std::to_string(all.vectors.instructions) +
                    (all.unknown == 1 ? " instructions is" : " instructions are") +
                    " unknown to the ISA table";
    else if (all.runsEverywhere())
        sentence += ", which every " + std::string(architectureName(all.architecture)) +
                    " processor runs";
    if (all.data > 0)
        sentence += "; " + std::to_string(all.data) +
                    (all.data == 1 ? " line is data" : " lines are data") +
                    " that objdump does not decode as instructions";
    if (level == 1)
        return sentence + ".\n";
    constexpr std::size_t listed = 10;
    std::vector<std::string_view> names;
    std::size_t needing = 0;
    std::vector<std::string> quoted;
    quoted.reserve(listed);
    for (std::size_t i : order) {
        if (functions.architectureOf(functions.rows()[i]) != all.architecture ||
            functions.isaOf(i).level() != level)
            continue;
        if (++needing <= listed) {
            quoted.push_back(shownName(functions.rows()[i].name));
            names.push_back(quoted.back());
        }
    }
    const std::string v = all.levelName();
    if (needing == 0)
        return sentence + "; " + v + " is needed only by lines outside functions.\n";
    return sentence + "; " + v + " is needed by " + functionCount(needing) + ": " +
           nameList(names, needing - names.size()) + ".\n";
}

// The counts of each architecture that a table reads, in the order of
// their first row (the lines outside functions last).
std::vector<IsaCounts> countsByArchitecture(const FunctionCensus& functions) {
    std::vector<IsaCounts> groups;
    auto add = [&](const IsaCounts& counts) {
        if (!counts.hasLevel() || counts.empty())
            return;
        auto group = std::ranges::find(groups, counts.architecture, &IsaCounts::architecture);
        if (group == groups.end())
            groups.push_back(counts);
        else
            group->add(counts);
    };
    for (std::size_t i = 0; i < functions.rows().size(); ++i)
        add(functions.isaOf(i));
    add(functions.isaOutside());
    return groups;
}

// The closing sentences on the levels: the listing's, or one per
// architecture where it holds code of another architecture too.
std::string levelSentences(const FunctionCensus& functions, const std::vector<std::size_t>& order,
                           const IsaCounts& all) {
    const std::vector<IsaCounts> groups = countsByArchitecture(functions);
    const bool unread = std::ranges::any_of(functions.rows(), [&](const FunctionRow& row) {
        return functions.architectureOf(row) == Architecture::other;
    });
    if (groups.empty())
        return unread ? "The listing holds no code of an architecture that the ISA reading "
                        "knows.\n"
                      : levelSentence(functions, order, all, "The listing");
    if (groups.size() == 1 && !unread)
        return levelSentence(functions, order, groups.front(), "The listing");
    std::string sentences;
    for (const IsaCounts& group : groups)
        sentences += levelSentence(functions, order, group,
                                   "The listing's " +
                                       std::string(architectureName(group.architecture)) + " code");
    return sentences;
}

// "up to 256 bits", "of scalable width".
std::string widthWords(VectorWidth width) {
    if (width == VectorWidth::scalable)
        return "of scalable width";
    return "up to " + std::string(vectorWidthText(width)) + " bits";
}

// The closing sentence on vectors: how many functions use packed vectors,
// by their widest width, widest first, each width with its largest function.
std::string vectorSentence(const FunctionCensus& functions, const std::vector<std::size_t>& order) {
    struct WidthGroup {
        VectorWidth width;
        std::size_t functions = 0;
        std::size_t largest = 0;  // the first of the report's order
    };
    std::vector<WidthGroup> groups;
    std::size_t vectorised = 0;
    for (std::size_t i : order) {
        const VectorCounts vectors = functions.isaOf(i).vectors;
        if (vectors.vector == 0)
            continue;
        ++vectorised;
        auto group = std::ranges::find(groups, vectors.width, &WidthGroup::width);
        if (group == groups.end()) {
            groups.push_back({vectors.width, 0, i});
            group = groups.end() - 1;
        }
        ++group->functions;
    }
    // The functions of an architecture without a table are not read.
    const std::size_t all = static_cast<std::size_t>(
        std::ranges::count_if(functions.rows(), [&](const FunctionRow& row) {
            return functions.architectureOf(row) != Architecture::other;
        }));
    if (all == 0)
        return "";
    if (vectorised == 0)
        return all == 1 ? "The function uses no packed vectors.\n"
                        : "None of the " + functionCount(all) + " uses packed vectors.\n";
    std::ranges::sort(groups, std::ranges::greater(), &WidthGroup::width);
    if (all == 1)
        return "The function uses packed vectors " + widthWords(groups[0].width) + ".\n";
    std::string sentence = std::to_string(vectorised) + " of " + functionCount(all) +
                           (vectorised == 1 ? " uses" : " use") + " packed vectors";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const WidthGroup& group = groups[g];
        sentence += g == 0 ? ": " : ", ";
        sentence += std::to_string(group.functions) + " " + widthWords(group.width);
        sentence += group.functions == 1 ? " (" : " (the largest ";
        sentence += shownName(functions.rows()[group.largest].name) + ")";
    }
    return sentence + ".\n";
}

}  // namespace

std::size_t rowsWithoutSingleProcessor(const FunctionCensus& functions) {
    std::size_t rows = 0;
    for (std::size_t i = 0; functions.readsIsa() && i < functions.rows().size(); ++i)
        rows += functions.isaOf(i).noSingleProcessor() ? 1 : 0;
    return rows;
}

bool needsQuotes(std::string_view name) {
    const bool control = std::ranges::any_of(name, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return control || name.starts_with('"');
}

std::string shownName(std::string_view name) {
    return needsQuotes(name) ? quoteLine(name) : std::string(name);
}

std::string sharePercent(const Census& census) {
    return percentText(census.simd, census.total);
}

std::string percentText(std::int64_t part, std::int64_t whole) {
    if (whole == 0)
        return "-";
    std::array<char, 32> text{};
    const double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    const int length = std::snprintf(text.data(), text.size(), "%.1f", share);
    return std::string(text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

std::string functionReport(const FunctionCensus& functions, OutputFormat format) {
    IsaCounts all;
    const std::vector<std::size_t> order = reportOrder(functions.rows());
    const std::vector<Fields> rows = reportRows(functions, order, format, all);
    const bool isa = functions.readsIsa();
    if (format == OutputFormat::tsv)
        return tsvReport(rows, isa);
    // The function rows alone, without the two summary rows.
    const std::span<const Fields> functionRows(rows.data(), rows.size() - 2);
    const bool architectures = std::ranges::any_of(functionRows, [&](const Fields& row) {
        return row.architecture != functionRows.front().architecture;
    });
    std::string text = textReport(rows, functions.members().size() >= 2, isa, architectures);
    if (isa)
        text += levelSentences(functions, order, all) + vectorSentence(functions, order);
    return text;
}
