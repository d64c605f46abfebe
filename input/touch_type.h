#pragma once
// Names of touch sources. Every one of them reads the pointer's press, move and release on the
// stage; the names stay so configuration written for other sources keeps working.

#include <string>

namespace zl {

struct TouchType {
  static inline const std::string TUIO = "tuio";
  static inline const std::string PQLABS = "pqlabs";
  static inline const std::string MOUSE = "mouse";
  static inline const std::string MSMULTITOUCH = "msmultitouch";
  static inline const std::string DEFAULT = "mouse";
};

struct Config {
  static inline std::string SYSTEM_TOUCH_MODE;  // empty: the default source
};

}  // namespace zl
