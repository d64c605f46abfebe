// The window platform's arithmetic that needs no window: where the letterboxed stage sits and
// how a pointer maps back to stage units, and the mailto: link the mail composer opens.

#include <gtest/gtest.h>

#include "runtime/render/letterbox.h"
#include "runtime/services/mail_link.h"

namespace zl::sdl {
namespace {

TEST(Letterbox, FitsCentresAndMapsBack) {
  struct Case {
    const char* what;
    int dw, dh;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"exact", 750, 1334, 0, 0, 750, 1334},
      {"high density, twice the pixels", 1500, 2668, 0, 0, 1500, 2668},
      {"landscape: bars left and right", 1920, 1080, 656, 0, 607, 1080},
      {"narrow: bars above and below", 400, 1334, 0, 311, 400, 711},
      {"small", 300, 300, 65, 0, 169, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Letterbox b = fitStage(750, 1334, c.dw, c.dh);
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.width, c.w);
    EXPECT_EQ(b.height, c.h);
    // Corners of the drawn frame are the stage's corners; a half pixel keeps its fraction.
    EXPECT_DOUBLE_EQ(b.stageX(b.x), 0);
    EXPECT_DOUBLE_EQ(b.stageY(b.y), 0);
    EXPECT_NEAR(b.stageX(b.x + b.width), 750, 1e-9);
    EXPECT_NEAR(b.stageY(b.y + b.height), 1334, 1e-9);
    EXPECT_NEAR(b.stageX(b.x + 0.5), 0.5 * 750 / b.width, 1e-12);
    // A press in a bar lies outside the stage, not clamped onto its edge.
    if (b.x > 0) {
      EXPECT_LT(b.stageX(b.x - 10), 0);
    }
    if (b.y > 0) {
      EXPECT_LT(b.stageY(b.y - 10), 0);
    }
  }
}

TEST(Letterbox, ADegenerateDrawableMapsNothing) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 500}, std::pair{-3, 10}}) {
    const Letterbox b = fitStage(750, 1334, w, h);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.stageX(100), 0);
  }
}

TEST(MailLink, EncodesSubjectAndBodyAndKeepsTheAddress) {
  struct Case {
    MailRequest r;
    std::string url;
  };
  const Case cases[] = {
      {{"Zelvaro", "team@example.org", "", false}, "mailto:team@example.org?subject=Zelvaro"},
      {{"A & B = c?", "a.b@example.org", "line 1\nline 2", false},
       "mailto:a.b@example.org?subject=A%20%26%20B%20%3D%20c%3F&body=line%201%0Aline%202"},
      {{"", "x y@example.org", "", false}, "mailto:x%20y@example.org"},
      {{"نماز", "t@example.org", "", false},
       "mailto:t@example.org?subject=%D9%86%D9%85%D8%A7%D8%B2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mailtoUrl(c.r), c.url);
    EXPECT_TRUE(isAllowedUrl(mailtoUrl(c.r))) << c.url;
  }
}

}  // namespace
}  // namespace zl::sdl
