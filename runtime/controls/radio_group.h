#pragma once
// A named group of radio buttons of which at most one is selected. A tap on a member selects it
// and then reports a tap on the group to the group's listeners, which read the selection.

#include <string>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/events/event.h"

namespace zl {

class RadioButton;

class RadioGroup : public Lifetime {
 public:
  explicit RadioGroup(std::string name) : name_(std::move(name)) {}
  ~RadioGroup() override;

  const std::string& name() const { return name_; }
  // Joins the button (leaving any group it was in); a selected newcomer takes the selection.
  void add(RadioButton& button);
  RadioButton* selection() const;
  int size() const;

  void addListener(const std::string& type, const Lifetime& owner, const std::string& key,
                   Handler fn);

 private:
  friend class RadioButton;
  void selected(RadioButton& button);  // a member became selected: clear the others
  void tapped();                       // after the member's own selection
  void remove(RadioButton& button);

  std::string name_;
  std::vector<Ref<RadioButton>> members_;
  ListenerList listeners_;
};

}  // namespace zl
