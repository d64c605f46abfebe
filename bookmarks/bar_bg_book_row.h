#pragma once
// One row of the bookmark list: a marked page's number with its open and delete buttons.

#include "runtime/display/clip.h"

namespace zl {

class BarBgBookRow : public Clip {
 public:
  using Clip::Clip;
  int num = 0;  // the page this row opens and unmarks
};

}  // namespace zl
