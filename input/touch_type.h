#pragma once
// Names of touch sources. Every one of them reads the pointer's press, move and release on the
// stage; the names stay so configuration written for other sources keeps working. The run's
// chosen source, SYSTEM_TOUCH_MODE, is in its AppState (host/app_state.h).

#include <string>

namespace zl {

struct TouchType {
  static inline const std::string TUIO = "tuio";
  static inline const std::string PQLABS = "pqlabs";
  static inline const std::string MOUSE = "mouse";
  static inline const std::string MSMULTITOUCH = "msmultitouch";
  static inline const std::string DEFAULT = "mouse";
};

}  // namespace zl
