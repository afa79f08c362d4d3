#pragma once

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The rows of a tab-separated report with a heading line, in order, each
// row's fields by the heading's names.
using TsvRow = std::map<std::string, std::string>;

inline std::vector<TsvRow> tsvRows(const std::string& tsv) {
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> heading;
    std::istringstream headingCells(line);
    for (std::string cell; std::getline(headingCells, cell, '\t');)
        heading.push_back(cell);
    std::vector<TsvRow> rows;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        TsvRow& row = rows.emplace_back();
        std::size_t column = 0;
        for (std::string cell; column < heading.size() && std::getline(cells, cell, '\t'); ++column)
            row[heading[column]] = cell;
    }
    return rows;
}
