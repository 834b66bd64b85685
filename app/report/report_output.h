#pragma once

#include <string>
#include <vector>

#include "app/report/revenue_report.h"

// A Report as people read it: the same tables in the terminal and on the
// page, made once (ReportTables), so the two can never disagree.
namespace armory::report {

struct Table {
  std::string name;  // one word: the page's id and class for it
  std::string title;
  std::vector<std::string> columns;
  std::vector<bool> numeric;  // right-aligned
  bool running_last = false;  // the last column is sentences: unpadded, wrapped on the page
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> total;  // empty: no total line
  std::string empty;               // said in place of a table without rows
};

struct ReportTables {
  std::vector<std::string> summary;  // a few lines above the tables
  std::vector<Table> tables;         // adverts, refused requests, warnings, revenue by side
};

ReportTables MakeTables(const Report& report);

// The terminal's report: aligned columns, every byte a terminal would act
// on written \xNN.
std::string ReportText(const Report& report);

// One self-contained page: inline style, an inline SVG chart of requests and
// revenue over game time, the same tables; nothing it shows is fetched.
std::string ReportPage(const Report& report);

}  // namespace armory::report
