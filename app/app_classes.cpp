#include "app/app_classes.h"

namespace zl {

ClassRegistry appClasses() {
  ClassRegistry reg;
  return reg;
}

void installApp(Runtime&) {}

}  // namespace zl
