// The recovery of left autosaves as a table: the files a start finds (in
// the program folder P or the application data folder D, by name number,
// age, the mark of the run that wrote them, and whether a running copy or
// another user holds them), whether the run can write next to the program,
// every sequence of answers, what is offered, which name the run writes in
// each place, and what stays on disk at an orderly exit or after a kill.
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
    char run;  // the mark of the run that wrote it; 0 for an older version's file without one
    Holder holder = Holder::Nobody;
};

// The program folder to the run: it autosaves there, or in D when it is
// full (its files can still be removed) or cannot be written at all.
enum class ProgramFolder { Writable, Full, Unwritable };

struct RecoveryRow {
    const char* scenario;
    std::vector<Left> found;
    const char* answers;              // 'Y' and 'N', one for each question asked
    std::vector<std::string> offers;  // each offer's files, the one loaded first, joined by '+'
    int writesInP;                    // the name's number the run autosaves under
    int writesInD;
    std::vector<std::string> exitLeaves;    // found files still on disk after an orderly exit
    // On disk after one autosave (in P, else in D) and a kill; '*' marks the run's.
    std::vector<std::string> killedLeaves;
    ProgramFolder program = ProgramFolder::Writable;
};

void PrintTo(const RecoveryRow& row, std::ostream* out) { *out << row.scenario << "/" << row.answers; }

std::string label(const FoundAutosave& file) {
    return std::string(1, file.place == ProgramFolderPlace ? 'P' : 'D') + std::to_string(file.copy);
}

std::string label(int place, int copy) { return label(FoundAutosave{place, copy}); }

std::vector<FoundAutosave> facts(const std::vector<Left>& found) {
    std::vector<FoundAutosave> files;
    for (const Left& left : found)
        files.push_back(FoundAutosave{left.place == 'P' ? ProgramFolderPlace : AppDataFolderPlace, left.copy,
                                      1000000 - left.ageSeconds, left.holder == Holder::AnotherUser,
                                      left.holder == Holder::RunningCopy,
                                      left.run == 0 ? std::string() : std::string(16, left.run)});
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

    // One question never joins two runs: its files carry one mark.
    for (const RecoveryOffer& offer : recovery.offers()) {
        for (const size_t file : offer) {
            if (offer.size() > 1) EXPECT_FALSE(recovery.found()[file].run.empty()) << label(recovery.found()[file]);
            EXPECT_EQ(recovery.found()[file].run, recovery.found()[offer.front()].run);
        }
    }

    const auto use = [&](int place, int copy) { return useAfterQuestions(recovery, place, copy); };
    const bool writesInP = row.program == ProgramFolder::Writable;
    const int inP = writesInP ? AutosaveCopyIn(ProgramFolderPlace, 0, recovery.runCopy(), 99, use) : 0;
    const int inD = AutosaveCopyIn(AppDataFolderPlace, 0, recovery.runCopy(), 99, use);
    EXPECT_EQ(inP, row.writesInP);
    EXPECT_EQ(inD, row.writesInD);
    // The run writes only under a name of its own or one it recovered or refused.
    EXPECT_GT(inD, 0);
    if (writesInP) EXPECT_GT(inP, 0);

    const int autosavePlace = writesInP ? ProgramFolderPlace : AppDataFolderPlace;
    const int autosaveCopy = writesInP ? inP : inD;
    std::vector<std::string> atExit, afterKill{label(autosavePlace, autosaveCopy) + "*"};
    const std::vector<FoundAutosave>& found = recovery.found();
    for (size_t i = 0; i < found.size(); ++i) {
        const bool removable = !(found[i].place == ProgramFolderPlace && row.program == ProgramFolder::Unwritable);
        const bool removedAtExit = recovery.claimed(i) && removable;
        if (!removedAtExit) atExit.push_back(label(found[i]));
        const bool writtenOver = found[i].place == autosavePlace && found[i].copy == autosaveCopy;
        const bool goneWithTheFirstAutosave = recovery.claimed(i) && !recovery.refused(i) && removable;
        if (!writtenOver && !goneWithTheFirstAutosave) afterKill.push_back(label(found[i]));
        // Nothing is written over or removed that was not offered and answered.
        if (writtenOver || removedAtExit || goneWithTheFirstAutosave) {
            EXPECT_TRUE(recovery.claimed(i)) << label(found[i]);
        }
        // What another user or a running copy holds is never the run's.
        if (found[i].anotherUsers || found[i].heldByRunningCopy) {
            EXPECT_FALSE(recovery.claimed(i)) << label(found[i]);
            EXPECT_FALSE(writtenOver) << label(found[i]);
        }
    }
    EXPECT_EQ(sorted(atExit), sorted(row.exitLeaves));
    EXPECT_EQ(sorted(afterKill), sorted(row.killedLeaves));
}

constexpr Holder Running = Holder::RunningCopy, Others = Holder::AnotherUser;
constexpr ProgramFolder Full = ProgramFolder::Full, Unwritable = ProgramFolder::Unwritable;

const std::vector<RecoveryRow> Rows{
    // Two copies killed, both next to the program: after a Yes the other waits.
    {"TwoEndedOnePlace", {{'P', 1, 20, 'a'}, {'P', 2, 10, 'b'}}, "Y", {"P2"}, 2, 2, {"P1"}, {"P1", "P2*"}},
    {"TwoEndedOnePlace", {{'P', 1, 20, 'a'}, {'P', 2, 10, 'b'}}, "NY", {"P2", "P1"}, 1, 1, {}, {"P1*", "P2"}},
    {"TwoEndedOnePlace", {{'P', 1, 20, 'a'}, {'P', 2, 10, 'b'}}, "NN", {"P2", "P1"}, 2, 2, {}, {"P1", "P2*"}},
    // Three copies killed.
    {"ThreeEndedOnePlace", {{'P', 1, 30, 'a'}, {'P', 2, 20, 'b'}, {'P', 3, 10, 'c'}}, "Y", {"P3"}, 3, 3,
     {"P1", "P2"}, {"P1", "P2", "P3*"}},
    {"ThreeEndedOnePlace", {{'P', 1, 30, 'a'}, {'P', 2, 20, 'b'}, {'P', 3, 10, 'c'}}, "NY", {"P3", "P2"}, 2, 2,
     {"P1"}, {"P1", "P2*", "P3"}},
    {"ThreeEndedOnePlace", {{'P', 1, 30, 'a'}, {'P', 2, 20, 'b'}, {'P', 3, 10, 'c'}}, "NNY", {"P3", "P2", "P1"}, 1,
     1, {}, {"P1*", "P2", "P3"}},
    {"ThreeEndedOnePlace", {{'P', 1, 30, 'a'}, {'P', 2, 20, 'b'}, {'P', 3, 10, 'c'}}, "NNN", {"P3", "P2", "P1"}, 3,
     3, {}, {"P1", "P2", "P3*"}},
    // One run left a file in each place (its newest in D), another one in P:
    // one question for each run, the newest state first.
    {"OneRunInBothPlacesBesideAnother", {{'P', 1, 30, 'a'}, {'D', 1, 5, 'a'}, {'P', 2, 10, 'b'}}, "Y", {"D1+P1"},
     1, 1, {"P2"}, {"P1*", "P2"}},
    {"OneRunInBothPlacesBesideAnother", {{'P', 1, 30, 'a'}, {'D', 1, 5, 'a'}, {'P', 2, 10, 'b'}}, "NY",
     {"D1+P1", "P2"}, 2, 2, {}, {"D1", "P1", "P2*"}},
    {"OneRunInBothPlacesBesideAnother", {{'P', 1, 30, 'a'}, {'D', 1, 5, 'a'}, {'P', 2, 10, 'b'}}, "NN",
     {"D1+P1", "P2"}, 1, 1, {}, {"D1", "P1*", "P2"}},
    // The program folder's file newer.
    {"OneRunInBothPlacesNewerInP", {{'P', 1, 5, 'a'}, {'D', 1, 50, 'a'}}, "Y", {"P1+D1"}, 1, 1, {}, {"P1*"}},
    {"OneRunInBothPlacesNewerInP", {{'P', 1, 5, 'a'}, {'D', 1, 50, 'a'}}, "N", {"P1+D1"}, 1, 1, {}, {"D1", "P1*"}},
    // One run fell back under another name (its own was taken in D).
    {"OneRunUnderTwoNames", {{'P', 1, 30, 'a'}, {'D', 2, 10, 'a'}, {'D', 1, 20, 'b'}}, "Y", {"D2+P1"}, 2, 2,
     {"D1"}, {"D1", "P2*"}},
    {"OneRunUnderTwoNames", {{'P', 1, 30, 'a'}, {'D', 2, 10, 'a'}, {'D', 1, 20, 'b'}}, "NY", {"D2+P1", "D1"}, 1, 1,
     {}, {"D2", "P1*"}},
    {"OneRunUnderTwoNames", {{'P', 1, 30, 'a'}, {'D', 2, 10, 'a'}, {'D', 1, 20, 'b'}}, "NN", {"D2+P1", "D1"}, 2, 2,
     {}, {"D1", "D2", "P1", "P2*"}},
    // Two runs, each in both places.
    {"TwoRunsInBothPlaces", {{'P', 1, 40, 'a'}, {'D', 1, 30, 'a'}, {'P', 2, 20, 'b'}, {'D', 2, 10, 'b'}}, "Y",
     {"D2+P2"}, 2, 2, {"D1", "P1"}, {"D1", "P1", "P2*"}},
    {"TwoRunsInBothPlaces", {{'P', 1, 40, 'a'}, {'D', 1, 30, 'a'}, {'P', 2, 20, 'b'}, {'D', 2, 10, 'b'}}, "NY",
     {"D2+P2", "D1+P1"}, 1, 1, {}, {"D2", "P1*", "P2"}},
    {"TwoRunsInBothPlaces", {{'P', 1, 40, 'a'}, {'D', 1, 30, 'a'}, {'P', 2, 20, 'b'}, {'D', 2, 10, 'b'}}, "NN",
     {"D2+P2", "D1+P1"}, 2, 2, {}, {"D1", "D2", "P1", "P2*"}},
    // Two installs share a home: install A's folder can be written, B's
    // cannot, so B autosaves in D under the name A uses next to it. Both
    // killed, A starts: two runs, two questions, and A's file is written
    // over only once it was offered.
    {"TwoInstallsSharingAHome", {{'P', 1, 20, 'a'}, {'D', 1, 10, 'b'}}, "Y", {"D1"}, 2, 1, {"P1"}, {"P1", "P2*"}},
    {"TwoInstallsSharingAHome", {{'P', 1, 20, 'a'}, {'D', 1, 10, 'b'}}, "NY", {"D1", "P1"}, 1, 1, {}, {"D1", "P1*"}},
    {"TwoInstallsSharingAHome", {{'P', 1, 20, 'a'}, {'D', 1, 10, 'b'}}, "NN", {"D1", "P1"}, 1, 1, {}, {"D1", "P1*"}},
    // B starts instead, with A's fallen-back run beside its own in D.
    {"TwoInstallsSharingAHomeFromB", {{'D', 1, 20, 'b'}, {'D', 2, 10, 'a'}}, "Y", {"D2"}, 0, 2, {"D1"},
     {"D1", "D2*"}, Unwritable},
    {"TwoInstallsSharingAHomeFromB", {{'D', 1, 20, 'b'}, {'D', 2, 10, 'a'}}, "NY", {"D2", "D1"}, 0, 1, {},
     {"D1*", "D2"}, Unwritable},
    {"TwoInstallsSharingAHomeFromB", {{'D', 1, 20, 'b'}, {'D', 2, 10, 'a'}}, "NN", {"D2", "D1"}, 0, 2, {},
     {"D1", "D2*"}, Unwritable},
    // Run 1 autosaved next to the program and was killed; the folder cannot
    // be written for run 2, which is offered run 1's workspace all the same,
    // autosaves in D under the same name, cannot remove run 1's file, and is
    // killed. (A full folder: the files there can still be removed.)
    {"FolderUnwritableForOneRun", {{'P', 1, 20, 'a'}}, "Y", {"P1"}, 0, 1, {"P1"}, {"D1*", "P1"}, Unwritable},
    {"FolderUnwritableForOneRun", {{'P', 1, 20, 'a'}}, "N", {"P1"}, 0, 1, {"P1"}, {"D1*", "P1"}, Unwritable},
    {"FolderFullForOneRun", {{'P', 1, 20, 'a'}}, "Y", {"P1"}, 0, 1, {}, {"D1*"}, Full},
    {"FolderFullForOneRun", {{'P', 1, 20, 'a'}}, "N", {"P1"}, 0, 1, {}, {"D1*", "P1"}, Full},
    // Run 3 can write next to the program again: runs 1 and 2 are two questions.
    {"FolderWritableAgain", {{'P', 1, 30, 'a'}, {'D', 1, 10, 'b'}}, "Y", {"D1"}, 2, 1, {"P1"}, {"P1", "P2*"}},
    {"FolderWritableAgain", {{'P', 1, 30, 'a'}, {'D', 1, 10, 'b'}}, "NY", {"D1", "P1"}, 1, 1, {}, {"D1", "P1*"}},
    {"FolderWritableAgain", {{'P', 1, 30, 'a'}, {'D', 1, 10, 'b'}}, "NN", {"D1", "P1"}, 1, 1, {}, {"D1", "P1*"}},
    // Files of an older version carry no mark: each is a question of its own.
    {"OlderVersionsFiles", {{'P', 1, 30, 0}, {'P', 2, 20, 0}, {'D', 1, 10, 0}}, "Y", {"D1"}, 3, 1, {"P1", "P2"},
     {"P1", "P2", "P3*"}},
    {"OlderVersionsFiles", {{'P', 1, 30, 0}, {'P', 2, 20, 0}, {'D', 1, 10, 0}}, "NY", {"D1", "P2"}, 2, 2, {"P1"},
     {"D1", "P1", "P2*"}},
    {"OlderVersionsFiles", {{'P', 1, 30, 0}, {'P', 2, 20, 0}, {'D', 1, 10, 0}}, "NNY", {"D1", "P2", "P1"}, 1, 1,
     {}, {"D1", "P1*", "P2"}},
    {"OlderVersionsFiles", {{'P', 1, 30, 0}, {'P', 2, 20, 0}, {'D', 1, 10, 0}}, "NNN", {"D1", "P2", "P1"}, 1, 1,
     {}, {"D1", "P1*", "P2"}},
    // An older version's file beside a run of this one under its name.
    {"OlderVersionsFileBesideAMarkedRun", {{'P', 1, 30, 0}, {'P', 2, 40, 'a'}, {'D', 1, 10, 'a'}}, "Y", {"D1+P2"},
     2, 1, {"P1"}, {"P1", "P2*"}},
    {"OlderVersionsFileBesideAMarkedRun", {{'P', 1, 30, 0}, {'P', 2, 40, 'a'}, {'D', 1, 10, 'a'}}, "NY",
     {"D1+P2", "P1"}, 1, 1, {}, {"D1", "P1*", "P2"}},
    {"OlderVersionsFileBesideAMarkedRun", {{'P', 1, 30, 0}, {'P', 2, 40, 'a'}, {'D', 1, 10, 'a'}}, "NN",
     {"D1+P2", "P1"}, 1, 1, {}, {"D1", "P1*", "P2"}},
    // A running copy's autosave is neither offered nor written.
    {"RunningAndEnded", {{'P', 1, 1, 'a', Running}, {'P', 2, 10, 'b'}}, "Y", {"P2"}, 2, 2, {"P1"}, {"P1", "P2*"}},
    {"RunningAndEnded", {{'P', 1, 1, 'a', Running}, {'P', 2, 10, 'b'}}, "N", {"P2"}, 2, 2, {"P1"}, {"P1", "P2*"}},
    // Nor is an older file of that running run, which it could not remove.
    {"RunningCopysOlderFile", {{'P', 1, 1, 'a', Running}, {'D', 1, 10, 'a'}, {'P', 2, 20, 'b'}}, "Y", {"P2"}, 2, 2,
     {"D1", "P1"}, {"D1", "P1", "P2*"}},
    {"RunningCopysOlderFile", {{'P', 1, 1, 'a', Running}, {'D', 1, 10, 'a'}, {'P', 2, 20, 'b'}}, "N", {"P2"}, 2, 2,
     {"D1", "P1"}, {"D1", "P1", "P2*"}},
    // Another user's autosave beside two ended runs of this user's.
    {"AnotherUsersBesideTwoEnded", {{'P', 1, 1, 'x', Others}, {'P', 2, 10, 'b'}, {'D', 3, 20, 'c'}}, "Y", {"P2"},
     2, 2, {"D3", "P1"}, {"D3", "P1", "P2*"}},
    {"AnotherUsersBesideTwoEnded", {{'P', 1, 1, 'x', Others}, {'P', 2, 10, 'b'}, {'D', 3, 20, 'c'}}, "NY",
     {"P2", "D3"}, 3, 3, {"P1"}, {"P1", "P2", "P3*"}},
    {"AnotherUsersBesideTwoEnded", {{'P', 1, 1, 'x', Others}, {'P', 2, 10, 'b'}, {'D', 3, 20, 'c'}}, "NN",
     {"P2", "D3"}, 2, 2, {"P1"}, {"D3", "P1", "P2*"}},
    // Nothing to offer: the run takes a name free in both places.
    {"NothingToOffer", {{'P', 1, 5, 'a', Running}, {'P', 2, 5, 'b', Others}, {'D', 1, 3, 'c', Running}}, "", {}, 3,
     3, {"D1", "P1", "P2"}, {"D1", "P1", "P2", "P3*"}},
    // A running copy holds the recovered name in the other place: the run
    // falls back under a name of its own there.
    {"RunningCopyHoldsTheNameInD", {{'D', 1, 1, 'a', Running}, {'P', 1, 10, 'b'}}, "Y", {"P1"}, 1, 2, {"D1"},
     {"D1", "P1*"}},
    {"RunningCopyHoldsTheNameInD", {{'D', 1, 1, 'a', Running}, {'P', 1, 10, 'b'}}, "N", {"P1"}, 1, 2, {"D1"},
     {"D1", "P1*"}},
    // Another ended run's autosave in the other place waits under its name.
    {"AWaitingAutosaveInD", {{'P', 1, 10, 'a'}, {'D', 2, 20, 'b'}}, "Y", {"P1"}, 1, 1, {"D2"}, {"D2", "P1*"}},
    {"AWaitingAutosaveInD", {{'P', 1, 10, 'a'}, {'D', 2, 20, 'b'}}, "NY", {"P1", "D2"}, 2, 2, {}, {"P1", "P2*"}},
    {"AWaitingAutosaveInD", {{'P', 1, 10, 'a'}, {'D', 2, 20, 'b'}}, "NN", {"P1", "D2"}, 1, 1, {}, {"D2", "P1*"}},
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

// The mark a run writes into its autosaves, as a later start reads it from
// a file's first bytes: only a whole, sound mark in the general section.
TEST(AutosaveRunMarkIn, ReadsOnlyASoundMarkOfTheGeneralSection) {
    const std::string head = "# Quorvane Analysis sheet\r\n\r\ngeneral.version:1.2.1\r\ngeneral.date:1.2.2026\r\n";
    const std::string mark = AutosaveRunMark(0x0123456789abcdefULL);
    EXPECT_EQ(mark, "0123456789abcdef");
    EXPECT_EQ(AutosaveRunMark(0xfULL), "000000000000000f");
    struct Case {
        const char* name;
        std::string text;
        std::string read;
    };
    const std::string populations = "\r\n# Populations\r\ngeneral.maxnumberofpopulations:16\r\n";
    const std::vector<Case> cases{
        {"marked", head + "general.run:" + mark + "\r\n\r\n" + populations, mark},
        {"line ends without CR", "# Quorvane Analysis sheet\n\ngeneral.run:" + mark + "\n", mark},
        {"an older version's, without a mark", head + populations, ""},
        {"a mark past the general section", head + populations + "general.run:" + mark + "\r\n", ""},
        {"too short", head + "general.run:0123456789abcde\r\n", ""},
        {"too long", head + "general.run:0123456789abcdef0\r\n", ""},
        {"not lower-case hexadecimal", head + "general.run:0123456789ABCDEF\r\n", ""},
        {"blanks around it", head + "general.run: " + mark + "\r\n", ""},
        {"cut off before its line ends", head + "general.run:" + mark, ""},
        {"past the reach", std::string(AutosaveRunMarkReach, '\n') + "general.run:" + mark + "\r\n", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AutosaveRunMarkIn(c.text), c.read) << c.name;
}

// A load keeps the sheet it read only when it recovers a left autosave and
// one or more of its files do not come back, and then beside the recovered
// autosave where the run can write, else where the run autosaves. The files
// are L (loaded), A (away), R (refused by the reader), U (packed, not
// unpacked); the folders P (next to the program), D (application data) and
// X (the executable's folder the run cannot write, so it autosaves in D only).
struct KeepingRow {
    const char* name;
    bool recovering;
    const char* files;
    char left;  // the folder of the sheet loaded
    std::vector<std::string> keptIn;  // the folders tried, in order; none when nothing is kept
};

void PrintTo(const KeepingRow& row, std::ostream* out) { *out << row.name; }

std::string folderOf(char folder) { return std::string("/") + static_cast<char>(folder - 'A' + 'a') + "/"; }

class WorkspaceKeepingTable : public ::testing::TestWithParam<KeepingRow> {};

TEST_P(WorkspaceKeepingTable, KeepsARecoveryWithAFileMissingBesideItOrWhereTheRunAutosaves) {
    const KeepingRow& row = GetParam();
    std::vector<SheetFileReturn> files;
    for (const char* f = row.files; *f; ++f)
        files.push_back(*f == 'L'   ? SheetFileReturn::Loaded
                        : *f == 'A' ? SheetFileReturn::Away
                        : *f == 'R' ? SheetFileReturn::Refused
                                    : SheetFileReturn::NotUnpacked);
    const bool leftWritable = row.left != 'X';
    const std::vector<std::string> autosaveFolders =
        leftWritable ? std::vector<std::string>{"/p/", "/d/"} : std::vector<std::string>{"/d/"};
    const WorkspaceKeeping keeping =
        KeepingOfLoad(row.recovering, files, folderOf(row.left), leftWritable, autosaveFolders);
    std::vector<std::string> expected;
    for (const std::string& folder : row.keptIn) expected.push_back(folderOf(folder[0]));
    EXPECT_EQ(keeping.keep, !row.keptIn.empty());
    EXPECT_EQ(keeping.folders, expected);
    // A copy written holds the workspace: the recovered autosave goes as
    // ever. Without one it is let go of, left for a later start.
    EXPECT_EQ(RecoveredAutosaveAfter(keeping, true), RecoveredAutosave::GoesWithTheRunsAutosave);
    EXPECT_EQ(RecoveredAutosaveAfter(keeping, false),
              keeping.keep ? RecoveredAutosave::LetGo : RecoveredAutosave::GoesWithTheRunsAutosave);
}

const std::vector<KeepingRow> KeepingRows{
    {"RecoveredWhole", true, "LL", 'P', {}},
    {"RecoveredWithOneAway", true, "LA", 'P', {"P", "D"}},
    {"RecoveredWithOneRefused", true, "RL", 'P', {"P", "D"}},
    {"RecoveredWithOneNotUnpacked", true, "LU", 'P', {"P", "D"}},
    {"RecoveredWithOneAwayAndOneRefused", true, "AR", 'P', {"P", "D"}},
    {"RecoveredWithoutFiles", true, "", 'P', {}},
    {"RecoveredFromDWhole", true, "LL", 'D', {}},
    {"RecoveredFromDWithOneAway", true, "AL", 'D', {"D", "P"}},
    {"RecoveredFromDWithOneRefused", true, "LR", 'D', {"D", "P"}},
    {"RecoveredFromDWithOneNotUnpacked", true, "UL", 'D', {"D", "P"}},
    {"RecoveredFromAnUnwritableFolderWhole", true, "LL", 'X', {}},
    {"RecoveredFromAnUnwritableFolderWithOneAway", true, "LA", 'X', {"D"}},
    {"RecoveredFromAnUnwritableFolderWithOneRefused", true, "RL", 'X', {"D"}},
    {"RecoveredFromAnUnwritableFolderWithOneNotUnpacked", true, "LU", 'X', {"D"}},
    // A sheet the user opens stays on disk as it is.
    {"OpenedWhole", false, "LL", 'P', {}},
    {"OpenedWithOneAway", false, "LA", 'P', {}},
    {"OpenedWithOneRefused", false, "RL", 'P', {}},
    {"OpenedWithOneNotUnpacked", false, "LU", 'P', {}},
    {"OpenedFromDWithOneAway", false, "AL", 'D', {}},
    {"OpenedFromAnUnwritableFolderWhole", false, "LL", 'X', {}},
    {"OpenedFromAnUnwritableFolderWithOneAway", false, "LA", 'X', {}},
    {"OpenedFromAnUnwritableFolderWithOneRefused", false, "RL", 'X', {}},
    {"OpenedFromAnUnwritableFolderWithOneNotUnpacked", false, "LU", 'X', {}},
};

INSTANTIATE_TEST_SUITE_P(Loads, WorkspaceKeepingTable, ::testing::ValuesIn(KeepingRows),
                         [](const ::testing::TestParamInfo<KeepingRow>& info) { return std::string(info.param.name); });

// Every kind of load, every way a file comes back and both kinds of folder
// have their row.
TEST(WorkspaceKeepingTableRows, CoverEveryLoadFileAndFolder) {
    std::set<std::string> covered;
    for (const KeepingRow& row : KeepingRows)
        for (const char* f = row.files; *f; ++f)
            covered.insert(std::string(row.recovering ? "recovering" : "opening") + "/" + *f + "/" +
                           (row.left == 'X' ? "unwritable" : "writable"));
    for (const char* load : {"recovering", "opening"})
        for (const char file : std::string("LARU"))
            for (const char* folder : {"writable", "unwritable"})
                EXPECT_EQ(covered.count(std::string(load) + "/" + file + "/" + folder), 1u)
                    << load << " " << file << " " << folder;
}

}  // namespace
}  // namespace qv
