/*
 * Ranks the paths of a world's objects by likeness to a wanted path and joins the best into
 * message text. NearestPaths scores each object once, sorts the scores, then drops repeated paths
 * while filling the result up to the limit. NearestPathsText only formats that list.
 */
#include "app/headless/nearest_paths.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace armory::headless {

namespace {

std::string_view LastName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

size_t SharedPrefix(std::string_view a, std::string_view b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

// Keeps a single row of the table: after pass i, row[j] is the distance from a's first i
// characters to b's first j. For "ab" and "b" the row goes 0,1 then 1,1 then 2,1, giving 1.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before the overwrite, because the next column needs the previous row's value as its
      // diagonal.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> NearestPaths(const engine::World& world, std::string_view wanted, size_t limit) {
  struct Candidate {
    bool other_name;
    size_t distance;
    size_t shared_negated;
    size_t order;
    std::string path;
  };
  std::vector<Candidate> candidates;
  const std::string_view wanted_name = LastName(wanted);
  world.ForEachObject([&](engine::GameObject& object) {
    std::string path = object.Path();
    const size_t shared = SharedPrefix(path, wanted);
    // Braced initializers run left to right, so path is read before it is moved away, and size()
    // is still this object's index. Sharing 7 of 10 wanted characters stores 3, so ascending order
    // favours longer prefixes.
    candidates.push_back({LastName(path) != wanted_name, EditDistance(path, wanted),
                          wanted.size() - std::min(shared, wanted.size()), candidates.size(), std::move(path)});
  });
  // False sorts before true, so same-name objects lead; the unique order makes the result
  // repeatable under the unstable std::sort.
  auto key = [](const Candidate& c) { return std::tie(c.other_name, c.distance, c.shared_negated, c.order); };
  std::sort(candidates.begin(), candidates.end(),
            [&](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
  std::vector<std::string> out;
  for (Candidate& c : candidates) {
    if (out.size() == limit) break;
    // Objects can share a path; a repeat is skipped without using up the limit.
    if (std::find(out.begin(), out.end(), c.path) == out.end()) out.push_back(std::move(c.path));
  }
  return out;
}

std::string NearestPathsText(const engine::World& world, std::string_view wanted) {
  std::vector<std::string> nearest = NearestPaths(world, wanted);
  if (nearest.empty()) return "the scene has no objects";
  std::string out = "nearest: ";
  for (size_t i = 0; i < nearest.size(); ++i) {
    if (i) out += ", ";
    out += nearest[i];
  }
  return out;
}

}  // namespace armory::headless
