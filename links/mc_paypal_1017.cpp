/*
 * Runs a donation form in two stages: the constructor fills the radio buttons from a table of
 * amounts, and the frame 1 script groups them and wires the taps. A tap on the group copies the
 * selected button's value into strDonate, and submit builds the payment address from that string
 * and opens it. Closing, or a submit whose page opened, only hides the clip.
 */
#include "links/mc_paypal_1017.h"

#include "host/const.h"
#include "links/donation_amounts.h"
#include "runtime/controls/radio_button.h"

namespace zl {

mcPaypal_1017::mcPaypal_1017(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  // The authored parameters, applied when the form is built.
  for (const AmountRow& row : donationAmounts()) {
    auto* rb = childAs<RadioButton>(row.button);
    if (!rb) continue;
    rb->setLabel(row.label);
    rb->setValue(row.value);
    rb->setSelected(row.selected);
  }
  addFrameScript(1, [this] { firstFrame(); });
}

mcPaypal_1017::~mcPaypal_1017() = default;

void mcPaypal_1017::firstFrame() {
  runtime().setInputMode(InputMode::TouchPoint);
  // Submit reads this string and not the group's selection, so it needs a value before the first
  // tap.
  strDonate = kDefaultAmount;
  rbGrp = std::make_unique<RadioGroup>("colorGrp");
  for (const char* name : {"rb1", "rb2", "rb3", "rb4", "rb5", "rb6"})
    if (auto* rb = childAs<RadioButton>(name)) rbGrp->add(*rb);
  // A plain pointer is enough for the lambda, since the listener sits on the very group it points
  // to.
  RadioGroup* group = rbGrp.get();
  group->addListener(ev::Tap, *this, "clickHandler",
                     [this, group](Event&) { clickHandler(*group); });
  if (DisplayObject* b = child("submit"))
    b->addListener(ev::Tap, *this, "submitHandler", [this](Event& e) { submitHandler(e); });
  if (DisplayObject* b = child("btnClose"))
    b->addListener(ev::Tap, *this, "closeHandler", [this](Event& e) { closeHandler(e); });
}

void mcPaypal_1017::clickHandler(RadioGroup& group) {
  // With nothing selected the previous amount stays.
  if (RadioButton* chosen = group.selection()) strDonate = chosen->value();
}

std::string mcPaypal_1017::paymentRequest(const std::string& amount) {
  return buildGetUrl(Const::strPaymentURL, {{"cmd", "_s-xclick"},
                                            {"hosted_button_id", Const::strHostedButtonId},
                                            {"on0", "Donate amount"},
                                            {"os0", amount},
                                            {"currency_code", "USD"}});
}

void mcPaypal_1017::submitHandler(Event&) {
  // A page that could not be opened leaves the form up, so the user may try again.
  if (runtime().openUrl(paymentRequest(strDonate))) setVisible(false);
}

void mcPaypal_1017::closeHandler(Event&) { setVisible(false); }

}  // namespace zl
