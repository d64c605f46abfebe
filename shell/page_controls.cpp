// The page controls around the book on "main": previous, next, back, the page number and the
// button that opens the page dialog, and the one way the book is moved (turnBookTo).

#include <memory>

#include "runtime/display/wiring.h"
#include "shell/mc_page_dialog_1045.h"
#include "shell/zelvaro.h"

namespace zl {

namespace {
// The Play-button rule of every move of the book, "Play waits for the page" (host/book_host.h):
// hidden before the move, shown again only by the new page's narration at its Play frame.
void playWaitsForThePage(Zelvaro& root) { show(root.playButton(), false); }

// Pause drawn while all is silent: there and tappable, but plainly not what holds.
constexpr double kQuietPauseAlpha = 0.35;

// Only one of Play and Pause answers at a time: while anything sounds Play is drawn clear
// away (its visibility stays the narration's offer) and Pause is full; while all is silent
// Pause is faint and Play shows wherever a narration offers it.
void showSoundState(Zelvaro& root, bool sounding) {
  if (DisplayObject* play = root.playButton()) play->setAlpha(sounding ? 0 : 1);
  if (DisplayObject* pause = root.child("btnPause"))
    pause->setAlpha(sounding ? 1 : kQuietPauseAlpha);
}
}  // namespace

std::string Zelvaro::getPageNumber(int page, int /*count*/) {
  // Inserted rather than concatenated: GCC 12 warns falsely on "literal" + std::string.
  std::string digits = std::to_string(page);
  if (page >= 0 && page < 10) digits.insert(digits.begin(), '0');
  return digits;
}

void Zelvaro::dilayCall() {
  // The controls may be gone already if the root left "main" within the delay.
  listen(child("btnBack"), ev::Tap, *this, "backHandler", &Zelvaro::backHandler);
  listen(child("btnPause"), ev::Tap, *this, "stopAllHandler", &Zelvaro::stopAllHandler);
  show(child("btnPrev"), false);
  listen(child("btnPrev"), ev::Tap, *this, "prevHandler", &Zelvaro::prevHandler);
  listen(child("btnNext"), ev::Tap, *this, "nextHandler", &Zelvaro::nextHandler);
  if (auto* txt = childAs<TextField>("txtPage"); txt && book())
    txt->setText(getPageNumber(book()->currentFrame(), book()->totalFrames()));
  show(child("mcPageDialog"), false);
  listen(child("btnPage"), ev::Tap, *this, "openPagePopup", &Zelvaro::openPagePopup);
  show(playButton(), false);
  listen(child("btnPlay"), ev::Tap, *this, "playPageSound", &Zelvaro::playPageSound);
  // Reopened past page 1 (the place kept): the buttons follow the page, not page 1.
  if (Clip* b = book(); b && b->currentFrame() != 1) manageNP();
  // -1 until first shown. Work only when the sound state differs from what is shown: a title
  // sound ends by the clock alone, and the runtime makes the tick after its end due.
  auto shown = std::make_shared<int>(-1);
  // The controls are new on each entry to "main": so is what they were last shown as.
  runtime().removeEnterFrame(*this, "showSoundState");
  runtime().addEnterFrame(
      *this, "showSoundState",
      [this, shown] {
        const int sounding = runtime().sound().anyAudible() ? 1 : 0;
        if (sounding == *shown) return;
        *shown = sounding;
        showSoundState(*this, sounding != 0);
      },
      [this, shown] {
        const int sounding = runtime().sound().anyAudible() ? 1 : 0;
        return sounding != *shown;
      });
}

void Zelvaro::prevHandler(Event&) {
  if (Clip* b = book()) turnBookTo(b->currentFrame() - 1);
}

void Zelvaro::nextHandler(Event&) {
  if (Clip* b = book()) turnBookTo(b->currentFrame() + 1);
}

void Zelvaro::backHandler(Event&) {
  stopAllSounds();
  Clip* b = book();
  if (!b || b->currentFrame() == 1) {
    leaveBook("start");
    return;
  }
  turnBookTo(1);
}

void Zelvaro::openPagePopup(Event&) {
  DisplayObject* dialog = child("mcPageDialog");
  if (!dialog) return;
  dialog->setVisible(!dialog->visible());
  if (auto* pages = dynamic_cast<mcPageDialog_1045*>(dialog))
    dialog->visible() ? pages->opened() : pages->closed();
}

void Zelvaro::turnBookTo(int page) {
  Clip* b = book();
  if (!b) return;
  playWaitsForThePage(*this);
  b->gotoAndStop(page);
  manageNP();
}

void Zelvaro::manageNP() {
  Clip* b = book();
  if (!b) {
    runtime().log("manageNP without the book: the root is not on \"main\"");
    return;
  }
  int page = b->currentFrame(), count = b->totalFrames();
  show(child("btnPrev"), page != 1);
  show(child("btnNext"), page == 1 || page != count);
  if (auto* txt = childAs<TextField>("txtPage")) {
    txt->setText(getPageNumber(page, count));
    // The numbers of the pages either side are made ready where they will show.
    std::vector<std::string> near;
    if (page < count) near.push_back(getPageNumber(page + 1, count));
    if (page > 1) near.push_back(getPageNumber(page - 1, count));
    runtime().prepareTexts(*txt, std::move(near));
  }
  if (DisplayObject* marks = b->child("mcBookMe")) show(marks->child("mcWinBookList"), false);
  place_.shown(page);
}

}  // namespace zl
