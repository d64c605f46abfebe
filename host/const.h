#pragma once
// The application's settings, fixed when it is built. Every address outside the application is
// one of them. Nothing here changes at run time: what a run learns (the store flag of the bundle)
// is in its AppState.

#include <string>

namespace zl {

struct Const {
  static constexpr int STAGE_WIDTH = 750;  // portrait stage, in units
  static constexpr int STAGE_HEIGHT = 1334;
  // The short wait before a screen wires its controls (the page controls after "main", the page
  // dialog) and before a long page arms its scroller: the placed elements exist by then.
  static constexpr double WIRING_DELAY_MS = 50;

  static inline const std::string strAppName = "Zelvaro";
  static inline const std::string SHARED_OBJ_NAME = "kelvanor_free";  // the bookmark store
  static inline const std::string GO_TO_CREDITS = "GO_TO_CREDITS";    // bubbling event name

  // This application's store page, its share text, the maker's pages and the feedback address.
  static inline const std::string strApplicationURL =
      "https://apps.kelvanor.example/store/apps/details?id=example.kelvanor.zelvaro";
  static inline const std::string strDescription =
      "Yah namaz ki urdu me ek aasan aap hai. Isme Arabic ayat ki sound hai."
      "Ise yaha se download kare " +
      strApplicationURL;
  static inline const std::string FB_APPS_URL = "https://social.kelvanor.example/kelvanor.apps";
  static inline const std::string strFeedbackMail = "feedback@kelvanor.example";

  // Link clips: store pages of the maker's other applications, a developer page and the channel.
  static inline const std::string strLinkApp1 =
      "https://apps.kelvanor.example/store/apps/details?id=example.kelvanor.quran";
  static inline const std::string strLinkApp2 =
      "https://apps.kelvanor.example/store/apps/details?id=example.kelvanor.duas";
  static inline const std::string strLinkApp3 =
      "https://apps.kelvanor.example/store/apps/details?id=example.kelvanor.kalima";
  static inline const std::string strLinkApp4 =
      "https://apps.kelvanor.example/store/apps/details?id=example.kelvanor.wazu";
  static inline const std::string strLinkApp5 =
      "https://apps.kelvanor.example/store/apps/developer?id=Kelvanor+Studio";
  static inline const std::string strLinkApp6 =
      "https://apps.kelvanor.example/store/apps/details?id=example.kelvanor.hajj";
  static inline const std::string strChannelURL =
      "https://video.kelvanor.example/channel/kelvanor-namaz?view_as=subscriber&sub_confirmation=1";

  // The donation form's payment page and the maker's hosted button there.
  static inline const std::string strPaymentURL = "https://pay.kelvanor.example/cgi-bin/webscr";
  static inline const std::string strHostedButtonId = "ZLV7Q2N4K8M3R";
};

}  // namespace zl
