#pragma once
// The donation form: six amounts in the radio group "colorGrp", a submit that opens the payment
// page for the chosen amount, and a close button.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/controls/radio_group.h"
#include "runtime/runtime.h"

namespace zl {

class mcPaypal_1017 : public Clip {
 public:
  static constexpr const char* kDefaultAmount = "10 USD";

  mcPaypal_1017(Runtime& rt, const SymbolDef& symbol);
  ~mcPaypal_1017() override;

  void clickHandler(RadioGroup& group);
  void submitHandler(Event& e);
  void closeHandler(Event& e);

  // The payment GET for an amount, its five pairs in this order.
  static std::string paymentRequest(const std::string& amount);

  std::unique_ptr<RadioGroup> rbGrp;
  std::string strDonate = kDefaultAmount;

 private:
  void firstFrame();
};

}  // namespace zl
