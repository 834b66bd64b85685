/*
 * Builds the report's HTML page as one string and hands it back; writing it is the caller's work.
 * MakeTables supplies the summary lines and the tables, Chart draws an SVG from the report's
 * bucketed requests and revenue, and ReportPage sets both between an inline stylesheet and the
 * closing tags. Titles, cells, summary lines, the trace's name and the currency go through Html on
 * the way, while table names and colours are inserted as they are.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/report/report_output.h"
#include "platform/engine/shown_input.h"

namespace armory::report {

namespace {

// The chart's two colours; the page's tests look for them in its picture.
constexpr const char* kRequestsColour = "#4c78a8";
constexpr const char* kRevenueColour = "#f58518";

// Text as the page shows it: a stray byte as \xNN (as in the terminal),
// then what HTML itself would read as markup.
std::string Html(const std::string& text) {
  // Control bytes are escaped first, then each character is looked at once, so an & written here
  // isn't escaped again: a<b becomes a&lt;b. Both quote marks are replaced as well, so the result
  // also fits inside a quoted attribute.
  std::string out;
  for (const char c : engine::EscapedControls(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Fixed decimals keep coordinates short and labels even; a text beyond 63 characters is cut, not
// overrun.
std::string Num(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A round step for about `count` ticks up to `top`.
double NiceStep(double top, int count) {
  // Written as a negation so that NaN ends here too, along with zero, for which log10 has no
  // finite answer. The step of 1 keeps the axis loops moving.
  if (!(top > 0)) return 1;
  const double raw = top / count;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / magnitude;
  // Rounds up to 1, 2, 5 or 10 times a power of ten, so there are at most about `count` steps. For
  // a top of 130 and 4 ticks, raw is 32.5, magnitude 10 and norm 3.25, which gives 50.
  return (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * magnitude;
}

// A step of 0.05 has -log10 of about 1.3 and so needs 2 decimals. The 1e-9 keeps a rounding error
// at exact powers, such as 0.1, from adding a digit.
int DecimalsFor(double step) { return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9)); }

// Requests a bucket as bars on the left axis, the revenue so far as a line
// on the right one, both over the run's game time.
std::string Chart(const Report& r) {
  constexpr double kWidth = 960, kHeight = 340;
  constexpr double kLeft = 64, kRight = 88, kTop = 40, kBottom = 48;
  const double plot_w = kWidth - kLeft - kRight, plot_h = kHeight - kTop - kBottom;
  const size_t n = r.requests.values.size();
  const double bucket = r.requests.bucket_seconds;
  // At least one second, so x() doesn't divide by zero when there are no buckets.
  const double end = std::max(n * bucket, 1.0);
  double most = 0;
  for (double v : r.requests.values) most = std::max(most, v);
  std::vector<double> so_far;
  double sum = 0;
  // Running totals: bucket values 2, 0, 3 become 2, 2, 5, and `sum` ends as the total the right
  // axis must hold.
  for (double v : r.revenue.values) so_far.push_back(sum += v);
  // Requests are whole, so their step is held at 1 or more: with a most of 2, NiceStep alone would
  // say 0.5.
  const double req_step = std::max(1.0, NiceStep(most, 4));
  // The axis ends on a whole step at or above the tallest bar: a most of 7 has step 2 and top 8.
  // With no requests it is one step high.
  const double req_top = std::max(req_step, std::ceil(most / req_step) * req_step);
  const double rev_step = NiceStep(sum, 4);
  // Same rounding up: a sum of 1.3 has step 0.5 and top 1.5. The 1e-9 spares a sum that is a whole
  // number of steps an extra one through rounding, and the 1 keeps y_rev from dividing by zero.
  const double rev_top = sum > 0 ? std::ceil(sum / rev_step - 1e-9) * rev_step : 1;
  const double t_step = NiceStep(end, 8);
  auto x = [&](double t) { return kLeft + plot_w * t / end; };
  // SVG's y grows downwards, so the share is taken from 1: zero lies at 40 + 252 = 292 and the
  // axis top at 40.
  auto y_req = [&](double v) { return kTop + plot_h * (1 - v / req_top); };
  auto y_rev = [&](double v) { return kTop + plot_h * (1 - v / rev_top); };

  std::string s;
  s += "<svg viewBox=\"0 0 " + Num(kWidth, 0) + " " + Num(kHeight, 0) +
       "\" width=\"" + Num(kWidth, 0) + "\" height=\"" + Num(kHeight, 0) +
       "\" role=\"img\" aria-label=\"Requests and revenue over game time\">\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth, 0) + "\" height=\"" + Num(kHeight, 0) + "\" fill=\"#ffffff\"/>\n";
  // Grid and the requests' axis.
  for (double v = 0; v <= req_top + 1e-9; v += req_step) {
    const std::string y = Num(y_req(v), 1);
    s += "<line x1=\"" + Num(kLeft, 1) + "\" y1=\"" + y + "\" x2=\"" + Num(kLeft + plot_w, 1) + "\" y2=\"" + y +
         "\" stroke=\"#e3e6ea\"/>\n";
    s += "<text x=\"" + Num(kLeft - 8, 1) + "\" y=\"" + y + "\" dy=\"4\" text-anchor=\"end\" class=\"tick\">" +
         Num(v, 0) + "</text>\n";
  }
  // The revenue's axis, on the right.
  const int rev_decimals = DecimalsFor(rev_step);
  // The slack saves the last label from rounding errors that build up in `v`. It scales with the
  // step, since revenue steps can be so small that a fixed slack would span several.
  for (double v = 0; v <= rev_top + rev_step * 1e-6; v += rev_step)
    s += "<text x=\"" + Num(kLeft + plot_w + 8, 1) + "\" y=\"" + Num(y_rev(v), 1) +
         "\" dy=\"4\" text-anchor=\"start\" class=\"tick\">" + Num(v, rev_decimals) + "</text>\n";
  // Game time below.
  for (double t = 0; t <= end + 1e-9; t += t_step) {
    // Unlike the other two axes, time isn't rounded up to a step: an `end` of 130 has step 20, and
    // its last tick is at 120.
    const std::string xs = Num(x(t), 1);
    s += "<line x1=\"" + xs + "\" y1=\"" + Num(kTop + plot_h, 1) + "\" x2=\"" + xs + "\" y2=\"" +
         Num(kTop + plot_h + 5, 1) + "\" stroke=\"#6b7280\"/>\n";
    s += "<text x=\"" + xs + "\" y=\"" + Num(kTop + plot_h + 20, 1) + "\" text-anchor=\"middle\" class=\"tick\">" +
         Num(t, DecimalsFor(t_step)) + "</text>\n";
  }
  s += "<text x=\"" + Num(kLeft + plot_w / 2, 1) + "\" y=\"" + Num(kHeight - 8, 1) +
       "\" text-anchor=\"middle\" class=\"axis\">game time (s)</text>\n";
  s += "<text x=\"" + Num(kLeft, 1) + "\" y=\"" + Num(kTop - 12, 1) +
       "\" text-anchor=\"middle\" class=\"axis\">requests</text>\n";
  s += "<text x=\"" + Num(kLeft + plot_w, 1) + "\" y=\"" + Num(kTop - 12, 1) + "\" text-anchor=\"middle\" class=\"axis\">" +
       (r.chart_currency.empty() ? std::string("revenue") : Html(r.chart_currency)) + "</text>\n";
  // The bars: one a bucket, a pixel apart.
  const double bar_w = std::max(1.0, plot_w / end * bucket - 1);
  for (size_t i = 0; i < n; ++i) {
    const double v = r.requests.values[i];
    // An empty bucket gets no bar at all, which also keeps the page smaller.
    if (v <= 0) continue;
    // The half pixel splits the gap evenly between neighbours. With 60 one-second buckets, a bar
    // is 808 / 60 - 1, about 12.5 wide; with very many buckets the one-pixel minimum keeps bars
    // visible.
    s += "<rect x=\"" + Num(x(i * bucket) + 0.5, 1) + "\" y=\"" + Num(y_req(v), 1) + "\" width=\"" + Num(bar_w, 1) +
         "\" height=\"" + Num(kTop + plot_h - y_req(v), 1) + "\" fill=\"" + kRequestsColour + "\"/>\n";
  }
  // The revenue so far, a step at the end of each bucket.
  if (sum > 0) {
    // The line starts at zero, and each total stands at its bucket's end: 2, 0, 3 in 10 s buckets
    // give 2 at 10, 2 at 20 and 5 at 30. The width used is that of the requests' buckets, so both
    // series must share it.
    std::string points = Num(x(0), 1) + "," + Num(y_rev(0), 1);
    for (size_t i = 0; i < so_far.size(); ++i)
      points += " " + Num(x((i + 1) * bucket), 1) + "," + Num(y_rev(so_far[i]), 1);
    s += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + kRevenueColour +
         "\" stroke-width=\"3\" stroke-linejoin=\"round\"/>\n";
  }
  // Drawn after the bars and the line, so the base of the plot stays on top of them.
  s += "<line x1=\"" + Num(kLeft, 1) + "\" y1=\"" + Num(kTop + plot_h, 1) + "\" x2=\"" + Num(kLeft + plot_w, 1) +
       "\" y2=\"" + Num(kTop + plot_h, 1) + "\" stroke=\"#6b7280\"/>\n";
  if (n == 0 || (most == 0 && sum == 0))
    s += "<text x=\"" + Num(kLeft + plot_w / 2, 1) + "\" y=\"" + Num(kTop + plot_h / 2, 1) +
         "\" text-anchor=\"middle\" class=\"axis\">no request and no revenue in this trace</text>\n";
  s += "</svg>\n";
  return s;
}

// The name goes unescaped into both id and class, so it must stay one plain word; the stylesheet
// picks out the warnings table by it.
std::string TableHtml(const Table& t) {
  std::string s = "<h2 id=\"" + t.name + "\">" + Html(t.title) + "</h2>\n";
  if (t.rows.empty()) return s + "<p class=\"none\">" + Html(t.empty) + "</p>\n";
  // Serves the head, the body and the total alike. `numeric` is indexed by cell, so it needs an
  // entry for every column of the longest row, and it wins over `running_last`.
  auto cells = [&](const std::vector<std::string>& row, const char* tag) {
    std::string line = "<tr>";
    for (size_t c = 0; c < row.size(); ++c) {
      // A last column of sentences wraps, as a terminal's line would.
      const char* kind = t.numeric[c] ? " class=\"n\"" : c + 1 == row.size() && t.running_last ? " class=\"text\"" : "";
      line += std::string("<") + tag + kind + ">" + Html(row[c]) + "</" + tag + ">";
    }
    return line + "</tr>\n";
  };
  s += "<table class=\"" + t.name + "\">\n<thead>\n" + cells(t.columns, "th") + "</thead>\n<tbody>\n";
  for (const auto& row : t.rows) s += cells(row, "td");
  s += "</tbody>\n";
  if (!t.total.empty()) {
    std::string total = cells(t.total, "td");
    // Swaps the first four characters, the "<tr>" that cells() starts with; a change to that
    // opening tag must be made here too.
    total.replace(0, 4, "<tr class=\"total\">");
    s += "<tfoot>\n" + total + "</tfoot>\n";
  }
  return s + "</table>\n";
}

// These selectors match the class names written by Chart, TableHtml and ReportPage. The warnings
// colour goes by position, so moving that table's third column moves the colour to another one.
constexpr const char* kStyle = R"css(
body { font-family: "DejaVu Sans", "Segoe UI", Helvetica, Arial, sans-serif; color: #1f2937; background: #f7f8fa;
       margin: 0; padding: 24px 32px 48px; font-size: 14px; line-height: 1.45; }
h1 { font-size: 22px; margin: 0 0 8px; }
h2 { font-size: 16px; margin: 28px 0 8px; }
p { margin: 2px 0; }
p.summary { color: #374151; }
p.none { color: #6b7280; font-style: italic; }
figure { margin: 20px 0 0; background: #ffffff; border: 1px solid #dfe3e8; border-radius: 6px; padding: 12px;
         display: inline-block; }
figcaption { color: #4b5563; font-size: 13px; margin-top: 6px; }
figcaption .key { display: inline-block; width: 14px; height: 10px; margin: 0 4px 0 12px; vertical-align: baseline; }
svg text { font-family: inherit; fill: #4b5563; }
svg .tick { font-size: 12px; }
svg .axis { font-size: 13px; fill: #374151; }
table { border-collapse: collapse; background: #ffffff; border: 1px solid #dfe3e8; }
th, td { padding: 4px 12px; text-align: left; border-bottom: 1px solid #eef0f3; white-space: nowrap; }
th { background: #eef1f5; font-weight: 600; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.total td { font-weight: 700; border-top: 2px solid #9ca3af; background: #f3f4f6; }
td.text { white-space: normal; min-width: 24em; max-width: 60em; }
table.warnings td:nth-child(3) { color: #b45309; font-weight: 600; }
)css";

}  // namespace

std::string ReportPage(const Report& report) {
  const ReportTables tables = MakeTables(report);
  std::string s = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
  s += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  s += "<title>Revenue report of " + Html(report.trace_name) + "</title>\n";
  s += std::string("<style>") + kStyle + "</style>\n</head>\n<body>\n";
  s += "<h1>Revenue report</h1>\n";
  for (const std::string& line : tables.summary) s += "<p class=\"summary\">" + Html(line) + "</p>\n";
  s += "<figure>\n" + Chart(report);
  // A bucket of 1 reads "requests per second", one of 10 reads "requests per 10 s".
  const std::string bucket = report.requests.bucket_seconds == 1 ? "second"
                                                                  : Num(report.requests.bucket_seconds, 0) + " s";
  // The colour keys use the same constants as the chart, so the legend follows any change of
  // colour.
  s += std::string("<figcaption><span class=\"key\" style=\"background:") + kRequestsColour +
       "\"></span>requests per " + Html(bucket) + " of game time (bars, left)<span class=\"key\" style=\"background:" +
       kRevenueColour + "\"></span>revenue so far" +
       (report.chart_currency.empty() ? std::string() : " in " + Html(report.chart_currency)) + ", " +
       Html(RevenueSideWhat(report.revenue_side)) + " (line, right)</figcaption>\n</figure>\n";
  for (const Table& t : tables.tables) s += TableHtml(t);
  s += "</body>\n</html>\n";
  return s;
}

}  // namespace armory::report
