#pragma once
// A radio button: a clip whose frame 1 is its unselected look and frame 2 its selected look,
// with an optional text `txtLabel` for its label. It carries a value and joins at most one group;
// a tap on it selects it there.

#include <string>

#include "runtime/display/clip.h"

namespace zl {

class RadioGroup;

class RadioButton : public Clip {
 public:
  RadioButton(Runtime& rt, const SymbolDef& symbol);
  ~RadioButton() override;

  const std::string& label() const { return label_; }
  void setLabel(std::string label);
  const std::string& value() const { return value_; }
  void setValue(std::string value) { value_ = std::move(value); }
  bool selected() const { return selected_; }
  // Selecting one button of a group clears the others.
  void setSelected(bool on);

  RadioGroup* group() const { return group_.get(); }

 private:
  friend class RadioGroup;
  void showSelected();

  std::string label_, value_;
  bool selected_ = false;
  Ref<RadioGroup> group_;
};

}  // namespace zl
