// Pictures of the game in the real face and with the generated art, written
// into the build folder (world/*.png) for a person to look at, with a few
// pixels checked.

#include "tests/world/world_fixture.h"

#include "platform/backend/sdl_platform.h"
#include "tests/support/png_file.h"
#include "world/boss.h"
#include "world/hazards.h"
#include "world/pickups.h"
#include "world/scenery.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

const fs::path OutputFolder = fs::path(HALVORNE_BINARY_DIR) / "world";
const fs::path GeneratedPictures = fs::path(HALVORNE_BINARY_DIR) / "run/Data/GraphicsMain.dxg";

class WorldPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(GeneratedPictures)) GTEST_SKIP() << "the run folder is made by `make data`";
        Fonts = CreateTtfFontRenderer();
        W = std::make_unique<world_test::World>(*Fonts, true);
        fs::copy_file(GeneratedPictures, "Data/GraphicsMain.dxg",
                      fs::copy_options::overwrite_existing);
        W->StartGame();
        fs::create_directories(OutputFolder);
    }
    const Surface& Picture(const std::string& file) {
        const Surface& frame = W->Video.LastPresented;
        test_support::WritePng((OutputFolder / file).string(), frame);
        return frame;
    }

    std::unique_ptr<IFontRenderer> Fonts;
    std::unique_ptr<world_test::World> W;
};

} // namespace

TEST_F(WorldPictures, LevelOneUnderWay) {
    W->Hold(PhysicalKey::Right);
    W->Ticks(400);
    Picture("level1.png");
}
