/*
 * Turns the per-function counts of a FunctionCensus into one report string. The rows are put in
 * order and turned into text fields once, followed by a row for what lies outside functions and a
 * total row. From those fields comes either tab-separated text or an aligned table. Names pass
 * through shownName on the way, so that a control character in one cannot break a row.
 */
#include "function_report.h"

#include "quote.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

// Hexadecimal addresses of any width, by value: fewer significant digits
// first, then digit by digit.
bool addressBefore(std::string_view a, std::string_view b) {
    // For a text of zeros alone find_first_not_of gives npos; the minimum turns that into the
    // whole length, so "0" and "000" both become empty and sort first.
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    // With the leading zeros gone, more digits mean a larger value: "ff" comes before "100", which
    // a plain text comparison would reverse.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// One row of the report as its fields read, in the order of the TSV heading.
struct Fields {
    std::string address, member, simd, total, share, name;
};

Fields fieldsOf(std::string address, std::string member, const Census& census, std::string name) {
    return {std::move(address), std::move(member), std::to_string(census.simd),
            std::to_string(census.total), sharePercent(census), std::move(name)};
}

std::vector<Fields> reportRows(const FunctionCensus& functions) {
    const std::vector<FunctionRow>& rows = functions.rows();
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Largest total first, then the lower address. Rows equal in both keep the order of the
    // census, as the sort is stable. Only indices move; the census is left as it is.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (rows[a].census.total != rows[b].census.total)
            return rows[a].census.total > rows[b].census.total;
        return addressBefore(rows[a].address, rows[b].address);
    });
    std::vector<Fields> report;
    report.reserve(rows.size() + 2);
    // The total starts from the counts outside functions, and the loop adds each row's, so the
    // share in the last row comes from the summed counts, not from the rows' shares.
    Census all = functions.outside();
    for (std::size_t i : order) {
        const FunctionRow& row = rows[i];
        // noMember is a marker, not an index, so it must be tested before members() is indexed.
        const std::string member = row.member == FunctionRow::noMember
                                       ? "-"
                                       : shownName(functions.members()[row.member]);
        report.push_back(fieldsOf(row.address, member, row.census, shownName(row.name)));
        all.simd += row.census.simd;
        all.total += row.census.total;
    }
    report.push_back(fieldsOf("-", "-", functions.outside(), "(outside functions)"));
    report.push_back(fieldsOf("-", "-", all, "(total)"));
    return report;
}

// The share stands here without a per cent sign, and the member column is present however many
// members there are.
std::string tsvReport(const std::vector<Fields>& rows) {
    std::string out = "address\tmember\tsimd\ttotal\tshare\tname\n";
    for (const Fields& row : rows)
        for (const std::string* field :
             {&row.address, &row.member, &row.simd, &row.total, &row.share, &row.name})
            out.append(*field).push_back(field == &row.name ? '\n' : '\t');
    return out;
}

// The minimum keeps the unsigned subtraction from wrapping when a field is wider than its column;
// such a field gets no padding, just the two blanks between columns.
void appendPadded(std::string& out, std::string_view field, std::size_t width, bool right) {
    const std::string blanks(width - std::min(width, field.size()), ' ');
    if (right)
        out.append(blanks).append(field);
    else
        out.append(field).append(blanks);
    out.append("  ");
}

// Takes its own copy of the rows, since it adds a heading and per cent signs. Both must be in
// place before the widths are measured.
std::string textReport(std::vector<Fields> rows, bool withMember) {
    rows.insert(rows.begin(), {"address", "member", "simd", "total", "share", "name"});
    // The share's per cent sign, wherever there is a share.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].share != "-")
            rows[i].share += '%';
    // Five widths for six fields: the name comes last and is not padded.
    std::array<std::size_t, 5> width{};
    for (const Fields& row : rows) {
        const std::array<std::size_t, 5> sizes = {row.address.size(), row.member.size(),
                                                  row.simd.size(), row.total.size(),
                                                  row.share.size()};
        for (std::size_t c = 0; c < width.size(); ++c)
            width[c] = std::max(width[c], sizes[c]);
    }
    std::string out;
    for (const Fields& row : rows) {
        appendPadded(out, row.address, width[0], false);
        if (withMember)
            appendPadded(out, row.member, width[1], false);
        appendPadded(out, row.simd, width[2], true);
        appendPadded(out, row.total, width[3], true);
        appendPadded(out, row.share, width[4], true);
        out.append(row.name).push_back('\n');
    }
    return out;
}

}  // namespace

std::string shownName(std::string_view name) {
    const bool control = std::ranges::any_of(name, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    // A name that begins with a quotation mark is quoted too, so that it cannot be taken for one
    // quoted here.
    return control || name.starts_with('"') ? quoteLine(name) : std::string(name);
}

std::string sharePercent(const Census& census) {
    // No instructions means no share; this also avoids dividing zero by zero.
    if (census.total == 0)
        return "-";
    std::array<char, 32> text{};
    const double share = 100.0 * static_cast<double>(census.simd) / static_cast<double>(census.total);
    const int length = std::snprintf(text.data(), text.size(), "%.1f", share);
    return std::string(text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

std::string functionReport(const FunctionCensus& functions, ReportFormat format) {
    std::vector<Fields> rows = reportRows(functions);
    if (format == ReportFormat::tsv)
        return tsvReport(rows);
    return textReport(std::move(rows), functions.members().size() >= 2);
}
