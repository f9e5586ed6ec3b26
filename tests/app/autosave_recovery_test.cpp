// The recovery of left autosaves as a table: the files a start finds (in
// the program folder P or the application data folder D, by name number,
// age, and whether a running copy or another user holds them), every
// sequence of answers, what is offered, which name the run writes in each
// place, and what stays on disk at an orderly exit or after a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/model/AutosaveRecovery.h"

namespace qv {
namespace {

enum class Holder { Nobody, RunningCopy, AnotherUser };

struct Left {
    char place;  // 'P' or 'D'
    int copy;
    int ageSeconds;
    Holder holder = Holder::Nobody;
};

struct RecoveryRow {
    const char* scenario;
    std::vector<Left> found;
    const char* answers;              // 'Y' and 'N', one for each question asked
    std::vector<std::string> offers;  // each offer's files, the one loaded first, joined by '+'
    int writesInP;                    // the name's number the run autosaves under
    int writesInD;
    std::vector<std::string> exitLeaves;    // found files still on disk after an orderly exit
    std::vector<std::string> killedLeaves;  // on disk after one autosave in P and a kill; '*' marks the run's
};

void PrintTo(const RecoveryRow& row, std::ostream* out) { *out << row.scenario << "/" << row.answers; }

std::string label(const FoundAutosave& file) {
    return std::string(1, file.place == ProgramFolderPlace ? 'P' : 'D') + std::to_string(file.copy);
}

std::vector<FoundAutosave> facts(const std::vector<Left>& found) {
    std::vector<FoundAutosave> files;
    for (const Left& left : found)
        files.push_back(FoundAutosave{left.place == 'P' ? ProgramFolderPlace : AppDataFolderPlace, left.copy,
                                      1000000 - left.ageSeconds, left.holder == Holder::AnotherUser,
                                      left.holder == Holder::RunningCopy});
    return files;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// What each name is to the run right after the questions, as the sheet
// store finds it on disk: a found file the run claimed is its own, any
// other found file is taken, every other name free.
AutosaveNameUse useAfterQuestions(const AutosaveRecovery& recovery, int place, int copy) {
    const std::vector<FoundAutosave>& found = recovery.found();
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i].place == place && found[i].copy == copy)
            return recovery.claimed(i) ? AutosaveNameUse::Own : AutosaveNameUse::Taken;
    return AutosaveNameUse::Free;
}

class AutosaveRecoveryTable : public ::testing::TestWithParam<RecoveryRow> {};

TEST_P(AutosaveRecoveryTable, OffersNamesAndWhatStays) {
    const RecoveryRow& row = GetParam();
    AutosaveRecovery recovery(facts(row.found));
    std::vector<std::string> offered;
    for (const char* answer = row.answers; *answer; ++answer) {
        const RecoveryOffer* offer = recovery.nextOffer();
        ASSERT_NE(offer, nullptr) << "no question left for answer " << (answer - row.answers + 1);
        std::string files;
        for (const size_t file : *offer) files += (files.empty() ? "" : "+") + label(recovery.found()[file]);
        offered.push_back(files);
        recovery.answer(*answer == 'Y');
    }
    EXPECT_EQ(recovery.nextOffer(), nullptr) << "a question is left";
    EXPECT_EQ(offered, row.offers);
    if (std::string(row.answers).find('Y') != std::string::npos) {
        ASSERT_TRUE(recovery.recovered().has_value());
        EXPECT_EQ(label(recovery.found()[*recovery.recovered()]), offered.back().substr(0, 2));
    } else {
        EXPECT_FALSE(recovery.recovered().has_value());
    }

    const auto use = [&](int place, int copy) { return useAfterQuestions(recovery, place, copy); };
    const int inP = AutosaveCopyIn(ProgramFolderPlace, 0, recovery.runCopy(), 99, use);
    EXPECT_EQ(inP, row.writesInP);
    EXPECT_EQ(AutosaveCopyIn(AppDataFolderPlace, 0, recovery.runCopy(), 99, use), row.writesInD);
    // The run writes only under a name of its own or one it recovered or refused.
    for (const int copy : {row.writesInP, row.writesInD}) EXPECT_GT(copy, 0);

    std::vector<std::string> atExit, afterKill{"P" + std::to_string(inP) + "*"};
    const std::vector<FoundAutosave>& found = recovery.found();
    for (size_t i = 0; i < found.size(); ++i) {
        if (!recovery.claimed(i)) atExit.push_back(label(found[i]));
        const bool writtenOver = found[i].place == ProgramFolderPlace && found[i].copy == inP;
        const bool goneWithTheFirstAutosave = recovery.claimed(i) && !recovery.refused(i);
        if (!writtenOver && !goneWithTheFirstAutosave) afterKill.push_back(label(found[i]));
        // What another user or a running copy holds is never the run's.
        if (found[i].anotherUsers || found[i].heldByRunningCopy) {
            EXPECT_FALSE(recovery.claimed(i)) << label(found[i]);
            EXPECT_FALSE(writtenOver) << label(found[i]);
        }
    }
    EXPECT_EQ(sorted(atExit), sorted(row.exitLeaves));
    EXPECT_EQ(sorted(afterKill), sorted(row.killedLeaves));
}

const Left P1_20{'P', 1, 20}, P2_10{'P', 2, 10};
const Left P1_30{'P', 1, 30}, P2_20{'P', 2, 20}, P3_10{'P', 3, 10};
const Left D1_5{'D', 1, 5};
const Left P1Running{'P', 1, 1, Holder::RunningCopy}, P1Others{'P', 1, 1, Holder::AnotherUser};
const Left D3_20{'D', 3, 20};
const Left P1_5run{'P', 1, 5, Holder::RunningCopy}, P2_5others{'P', 2, 5, Holder::AnotherUser},
    D1_3run{'D', 1, 3, Holder::RunningCopy};
const Left P1_5{'P', 1, 5}, D1_50{'D', 1, 50};
const Left D1Running{'D', 1, 1, Holder::RunningCopy}, P1_10{'P', 1, 10};
const Left D2_20{'D', 2, 20};
const Left P1_40{'P', 1, 40}, D1_30{'D', 1, 30}, D2_10{'D', 2, 10};

const std::vector<RecoveryRow> Rows{
    // Two copies killed, both next to the program: after a Yes the other waits.
    {"TwoEndedOnePlace", {P1_20, P2_10}, "Y", {"P2"}, 2, 2, {"P1"}, {"P1", "P2*"}},
    {"TwoEndedOnePlace", {P1_20, P2_10}, "NY", {"P2", "P1"}, 1, 1, {}, {"P1*", "P2"}},
    {"TwoEndedOnePlace", {P1_20, P2_10}, "NN", {"P2", "P1"}, 2, 2, {}, {"P1", "P2*"}},
    // Three copies killed.
    {"ThreeEndedOnePlace", {P1_30, P2_20, P3_10}, "Y", {"P3"}, 3, 3, {"P1", "P2"}, {"P1", "P2", "P3*"}},
    {"ThreeEndedOnePlace", {P1_30, P2_20, P3_10}, "NY", {"P3", "P2"}, 2, 2, {"P1"}, {"P1", "P2*", "P3"}},
    {"ThreeEndedOnePlace", {P1_30, P2_20, P3_10}, "NNY", {"P3", "P2", "P1"}, 1, 1, {}, {"P1*", "P2", "P3"}},
    {"ThreeEndedOnePlace", {P1_30, P2_20, P3_10}, "NNN", {"P3", "P2", "P1"}, 3, 3, {}, {"P1", "P2", "P3*"}},
    // One run left a file in each place (its newest in D), another one in P:
    // one question for each run, the newest state first.
    {"OneRunInBothPlacesBesideAnother", {P1_30, D1_5, P2_10}, "Y", {"D1+P1"}, 1, 1, {"P2"}, {"P1*", "P2"}},
    {"OneRunInBothPlacesBesideAnother", {P1_30, D1_5, P2_10}, "NY", {"D1+P1", "P2"}, 2, 2, {}, {"D1", "P1", "P2*"}},
    {"OneRunInBothPlacesBesideAnother", {P1_30, D1_5, P2_10}, "NN", {"D1+P1", "P2"}, 1, 1, {}, {"D1", "P1*", "P2"}},
    // The program folder's file newer.
    {"OneRunInBothPlacesNewerInP", {P1_5, D1_50}, "Y", {"P1+D1"}, 1, 1, {}, {"P1*"}},
    {"OneRunInBothPlacesNewerInP", {P1_5, D1_50}, "N", {"P1+D1"}, 1, 1, {}, {"D1", "P1*"}},
    // Two runs, each in both places.
    {"TwoRunsInBothPlaces", {P1_40, D1_30, P2_20, D2_10}, "Y", {"D2+P2"}, 2, 2, {"D1", "P1"}, {"D1", "P1", "P2*"}},
    {"TwoRunsInBothPlaces", {P1_40, D1_30, P2_20, D2_10}, "NY", {"D2+P2", "D1+P1"}, 1, 1, {}, {"D2", "P1*", "P2"}},
    {"TwoRunsInBothPlaces", {P1_40, D1_30, P2_20, D2_10}, "NN", {"D2+P2", "D1+P1"}, 2, 2, {}, {"D1", "D2", "P1", "P2*"}},
    // A running copy's autosave is neither offered nor written.
    {"RunningAndEnded", {P1Running, P2_10}, "Y", {"P2"}, 2, 2, {"P1"}, {"P1", "P2*"}},
    {"RunningAndEnded", {P1Running, P2_10}, "N", {"P2"}, 2, 2, {"P1"}, {"P1", "P2*"}},
    // Another user's autosave beside two ended runs of this user's.
    {"AnotherUsersBesideTwoEnded", {P1Others, P2_10, D3_20}, "Y", {"P2"}, 2, 2, {"D3", "P1"}, {"D3", "P1", "P2*"}},
    {"AnotherUsersBesideTwoEnded", {P1Others, P2_10, D3_20}, "NY", {"P2", "D3"}, 3, 3, {"P1"}, {"P1", "P2", "P3*"}},
    {"AnotherUsersBesideTwoEnded", {P1Others, P2_10, D3_20}, "NN", {"P2", "D3"}, 2, 2, {"P1"}, {"D3", "P1", "P2*"}},
    // Nothing to offer: the run takes a name free in both places.
    {"NothingToOffer", {P1_5run, P2_5others, D1_3run}, "", {}, 3, 3, {"D1", "P1", "P2"}, {"D1", "P1", "P2", "P3*"}},
    // A running copy holds the recovered name in the other place: the run
    // falls back under a name of its own there.
    {"RunningCopyHoldsTheNameInD", {D1Running, P1_10}, "Y", {"P1"}, 1, 2, {"D1"}, {"D1", "P1*"}},
    {"RunningCopyHoldsTheNameInD", {D1Running, P1_10}, "N", {"P1"}, 1, 2, {"D1"}, {"D1", "P1*"}},
    // Another ended run's autosave in the other place waits under its name.
    {"AWaitingAutosaveInD", {P1_10, D2_20}, "Y", {"P1"}, 1, 1, {"D2"}, {"D2", "P1*"}},
    {"AWaitingAutosaveInD", {P1_10, D2_20}, "NY", {"P1", "D2"}, 2, 2, {}, {"P1", "P2*"}},
    {"AWaitingAutosaveInD", {P1_10, D2_20}, "NN", {"P1", "D2"}, 1, 1, {}, {"D2", "P1*"}},
};

INSTANTIATE_TEST_SUITE_P(Answers, AutosaveRecoveryTable, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<RecoveryRow>& info) {
                             const std::string answers = info.param.answers;
                             return std::string(info.param.scenario) + "_" + (answers.empty() ? "NoQuestion" : answers);
                         });

// Every answer sequence of every scenario has its row: a Yes ends the
// questions, so n offers give the n sequences ending in a Yes and the one
// of n Noes.
TEST(AutosaveRecoveryTableRows, CoverEveryAnswerSequence) {
    std::map<std::string, std::set<std::string>> sequences;
    std::map<std::string, size_t> offers;
    for (const RecoveryRow& row : Rows) {
        sequences[row.scenario].insert(row.answers);
        offers[row.scenario] = AutosaveRecovery(facts(row.found)).offers().size();
    }
    for (const auto& [scenario, n] : offers) {
        std::set<std::string> every{std::string(n, 'N')};
        for (size_t yes = 0; yes < n; ++yes) every.insert(std::string(yes, 'N') + "Y");
        EXPECT_EQ(sequences[scenario], every) << scenario;
    }
}

// The name this run wrote before is kept while it is still its own or free,
// and a name taken since is given up for the next free in both places.
TEST(AutosaveCopyIn, KeepsTheNameWrittenWhileItIsStillTheRuns) {
    std::map<std::pair<int, int>, AutosaveNameUse> uses;
    const auto use = [&](int place, int copy) {
        const auto found = uses.find({place, copy});
        return found == uses.end() ? AutosaveNameUse::Free : found->second;
    };
    uses[{ProgramFolderPlace, 2}] = AutosaveNameUse::Own;
    EXPECT_EQ(AutosaveCopyIn(ProgramFolderPlace, 2, 1, 99, use), 2);
    uses[{ProgramFolderPlace, 2}] = AutosaveNameUse::Taken;
    uses[{ProgramFolderPlace, 1}] = AutosaveNameUse::Taken;
    uses[{AppDataFolderPlace, 3}] = AutosaveNameUse::Taken;
    EXPECT_EQ(AutosaveCopyIn(ProgramFolderPlace, 2, 1, 99, use), 4);
    // No name free in the other place: the first free here.
    for (int copy = 1; copy <= 5; ++copy) uses[{AppDataFolderPlace, copy}] = AutosaveNameUse::Taken;
    EXPECT_EQ(AutosaveCopyIn(ProgramFolderPlace, 2, 1, 5, use), 3);
    for (int copy = 1; copy <= 5; ++copy) uses[{ProgramFolderPlace, copy}] = AutosaveNameUse::Taken;
    EXPECT_EQ(AutosaveCopyIn(ProgramFolderPlace, 2, 1, 5, use), 0);
}

}  // namespace
}  // namespace qv
