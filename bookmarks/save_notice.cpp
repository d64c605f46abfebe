/*
 * Builds the notice for a failed save by looking its cause up in a table and joining the cause to
 * a fixed sentence in each language.
 */
#include "bookmarks/save_notice.h"

#include <iterator>

namespace zl {

namespace {
struct Cause {
  StoreFailure why;
  const char* english;
  const char* urdu;  // after the Urdu sentence's colon; empty: no cause is said
};

// The row for Other must stay last: the lookup starts from it, so a cause without a row gets its
// general wording.
const Cause kCauses[] = {
    {StoreFailure::ReadOnly, "the data folder may not be written (read-only).",
     "ڈیٹا فولڈر میں لکھنے کی اجازت نہیں"},
    {StoreFailure::NotAFolder, "the data folder is missing or is not a folder.",
     "ڈیٹا فولڈر موجود نہیں یا فولڈر نہیں ہے"},
    {StoreFailure::Full, "there is no room left for it on the disk.", "ڈسک میں جگہ نہیں رہی"},
    {StoreFailure::Locked, "another copy of the app kept the file locked.",
     "ایپ کی ایک اور کاپی فائل استعمال کر رہی ہے"},
    {StoreFailure::Other, "the data folder could not be written.", ""},
};
}  // namespace

DialogText saveFailedNotice(StoreFailure why) {
  const Cause* cause = std::end(kCauses) - 1;
  for (const Cause& c : kCauses)
    if (c.why == why) cause = &c;
  DialogText t;
  t.message = std::string("The page marks could not be saved: ") + cause->english +
              " They are kept while the app is open and saved at the next change.";
  t.urduMessage = "صفحوں کے نشان محفوظ نہیں ہو سکے";
  // With a cause the Urdu reads sentence, colon, cause, full stop; for Other just sentence and
  // full stop.
  if (*cause->urdu) t.urduMessage.append(": ").append(cause->urdu);
  t.urduMessage += "۔";
  return t;
}

}  // namespace zl
