#include "terrain.h"

#include <algorithm>
#include <queue>

std::vector<int> CellsBeside(const Terrain& t, int cell) {
  std::vector<int> out;
  const int c = cell % kMapColumns, r = cell / kMapColumns;
  const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& s : steps) {
    const int nc = c + s[0], nr = r + s[1];
    if (!OnMap(nc, nr)) continue;
    if (t.solid[MapIndex(nc, nr)] == 0) out.push_back(MapIndex(nc, nr));
  }
  return out;
}

std::vector<int32_t> CostToGoals(const Terrain& t, const std::vector<int>& goalCells, int top,
                                 int bottom) {
  const int cells = kMapColumns * kMapRows;
  // Rows of air under each cell down to the first solid cell of its column.
  std::vector<int16_t> above(cells, 999);
  for (int c = 0; c < kMapColumns; ++c) {
    int run = 999;
    for (int r = kMapRows - 1; r >= 0; --r) {
      if (t.solid[MapIndex(c, r)] != 0) {
        run = -1;
        above[MapIndex(c, r)] = 999;  // a wall is no support: nobody climbs it
        continue;
      }
      if (run < 999) ++run;
      above[MapIndex(c, r)] = static_cast<int16_t>(run);
    }
  }
  auto nearSupport = [&](int c, int r) {
    for (int dc = -3; dc <= 3; ++dc) {
      if (OnMap(c + dc, r) && above[MapIndex(c + dc, r)] <= t.jumpRows) return true;
    }
    return false;
  };
  std::vector<int32_t> cost(cells, kUnreachable);
  using Item = std::pair<int32_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  for (int g : goalCells) {
    cost[g] = 0;
    open.push({0, g});
  }
  // Backwards from the goals: the cost of a cell is that of the cheapest move
  // out of it plus the cost where the move leads.
  while (!open.empty()) {
    const auto [d, v] = open.top();
    open.pop();
    if (d != cost[v]) continue;
    const int vc = v % kMapColumns, vr = v / kMapColumns;
    const struct {
      int dc, dr;  // from the earlier cell u to v
    } moves[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& m : moves) {
      const int uc = vc - m.dc, ur = vr - m.dr;
      if (!OnMap(uc, ur) || ur < top || ur > bottom) continue;
      const int u = MapIndex(uc, ur);
      if (t.solid[u] != 0) continue;
      int step;
      if (m.dr == 0) {
        step = 2;
      } else if (m.dr > 0) {
        step = 1;  // falling
      } else {
        if (!nearSupport(vc, vr)) continue;
        step = 3;  // climbing
      }
      if (d + step < cost[u]) {
        cost[u] = d + step;
        open.push({cost[u], u});
      }
    }
  }
  return cost;
}
