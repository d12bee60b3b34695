#pragma once
// The hits of the last card search: while the hit mode lasts, "Vor" and "Zurück" of the card
// window step through them only.
#include <vector>

namespace quend {

struct CardHits {
  std::vector<int> positions;  // hit k at place k - 1
  bool hitMode = false;

  void Start(std::vector<int> hits) {
    positions = std::move(hits);
    hitMode = true;
  }
  void End() { hitMode = false; }
  // p is the shown position plus the direction (+1 "Vor", -1 "Zurück"). Without the hit mode
  // p itself; else the hit next to the shown one in that direction, or the shown one again at
  // either end of the hits (and when it is no hit).
  int NextHit(int p, int direction) const {
    if (!hitMode) return p;
    int shown = p - direction;
    if (shown < 0) shown = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
      if (positions[i] != shown) continue;
      const long next = static_cast<long>(i) + direction;
      if (next >= 0 && next < static_cast<long>(positions.size()))
        return positions[static_cast<size_t>(next)];
      return shown;
    }
    return shown;
  }
};

}  // namespace quend
