/*
 * PlaceWindow places a window of a given client size and frame on a desktop. It centres the window
 * or keeps an explicit position, and returns std::nullopt when client plus frame is larger than
 * the desktop or the sizes are unusable. A zero size takes the whole desktop less the frame.
 * PlaceWindowWithFitRetry shrinks a window that does not fit while keeping its aspect ratio.
 * CorrectAspectResize brings a dragged size back to a fixed ratio, following the edge that moved
 * and remembering which side led. Its result must stay put when it is reported back.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

const CFrameExtents kNoFrame{};
// A captioned window: 8-pixel borders, 31-pixel title bar.
const CFrameExtents kCaptioned{8, 31, 8, 8};

// One placement case; an empty expected value means the call must refuse.
struct CPlaceCase {
  const char* name;
  int32_t x, y, width, height, desktopWidth, desktopHeight;
  CFrameExtents frame;
  std::optional<CWindowPlacement> expected;
};

TEST(WindowGeometryTest, PlaceWindowCentresOrRefuses) {
  // Centring uses the outer rectangle: 800 x 600 with the captioned frame is 816 x 639, so x =
  // (1920 - 816) / 2 = 552 and y comes to 220 from 220.5.
  const CPlaceCase cases[] = {
      {"centred without frame", kCentredPosition, kCentredPosition, 800, 600, 1920, 1080, kNoFrame,
       CWindowPlacement{560, 240, 800, 600}},
      {"centred outer rectangle", kCentredPosition, kCentredPosition, 800, 600, 1920, 1080, kCaptioned,
       CWindowPlacement{552, 220, 800, 600}},
      {"explicit position kept", 10, 20, 800, 600, 1920, 1080, kCaptioned, CWindowPlacement{10, 20, 800, 600}},
      {"exactly the desktop", kCentredPosition, kCentredPosition, 1904, 1041, 1920, 1080, kCaptioned,
       CWindowPlacement{0, 0, 1904, 1041}},
      {"one pixel too wide", kCentredPosition, kCentredPosition, 1905, 600, 1920, 1080, kCaptioned, std::nullopt},
      {"one pixel too tall", kCentredPosition, kCentredPosition, 800, 1042, 1920, 1080, kCaptioned, std::nullopt},
      {"zero size takes the desktop", kCentredPosition, kCentredPosition, 0, 0, 1366, 768, kNoFrame,
       CWindowPlacement{0, 0, 1366, 768}},
      {"zero size less the frame", kCentredPosition, kCentredPosition, 0, 0, 1366, 768, kCaptioned,
       CWindowPlacement{0, 0, 1350, 729}},
      {"negative size", kCentredPosition, kCentredPosition, -1, 600, 1920, 1080, kNoFrame, std::nullopt},
      {"no desktop", kCentredPosition, kCentredPosition, 0, 0, 0, 0, kNoFrame, std::nullopt},
  };
  for (const CPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceWindow(c.x, c.y, c.width, c.height, c.desktopWidth, c.desktopHeight, c.frame), c.expected);
  }
}

TEST(WindowGeometryTest, FitRetryKeepsTheAspectRatio) {
  // On the laptop the captioned client area is at most 1350 x 729, so 1080p scales by 729 / 1080
  // to 1296 x 729. Without a frame, 1920 * 768 / 1080 = 1365.3 gives 1365.
  const CPlaceCase cases[] = {
      // 16:9 on a 1366 x 768 laptop: the title bar makes the height the limit.
      {"1080p on a laptop", kCentredPosition, kCentredPosition, 1920, 1080, 1366, 768, kCaptioned,
       CWindowPlacement{35, 0, 1296, 729}},
      {"1080p on a laptop, no frame", kCentredPosition, kCentredPosition, 1920, 1080, 1366, 768, kNoFrame,
       CWindowPlacement{0, 0, 1365, 768}},
      // A wide game on a tall desktop: the width limits, centred vertically.
      {"wide game", kCentredPosition, kCentredPosition, 2000, 500, 1024, 768, kCaptioned,
       CWindowPlacement{0, 258, 1008, 252}},
      // A tall game on a wide desktop: the height limits and the window is centred across.
      {"portrait game", kCentredPosition, kCentredPosition, 1080, 1920, 1920, 1080, kNoFrame,
       CWindowPlacement{656, 0, 608, 1080}},
      {"4:3 on 1280x720", kCentredPosition, kCentredPosition, 1600, 1200, 1280, 720, kNoFrame,
       CWindowPlacement{160, 0, 960, 720}},
      {"fits at once", kCentredPosition, kCentredPosition, 800, 600, 1366, 768, kCaptioned,
       CWindowPlacement{275, 64, 800, 600}},
      {"frame as large as the desktop", kCentredPosition, kCentredPosition, 800, 600, 16, 39, kCaptioned,
       std::nullopt},
  };
  // The last case leaves 0 x 0 for the client once the 16 x 39 frame is taken off, so it is
  // refused.
  for (const CPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceWindowWithFitRetry(c.x, c.y, c.width, c.height, c.desktopWidth, c.desktopHeight, c.frame),
              c.expected);
  }
}

TEST(WindowGeometryTest, FitToDesktopRefusesDegenerateSizes) {
  EXPECT_FALSE(FitToDesktop(800, 0, 1920, 1080, kNoFrame));
  EXPECT_FALSE(FitToDesktop(0, 600, 1920, 1080, kNoFrame));
  EXPECT_FALSE(FitToDesktop(800, 600, 0, 1080, kNoFrame));
  // A ratio so extreme that the other side rounds to nothing.
  EXPECT_FALSE(FitToDesktop(100000, 1, 1920, 1080, kNoFrame));
}

// lastHeightDriven is the lead left by the previous resize; expected carries the new lead.
struct CAspectCase {
  const char* name;
  int32_t previousWidth, previousHeight, width, height;
  bool lastHeightDriven;
  CAspectResize expected;
};

TEST(WindowGeometryTest, FixedAspectResizeFollowsTheDraggedEdge) {
  const float ratio = 800.0f / 600.0f;
  // An edge alone sets the lead. A width change makes the height follow (1000 gives 750), and a
  // height change makes the width follow. When both change, as at a corner, the previous lead
  // stays. A width of 801 gives 600.75, which rounds to 601.
  const CAspectCase cases[] = {
      {"right edge: height follows", 800, 600, 1000, 600, false, {1000, 750, false}},
      {"bottom edge while width led: width follows", 800, 600, 800, 750, false, {1000, 750, true}},
      {"bottom edge while height led", 800, 600, 800, 300, true, {400, 300, true}},
      {"right edge while height led: width takes the lead", 800, 600, 1200, 600, true, {1200, 900, false}},
      {"corner keeps the width lead", 800, 600, 1000, 900, false, {1000, 750, false}},
      {"corner keeps the height lead", 800, 600, 1000, 900, true, {1200, 900, true}},
      {"rounds to the nearest pixel", 800, 600, 801, 600, false, {801, 601, false}},
      {"unchanged size is left alone", 800, 600, 800, 600, true, {800, 600, true}},
      {"minimised window", 800, 600, 0, 0, false, {0, 0, false}},
  };
  for (const CAspectCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CorrectAspectResize(c.previousWidth, c.previousHeight, c.width, c.height, ratio, c.lastHeightDriven),
              c.expected);
  }
  // No ratio (a window created without height) leaves the size as dragged.
  EXPECT_EQ(CorrectAspectResize(800, 600, 900, 600, 0.0f, false), (CAspectResize{900, 600, false}));
}

TEST(WindowGeometryTest, CorrectedSizeIsStableWhenReportedBack) {
  // The corrected size comes back as the next resize event; it must not move again.
  const float ratio = 16.0f / 9.0f;
  // 1001 at 16:9 gives 563.06, so the result is 1001 x 563. Reported back, that pair is an
  // unchanged size and returns as it is.
  CAspectResize first = CorrectAspectResize(1280, 720, 1001, 720, ratio, false);
  CAspectResize second = CorrectAspectResize(first.width, first.height, first.width, first.height, ratio,
                                             first.heightDriven);
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace corvane
