/*
 * Turns a finished Report into tables of text cells and lays them out as plain text. MakeTables
 * writes the summary lines and calls one builder for each table; the builders read the Report and
 * change nothing in it. ReportText calls MakeTables itself, then escapes, measures and pads the
 * cells, so builders hand over bare text. A row or total needs no more cells than the table has
 * columns, since the layout looks up widths and numeric by cell position.
 */
#include <cstdio>

#include "app/report/report_output.h"
#include "platform/engine/shown_input.h"

namespace armory::report {

namespace {

std::string Count(int64_t n) { return std::to_string(n); }

// Amounts to six decimals, as small as a paid impression gets.
std::string Money(const Amounts& amounts) {
  // No entry at all gives a dash, which keeps it apart from an entry of zero. Amounts of different
  // currencies are never added up: they are joined, as in "1.250000 USD + 0.500000 EUR".
  if (amounts.empty()) return "-";
  std::string out;
  for (const auto& [currency, amount] : amounts) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", amount);
    if (!out.empty()) out += " + ";
    out += text;
    out += ' ';
    out += currency.empty() ? "(no currency)" : currency;
  }
  return out;
}

std::string Seconds(double s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

// The width a terminal gives a text: one column a character, not a byte.
size_t Columns(const std::string& text) {
  // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so the two bytes C3
  // A9 count as one column.
  size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

Table Adverts(const Report& r) {
  Table t;
  t.name = "adverts";
  t.title = "Adverts by network, format and placement";
  t.columns = {"network", "format", "placement", "requests", "loads", "fills", "shows", "rewards", "impressions",
               "revenue"};
  t.numeric = {false, false, false, true, true, true, true, true, true, true};
  t.empty = "No advert in this trace.";
  // The chosen side picks the impressions and revenue of each row and of the total alike; the
  // other counts don't depend on it.
  const auto side = static_cast<size_t>(r.revenue_side);
  int64_t requests = 0, loads = 0, fills = 0, shows = 0, rewards = 0;
  for (const AdvertRow& row : r.adverts) {
    const Earned& earned = row.earned[side];
    t.rows.push_back({row.network, row.format, OrDash(row.placement), Count(row.requests), Count(row.loads),
                      Count(row.fills), Count(row.shows), Count(row.rewards), Count(earned.impressions),
                      Money(earned.revenue)});
    requests += row.requests;
    loads += row.loads;
    fills += row.fills;
    shows += row.shows;
    rewards += row.rewards;
  }
  // Taken from the side's running totals, not added up here: State::Earn adds each amount to a row
  // and to its side's total together, so the two agree.
  const Earned& total = r.side_totals[side];
  t.total = {"total", "", "", Count(requests), Count(loads), Count(fills), Count(shows), Count(rewards),
             Count(total.impressions), Money(total.revenue)};
  return t;
}

Table Refused(const Report& r) {
  Table t;
  t.name = "refused";
  t.title = "Refused requests by rule";
  t.columns = {"rule", "format", "placement", "network", "requests"};
  t.numeric = {false, false, false, false, true};
  t.empty = "No request was refused.";
  int64_t all = 0;
  for (const RefusedRow& row : r.refused) {
    t.rows.push_back({row.rule, row.format, OrDash(row.placement), OrDash(row.network), Count(row.requests)});
    all += row.requests;
  }
  // The empty cells keep the sum under "requests", the fifth column.
  t.total = {"total", "", "", "", Count(all)};
  return t;
}

Table Warnings(const Report& r) {
  Table t;
  t.name = "warnings";
  t.title = "Publisher policy warnings";
  t.columns = {"game_t", "line", "rule", "what"};
  t.numeric = {true, true, false, false};
  // The last column holds sentences, so the rule under the header is only as wide as the word
  // "what".
  t.running_last = true;
  t.empty = "None: no interstitials closer than AD_TIME, no advert over another, no reward granted twice.";
  for (const Warning& w : r.warnings)
    t.rows.push_back({Seconds(w.game_t), std::to_string(w.line), std::string(PolicyName(w.policy)), w.what});
  return t;
}

Table Sides(const Report& r) {
  Table t;
  t.name = "sides";
  t.title = "Revenue as each side recorded it";
  t.columns = {"side", "impressions", "revenue", "refused", "in the table"};
  t.numeric = {false, true, true, true, false};
  // Three rows come out whatever the trace holds, so this table needs no text for the empty case.
  for (const RevenueSide side : {RevenueSide::kNetworks, RevenueSide::kAppMetrica, RevenueSide::kAdjust}) {
    const Earned& e = r.side_totals[static_cast<size_t>(side)];
    // A network pays; only a service can turn a report down.
    const std::string refused =
        side == RevenueSide::kNetworks ? "-" : Count(r.refused_reports[static_cast<size_t>(side)]);
    t.rows.push_back({RevenueSideName(side), Count(e.impressions), Money(e.revenue), refused,
                      side == r.revenue_side ? "yes" : ""});
  }
  return t;
}

}  // namespace

ReportTables MakeTables(const Report& r) {
  ReportTables out;
  out.summary.push_back("Revenue report of " + r.trace_name + ": " + std::to_string(r.events) + " events, " +
                        Seconds(r.game_seconds) + " s of game time" +
                        (r.apps > 1 ? ", " + std::to_string(r.apps) + " app runs (relaunched)" : ""));
  out.summary.push_back("Impressions and revenue: " + RevenueSideWhat(r.revenue_side) +
                        (r.revenue_side == RevenueSide::kNetworks
                             ? "; the trace has no revenue events of AppMetrica or Adjust."
                             : "; the other sides are in the last table."));
  // The two sums can overlap: a request that names a network and has an outcome other than shown
  // is counted in both, so they need not add up to all_requests.
  int64_t handed = 0, refused = 0;
  for (const AdvertRow& row : r.adverts) handed += row.requests;
  for (const RefusedRow& row : r.refused) refused += row.requests;
  out.summary.push_back("Requests: " + std::to_string(r.all_requests) + " in all, " + std::to_string(handed) +
                        " handed to a network, " + std::to_string(refused) + " not shown.");
  std::string ad_times;
  // Two values read as "20 s, the app's default; then 45 s, as the app logged ...".
  for (const std::string& a : r.ad_times) ad_times += (ad_times.empty() ? "" : "; then ") + a;
  out.summary.push_back("AD_TIME: " + ad_times + ".");
  // Sides stays last, because the summary above points to "the last table".
  out.tables = {Adverts(r), Refused(r), Warnings(r), Sides(r)};
  return out;
}

std::string ReportText(const Report& report) {
  const ReportTables tables = MakeTables(report);
  std::string out;
  for (const std::string& line : tables.summary) out += engine::EscapedControls(line) + '\n';
  for (const Table& t : tables.tables) {
    out += '\n';
    out += t.title + '\n';
    // A table without rows prints its one sentence and skips header and total, even where the
    // builder filled in a total.
    if (t.rows.empty()) {
      out += t.empty + '\n';
      continue;
    }
    std::vector<std::vector<std::string>> lines;
    lines.push_back(t.columns);
    for (const auto& row : t.rows) lines.push_back(row);
    if (!t.total.empty()) lines.push_back(t.total);
    // Escaping comes before measuring, since it can change a cell's length and the widths must fit
    // what is printed.
    for (auto& line : lines)
      for (std::string& cell : line) cell = engine::EscapedControls(cell);
    std::vector<size_t> widths(t.columns.size(), 0);
    for (const auto& line : lines)
      for (size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], Columns(line[c]));
    auto write = [&](const std::vector<std::string>& line) {
      std::string text;
      for (size_t c = 0; c < line.size(); ++c) {
        // The subtraction can't wrap below zero: each width is the maximum over these same lines,
        // header and total included.
        const std::string pad(widths[c] - Columns(line[c]), ' ');
        if (c > 0) text += "  ";
        // The last column, when it is text, runs on unpadded.
        if (t.numeric[c])
          text += pad + line[c];
        else
          text += c + 1 < line.size() ? line[c] + pad : line[c];
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out += text + '\n';
    };
    // A last column of sentences is ruled only as wide as its name.
    std::string rule;
    // The two spaces between columns match those in write, so the dashes stand under their
    // columns.
    for (size_t c = 0; c < widths.size(); ++c) {
      const bool running = c + 1 == widths.size() && t.running_last;
      rule += (c > 0 ? "  " : "") + std::string(running ? Columns(t.columns[c]) : widths[c], '-');
    }
    write(lines.front());
    out += rule + '\n';
    for (size_t i = 1; i < lines.size(); ++i) {
      // Only the last line of a table with a total gets a second rule above it.
      if (!t.total.empty() && i + 1 == lines.size()) out += rule + '\n';
      write(lines[i]);
    }
  }
  return out;
}

}  // namespace armory::report
