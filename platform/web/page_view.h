#pragma once
// What the page around the module reads of the stage on show: the pictures it draws or will
// draw next (fetched as a page opens, with its neighbours), and its texts and buttons for a
// screen reader's copy of the page.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace zl::web {

// The bundle files of the pictures on show and of the frames either side of every stopped
// clip of several frames (a book's page and its neighbours), on show first. With more than one
// pixel a stage unit the twice-size renders are wanted too (NAME@2x.png; the page knows which
// exist).
std::vector<std::string> picturesWanted(Runtime& rt, double pixelsPerUnit);

// Whether a visible picture of the stage is drawn from `file` (itself or its twice-size render).
bool pictureOnShow(Runtime& rt, const std::string& file);

// The visible texts in reading order (top to bottom) with their instance name, script ("ur",
// "ar", "en") and box, and the visible buttons by instance name with their box, in stage units:
// {"texts": [{"name", "text", "lang", "box": [x, y, w, h], "marked"}], "buttons": [{"name",
// "box"}]}; "marked" (true) only on the line being recited.
nlohmann::json pageMirror(Runtime& rt);

}  // namespace zl::web
