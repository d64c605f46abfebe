#include "app/app_classes.h"

#include "audio/line_button_page.h"
#include "audio/mc_audio_namaz_547.h"
#include "audio/mc_player_153.h"
#include "audio/narration_clip.h"
#include "audio/segment_clip.h"
#include "audio/title_clip.h"
#include "book/chapter_menu.h"
#include "book/mc_con_18.h"
#include "bookmarks/bar_bg_book_row.h"
#include "bookmarks/mc_book_me_30.h"
#include "credits/credits_classes.h"
#include "links/links_classes.h"
#include "shell/bundle_settings.h"
#include "shell/close_clip.h"
#include "shell/language_clips.h"
#include "shell/mc_page_dialog_1045.h"
#include "shell/mc_play_2.h"
#include "shell/notices.h"
#include "shell/zelvaro.h"

namespace zl {

ClassRegistry appClasses() {
  ClassRegistry reg;
  // Shell: the root, the start button, the page dialog and the language-labelled clips.
  reg.add<Zelvaro>("Zelvaro");
  reg.add<mcPlay_2>("mcPlay_2");
  reg.add<mcPageDialog_1045>("mcPageDialog_1045");
  reg.add<lblBookmarkThisPage_35>("lblBookmarkThisPage_35");
  reg.add<bookmarkTopBorder_38>("bookmarkTopBorder_38");
  reg.add<CloseClip_14>("CloseClip_14");
  // Book and audio.
  reg.add<mcCon_18>("mcCon_18");
  addNarrationClasses(reg);
  addSegmentClasses(reg);
  addLineButtonClasses(reg);
  addTitleClasses(reg);
  reg.add<mcAudioNamaz_547>("mcAudioNamaz_547");
  reg.add<mcPlayer_153>("mcPlayer_153");
  addMenuClasses(reg);
  // Bookmarks: the clip on the book's pages and the rows of its list.
  reg.add<mcBookMe_30>("mcBookMe_30");
  reg.add<BarBgBookRow>("BarBgBookRow");
  // Credits and outbound links.
  addCreditsClasses(reg);
  addLinksClasses(reg);
  return reg;
}

void installApp(Runtime& rt) {
  // Tests build many runtimes in one process: each run starts with fresh shared state.
  Zelvaro::resetStatics();
  loadBundleSettings(rt);
  installNotices(rt);
  rt.setStatics([] { return Zelvaro::staticsForDump(); });
}

}  // namespace zl
