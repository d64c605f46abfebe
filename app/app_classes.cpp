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
#include "shell/close_clip.h"
#include "shell/language_clips.h"
#include "shell/mc_page_dialog_1045.h"
#include "shell/mc_play_2.h"
#include "shell/zelvaro.h"

namespace zl {

ClassRegistry appClasses(const HostLinkPtr& link) {
  ClassRegistry reg;
  // Shell: the root (owner of the run's state), the start button, the page dialog and the
  // language-labelled clips.
  reg.add("Zelvaro", [link](Runtime& rt, const SymbolDef& s) {
    return std::make_unique<Zelvaro>(rt, s, link);
  });
  addHosted<mcPlay_2>(reg, link, "mcPlay_2");
  addHosted<mcPageDialog_1045>(reg, link, "mcPageDialog_1045");
  addHosted<lblBookmarkThisPage_35>(reg, link, "lblBookmarkThisPage_35");
  addHosted<bookmarkTopBorder_38>(reg, link, "bookmarkTopBorder_38");
  reg.add<CloseClip_14>("CloseClip_14");
  // Book and audio.
  addHosted<mcCon_18>(reg, link, "mcCon_18");
  addNarrationClasses(reg, link);
  addSegmentClasses(reg, link);
  addLineButtonClasses(reg, link);
  addTitleClasses(reg, link);
  reg.add<mcAudioNamaz_547>("mcAudioNamaz_547");
  reg.add<mcPlayer_153>("mcPlayer_153");
  addMenuClasses(reg, link);
  // Bookmarks: the clip on the book's pages and the rows of its list.
  addHosted<mcBookMe_30>(reg, link, "mcBookMe_30");
  reg.add<BarBgBookRow>("BarBgBookRow");
  // Credits and outbound links.
  addCreditsClasses(reg, link);
  addLinksClasses(reg, link);
  return reg;
}

}  // namespace zl
