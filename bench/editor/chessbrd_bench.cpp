// The placement grid of a large diagram: 100,000 nodes of 2 by 2 cells and 100,000 links of
// three cells each. Picks at cells spread over the diagram (empty cells, nodes, links and cells
// where links cross a node) and collision searches for the footprints of nodes about to move.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/iconarc.h"
#include "kelvarin/loop.h"
#include "platform/win32.h"
#include "zun/orderedc.h"
#include "zun/library.h"
#include "zun/point.h"

namespace {

constexpr int kNodes = 100000;
constexpr int kLinks = 100000;
constexpr int kNodesPerRow = 316;  // nodes stand every 4 cells, about 1264 by 1264 cells in all
constexpr int kProbes = 4096;

struct Diagram {
  ChessBoard board{50, 50};
  std::vector<std::unique_ptr<IconNode>> icons;
  std::vector<Point> probes;

  Diagram() {
    icons.reserve(kNodes + kLinks);
    for (int i = 0; i < kNodes; ++i) {
      std::unique_ptr<IconNode> node(new IconNode());
      node->setX((i % kNodesPerRow) * 4);
      node->setY((i / kNodesPerRow) * 4);
      for (const Point& p : {Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)}) node->geoIcon()->add(new Point(p));
      board.add(node.get());
      icons.push_back(std::move(node));
    }
    // Each link leaves its node to the right, crossing the node's own right column and the two
    // free cells before the next node.
    for (int i = 0; i < kLinks; ++i) {
      std::unique_ptr<IconArc> link(new IconArc());
      const int x = (i % kNodesPerRow) * 4 + 1, y = (i / kNodesPerRow) * 4 + (i % 2);
      for (int dx = 0; dx < 3; ++dx) link->geoIcon()->add(new Point(x + dx, y));
      board.add(link.get());
      icons.push_back(std::move(link));
    }
    unsigned seed = 12345;
    for (int i = 0; i < kProbes; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int x = static_cast<int>((seed >> 8) % static_cast<unsigned>(board.width()));
      seed = seed * 1103515245u + 12345u;
      const int y = static_cast<int>((seed >> 8) % static_cast<unsigned>(board.height()));
      probes.emplace_back(x, y);
    }
  }
};

Diagram& diagram() {
  static Diagram* shared = new Diagram();
  return *shared;
}

void pickAtCell(benchmark::State& state) {
  Diagram& d = diagram();
  size_t i = 0;
  for (auto _ : state) {
    const Point& p = d.probes[i++ % d.probes.size()];
    benchmark::DoNotOptimize(d.board.iconAt(p.x(), p.y()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pickAtCell);

// As the pointer press does for links: the cell and its eight neighbours.
void pickWithNeighbours(benchmark::State& state) {
  Diagram& d = diagram();
  size_t i = 0;
  for (auto _ : state) {
    const Point& p = d.probes[i++ % d.probes.size()];
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) benchmark::DoNotOptimize(d.board.iconAt(p.x() + dx, p.y() + dy));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pickWithNeighbours);

void collisionOfNodeFootprint(benchmark::State& state) {
  Diagram& d = diagram();
  OrderedCltn out;
  size_t i = 0;
  for (auto _ : state) {
    IconNode* node = d.icons[(i++ * 7919) % kNodes].get();
    d.board.collisionWith(node, out);
    benchmark::DoNotOptimize(out.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(collisionOfNodeFootprint);

}  // namespace
