#pragma once
// The narration clips, one row per authored class: the Play frame (where the lead-in ends and
// the Play button shows) and the end frame. Generated from the book's narration list.

#include <string_view>
#include <vector>

namespace zl {

enum class NarrationFamily {
  Narration,  // stops at the Play frame; at the end frame goes to "s" and rests
  List,       // shows Play at the Play frame and plays on; stops at the end frame
};

struct NarrationRow {
  const char* className;
  NarrationFamily family;
  int page;          // the page that holds it
  const char* slot;  // "mcSound0" or "clip.mcSound0"
  int play;          // N
  int end;           // M; 0 when it follows the audio: the frame before "s", or the last frame
};

const std::vector<NarrationRow>& narrationTable();
const NarrationRow* findNarration(std::string_view className);

}  // namespace zl
