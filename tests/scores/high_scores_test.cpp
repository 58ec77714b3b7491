#include "scores/high_scores.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

THighScoreTable TableOf(const std::vector<std::int32_t>& scores,
                        const std::string& name = "ANONYMOUS") {
    THighScoreTable table;
    for (std::size_t k = 0; k < table.size(); ++k)
        table[k] = {name, scores[k]};
    return table;
}

class HighScoresTest : public testing::Test {
  protected:
    void SetUp() override { HighScores = DefaultHighScores; }
};

} // namespace

TEST_F(HighScoresTest, ResetRestoresTheBuiltInTableAndShowsTheHighScoreScreen) {
    HighScores = TableOf({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "X");
    std::vector<TGameScreen> switches;
    ResetHighScores([&](TGameScreen s) {
        EXPECT_EQ(HighScores, DefaultHighScores) << "the table is reset before the switch";
        switches.push_back(s);
    });
    EXPECT_EQ(HighScores, TableOf({3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200, 100}));
    EXPECT_EQ(switches, std::vector<TGameScreen>{TGameScreen::gsHighScore});
}

TEST_F(HighScoresTest, ANewScoreTakesItsRankAndPushesTheRestDown) {
    struct Case {
        std::vector<std::int32_t> before;
        std::int32_t score;
        std::vector<std::int32_t> after;
        int rank; // 1-based rank the new entry takes
    };
    const std::vector<std::int32_t> builtIn = {3000, 2500, 2000, 1500, 1000,
                                               500,  400,  300,  200,  100};
    const Case cases[] = {
        {builtIn, 1200, {3000, 2500, 2000, 1500, 1200, 1000, 500, 400, 300, 200}, 5},
        {builtIn, 101, {3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200, 101}, 10},
        {builtIn, 3000, {3000, 3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200}, 1},
        {builtIn, 450, {3000, 2500, 2000, 1500, 1000, 500, 450, 400, 300, 200}, 7},
        {builtIn, 99999, {99999, 3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200}, 1},
        // Equal scores at ranks 6 and 7: the new equal score goes above both.
        {{900, 800, 700, 600, 500, 450, 450, 300, 200, 100},
         450,
         {900, 800, 700, 600, 500, 450, 450, 450, 300, 200},
         6},
        // Out of order: six of ranks 1 to 9 hold at most 650, so the rank is 4.
        {{100, 900, 800, 700, 600, 500, 400, 300, 200, 50},
         650,
         {100, 900, 800, 650, 700, 600, 500, 400, 300, 200},
         4},
    };
    for (const Case& c : cases) {
        HighScores = TableOf(c.before);
        ASSERT_TRUE(InsertHighScore("BOB", c.score, false)) << c.score;
        EXPECT_EQ(HighScores, [&] {
            THighScoreTable expected = TableOf(c.after);
            expected[c.rank - 1].Name = "BOB";
            return expected;
        }()) << c.score;
    }
}

TEST_F(HighScoresTest, NothingEntersWithoutANameAQualifyingScoreOrWithAlt) {
    struct Case {
        std::string name;
        std::int32_t score;
        bool alt;
    };
    const Case cases[] = {
        {"BOB", 100, false}, // equal to the tenth does not qualify
        {"BOB", -5, false},
        {"", 1200, false},
        {"BOB", 1200, true},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(InsertHighScore(c.name, c.score, c.alt)) << c.name << c.score << c.alt;
        EXPECT_EQ(HighScores, DefaultHighScores);
    }
}

TEST_F(HighScoresTest, TheThresholdIsTheTenthScoreOfTheTableAsItStands) {
    EXPECT_EQ(HighScoreThreshold(), 100);
    EXPECT_FALSE(QualifiesForHighScores(100));
    EXPECT_TRUE(QualifiesForHighScores(101));
    HighScores[9].Score = -2147483647 - 1;
    EXPECT_TRUE(QualifiesForHighScores(-2147483647));
    ASSERT_TRUE(InsertHighScore("AL", 150, false));
    EXPECT_EQ(HighScoreThreshold(), 150) << "the old tenth left the table";
}
