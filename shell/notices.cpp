/*
 * Builds the two-language texts for the exit question and for a failed open, and hooks the latter
 * to the runtime's open-failed handler.
 */
#include "shell/notices.h"

namespace zl {

DialogText exitConfirmation() {
  DialogText t;
  t.title = "Confirmation";
  t.message = "Do you really want to exit?";
  // Zelvaro::showCloseAlert compares the answer with "YES!", so the two must change together.
  t.buttons = {"YES!", "NO!"};
  t.urduTitle = "تصدیق";
  t.urduMessage = "کیا آپ واقعی ایپ بند کرنا چاہتے ہیں؟";
  t.urduButtons = {"ہاں", "نہیں"};
  return t;
}

DialogText openFailedNotice(const std::string& url) {
  static const std::string kMailto = "mailto:";
  DialogText t;
  if (url.rfind(kMailto, 0) == 0) {
    // Without a '?' the count wraps to a huge value and substr takes the rest;
    // "mailto:someone?subject=x" gives "someone".
    const std::string to = url.substr(kMailto.size(), url.find('?') - kMailto.size());
    t.message = "Could not open an e-mail to " + to + ": no mail application was found.";
    t.urduMessage = "ای میل نہیں کھل سکی: اس آلے پر ای میل کی کوئی ایپ نہیں ملی۔";
  } else {
    t.message = "Could not open " + url;
    t.urduMessage = "یہ لنک نہیں کھل سکا: اس آلے پر اسے کھولنے والی کوئی ایپ نہیں ملی۔";
  }
  return t;
}

void installNotices(Runtime& rt) {
  rt.setOpenFailedHandler([&rt](const std::string& url) {
    DialogText t = openFailedNotice(url);
    rt.dialogs().notice(t.message, t.urduMessage);
  });
}

}  // namespace zl
