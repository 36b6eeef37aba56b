/*
 * Exercises file loading in its modes, chosen by g_dataFileMode: 0 reads plain files from disk, 2
 * also records what it reads, and 1 answers from recorded entries alone. Each test starts in mode
 * 0 with an empty store and folder, then sets the mode, prepares files or entries, and checks the
 * bytes, the entries and the number of loading-screen calls. init_finished() ends the loading
 * phase, after which the screen stands still and recording refuses new names.
 */
#include "util/data/data.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "util/data/data_fixture.h"
#include "util/data/loading_screen.h"

namespace {

using DataFileDeathTest = DataFileTest;

// Runs a load and returns the exception text it throws ("" when it does not throw).
template <typename Load>
std::string error_of(Load load) {
    // Only std::runtime_error and types derived from it are turned into text. Any other exception
    // escapes and fails the test.
    try {
        load();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything. The flush moves
// buffered output into the capture before it is read.
std::string captured_stdout_of(void (*action)()) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The contents are std::string because some cases hold zero bytes, which a C string would end at.
struct DiskReadCase {
    std::string content;
    const char* mode;
    bool zeroTerminate;
    std::string expected;
};

TEST_F(DataFileTest, PlainFilesComeFromDiskWithTextModeAndTerminatingZero) {
    using namespace std::string_literals;
    // Text mode turns each "\r\n" into "\n" and leaves a lone "\r" alone, so "\r\r\n\r\n" becomes
    // "\r\n\n". The terminating zero is added in either mode and counts as part of the returned
    // bytes. The s suffix keeps the zeros in the expected literals.
    const DiskReadCase cases[] = {
        {"abc\r\ndef\r\n", "rb", false, "abc\r\ndef\r\n"},
        {"abc\r\ndef\r\n", "rt", true, "abc\ndef\n\0"s},
        {"abc\r\ndef\r\n", "r", false, "abc\ndef\n"},
        {"lone\rcr\r", "rt", false, "lone\rcr\r"},
        {"\r\r\n\r\n", "rt", false, "\r\n\n"},
        {"\r\n", "rt", true, "\n\0"s},
        {"x", "rb", true, "x\0"s},
        {"zero\0inside"s, "rt", true, "zero\0inside\0"s},
    };
    for (const DiskReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " content " << testing::PrintToString(c.content));
        write_file("file.txt", c.content);
        EXPECT_EQ(DataFile::load("file.txt", c.mode, c.zeroTerminate), bytes_of(c.expected));
    }
    // One call per load, even though the same name is loaded each time: without recording, a
    // repeated name is not treated as a duplicate.
    EXPECT_EQ(pump_calls(), 8);
    EXPECT_TRUE(DataFile::entries().empty());
}

// A failed load must not move the loading screen. An empty file counts as a failure even when a
// terminating zero was asked for, and a folder is reported like a file that cannot be opened.
TEST_F(DataFileTest, DiskReadFailuresThrowTheirMessages) {
    write_file("empty.txt", "");
    write_file("folder/inside.txt", "x");
    EXPECT_EQ(error_of([] { DataFile::load("empty.txt", "rb", true); }), "Tried to read 0 bytes from empty.txt, got 0");
    EXPECT_EQ(error_of([] { DataFile::load("missing.txt", "rb", false); }), "Failed to open file missing.txt");
    EXPECT_EQ(error_of([] { DataFile::load("folder", "rb", false); }), "Failed to open file folder");
    EXPECT_EQ(error_of([] { DataFile::read_disk_file("nothere", "rt", false); }), "Failed to open file nothere");
    EXPECT_EQ(pump_calls(), 0);
}

TEST_F(DataFileTest, FilesOfTwoGibibytesAreRefusedUnread) {
    write_file("big.bin", "");
    // 2^31 is one more than the largest int32_t, so this is the smallest size that no longer fits
    // in one.
    std::filesystem::resize_file("big.bin", uint64_t{1} << 31);  // sparse: costs no disk space
    EXPECT_EQ(error_of([] { DataFile::load("big.bin", "rb", false); }),
              "File big.bin is too large to load (2147483648 bytes)");
}

TEST_F(DataFileTest, BackslashNamesOpenOnDiskButStayTheirOwnNames) {
    g_dataFileMode = 2;
    write_file("data/shaders/a.txt", "slash");
    EXPECT_TRUE(FileExists("data\\shaders\\a.txt"));
    EXPECT_EQ(DataFile::load("data\\shaders\\a.txt", "rb", false), bytes_of("slash"));
    EXPECT_EQ(DataFile::load("data/shaders/a.txt", "rb", false), bytes_of("slash"));
    // Both spellings reach the same file on disk, yet each is recorded under the name it was asked
    // for. A later pack look-up therefore has to use the same spelling.
    ASSERT_EQ(DataFile::entries().size(), 2u);
    EXPECT_EQ(DataFile::entries()[0].name, "data\\shaders\\a.txt");
    EXPECT_EQ(DataFile::entries()[1].name, "data/shaders/a.txt");
}

TEST_F(DataFileTest, PackWriteRecordsTheFirstFormOfEachFileInLoadOrder) {
    g_dataFileMode = 2;
    write_file("b.txt", "line\r\n");
    write_file("a.bin", "raw\r\n");
    // The length of 6 is given explicitly because building the string from the literal alone would
    // stop at the zero and lose it.
    EXPECT_EQ(DataFile::load("b.txt", "rt", true), bytes_of(std::string("line\n\0", 6)));
    EXPECT_EQ(DataFile::load("a.bin", "rb", false), bytes_of("raw\r\n"));
    EXPECT_EQ(pump_calls(), 2);

    // A second load reads the disk again but keeps the first recording and does not drive the screen.
    write_file("b.txt", "changed");
    // The changed text on disk makes the two sources distinguishable: the caller gets the new
    // bytes, while the entry checked below still holds the old ones in their text-mode form.
    const std::string log = captured_stdout_of([] { EXPECT_EQ(DataFile::load("b.txt", "rb", false), bytes_of("changed")); });
    EXPECT_NE(log.find("] [DATA] Skipping duplicate entry for b.txt\n"), std::string::npos) << log;
    EXPECT_EQ(pump_calls(), 2);

    const auto& entries = DataFile::entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "b.txt");
    EXPECT_EQ(entries[0].data, bytes_of(std::string("line\n\0", 6)));
    // Recording a file does not mark it used; that flag is set when an entry is served in mode 1.
    EXPECT_FALSE(entries[0].used);
    EXPECT_EQ(entries[1].name, "a.bin");
}

TEST_F(DataFileTest, PackWriteAfterLoadingIsDoneReloadsRecordedFilesQuietly) {
    g_dataFileMode = 2;
    write_file("a.txt", "a");
    // This is the one load that moves the screen. The failed loads and the reload after the end of
    // loading add nothing, hence the count of 1 at the end.
    DataFile::load("a.txt", "rb", false);
    // A load that failed is registered but not recorded.
    EXPECT_EQ(error_of([] { DataFile::load("late.txt", "rb", false); }), "Failed to open file late.txt");
    // The file now exists, so the later error can only come from the rule against late loads and
    // not from the disk.
    write_file("late.txt", "now here");
    DataFile::init_finished();
    EXPECT_TRUE(g_loadingDone);

    const std::string log = captured_stdout_of([] { EXPECT_EQ(DataFile::load("a.txt", "rb", false), bytes_of("a")); });
    EXPECT_EQ(log, "");
    // A name that was tried before, even without success, gets an exception here. A name never
    // seen before ends the process instead, as the next test shows.
    EXPECT_EQ(error_of([] { DataFile::load("late.txt", "rb", false); }),
              "Uh-oh! Tried to load file late.txt after datafile is written!");
    EXPECT_EQ(DataFile::entries().size(), 1u);
    EXPECT_EQ(pump_calls(), 1);
}

TEST_F(DataFileDeathTest, PackWriteAfterLoadingIsDoneEndsOnANewName) {
    g_dataFileMode = 2;
    write_file("new.txt", "n");
    DataFile::init_finished();
    // Each expected text is a regular expression, so the dot in the file name is escaped.
    EXPECT_EXIT(DataFile::load("new.txt", "rb", false), testing::ExitedWithCode(1),
                "Tried to load file 'new\\.txt' after DataFile init was finished!");
    EXPECT_EXIT(DataFile::load_gzip("new.gz", "rb", true), testing::ExitedWithCode(1),
                "Tried to load file 'new\\.gz' after DataFile init was finished!");
}

// The ban on late names belongs to recording; mode 0 has no pack to keep complete and goes on
// reading.
TEST_F(DataFileTest, PlainFilesLoadNewNamesAfterLoadingIsDone) {
    write_file("new.txt", "n");
    DataFile::init_finished();
    EXPECT_EQ(DataFile::load("new.txt", "rb", false), bytes_of("n"));
    EXPECT_EQ(pump_calls(), 0);  // the screen no longer moves
}

TEST_F(DataFileTest, PackReadServesRecordedBytesAndMarksThemUsed) {
    g_dataFileMode = 1;
    DataFile::add_entry({"shader.txt", bytes_of(std::string("text\0", 5)), false});
    DataFile::add_entry({"data/img.png", bytes_of("png"), false});
    // Present on disk but not in the store, to prove that mode 1 does not fall back to the disk.
    write_file("disk-only.txt", "on disk");

    // Mode and zero flag are ignored: the bytes come back as recorded.
    EXPECT_EQ(DataFile::load("shader.txt", "rb", false), bytes_of(std::string("text\0", 5)));
    EXPECT_EQ(DataFile::load("data/img.png", "rt", true), bytes_of("png"));
    EXPECT_TRUE(DataFile::entries()[0].used);
    EXPECT_TRUE(DataFile::entries()[1].used);
    EXPECT_EQ(pump_calls(), 2);

    EXPECT_TRUE(FileExists("data/img.png"));
    // Entry names are compared as written, so a backslash does not match the recorded slash.
    EXPECT_FALSE(FileExists("data\\img.png"));
    EXPECT_FALSE(FileExists("disk-only.txt"));
    EXPECT_EQ(error_of([] { DataFile::load("disk-only.txt", "rb", false); }),
              "Could not find datafile entry for file disk-only.txt");
    EXPECT_EQ(error_of([] { DataFile::load("data\\img.png", "rb", false); }),
              "Could not find datafile entry for file data\\img.png");
    EXPECT_EQ(pump_calls(), 2);
}

TEST_F(DataFileTest, PackReadRefusesDuplicatesWhereverTheyAre) {
    g_dataFileMode = 1;
    // Looking for the name before any entry exists shows that a miss is not remembered once
    // entries are added.
    EXPECT_EQ(error_of([] { DataFile::load("a", "rb", false); }), "Could not find datafile entry for file a");
    DataFile::add_entry({"a", bytes_of("1"), false});
    DataFile::add_entry({"b", bytes_of("2"), false});
    // The duplicates are kept apart by another entry, so comparing neighbours would not find them.
    // Adding one is accepted; the error comes when that name is loaded, while FileExists still
    // simply answers yes.
    DataFile::add_entry({"a", bytes_of("3"), false});
    EXPECT_EQ(error_of([] { DataFile::load("a", "rb", false); }),
              "Ouch, found more than one entry for a in datafile. Duplicates make no sense here.");
    EXPECT_EQ(error_of([] { DataFile::load_gzip("a", "rb", true); }),
              "Ouch, found more than one entry for a in datafile. Duplicates make no sense here.");
    EXPECT_TRUE(FileExists("a"));
}

std::string numbered_name(int32_t number) {
    // Padding to six digits gives every name used here the same length, so name length does not
    // affect the timing.
    return fmt::format("data/files/{:06}.bin", number);
}

void add_numbered_entries(int32_t from, int32_t to) {
    // The range leaves out `to`, so a second call can start where the first ended without creating
    // a duplicate.
    for (int32_t number = from; number < to; ++number) {
        DataFile::add_entry({numbered_name(number), bytes_of(std::to_string(number)), false});
    }
}

// The shortest of a few runs of loading the first `count` numbered files, in seconds.
double fastest_loads_of(int32_t count) {
    // Disturbances from the rest of the system only make a run slower, so the minimum of five is
    // the steadiest figure.
    double fastest = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t number = 0; number < count; ++number) {
            DataFile::load(numbered_name(number), "rb", false);
        }
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

TEST_F(DataFileTest, PackReadLoadsDoNotSlowDownAsTheStoreGrows) {
    // The same loads from a store twenty times larger: a load that scanned the store would take
    // twenty times as long; a look-up by name takes about as long.
    g_dataFileMode = 1;
    constexpr int32_t kLoads = 2000;
    add_numbered_entries(0, kLoads);
    const double small = fastest_loads_of(kLoads);
    add_numbered_entries(kLoads, 20 * kLoads);
    const double large = fastest_loads_of(kLoads);
    // The limit of 10 lies between the two outcomes, about 1 for a look-up and about 20 for a
    // scan, which leaves room for noise either way.
    EXPECT_LT(large, 10.0 * small) << "small store: " << small << " s, large store: " << large << " s";

    EXPECT_EQ(DataFile::load(numbered_name(20 * kLoads - 1), "rb", false), bytes_of(std::to_string(20 * kLoads - 1)));
    // Both timings load the same first 2000 names. Entry 2000 is the first of the second batch and
    // was never asked for, so it must still be unused.
    EXPECT_TRUE(DataFile::entries().front().used && !DataFile::entries()[kLoads].used);
}

TEST_F(DataFileTest, FileExistsAsksTheDiskWithoutRecordingAnything) {
    write_file("here.txt", "x");
    write_file("folder/x", "x");
    for (const int32_t mode : {0, 2}) {
        g_dataFileMode = mode;
        EXPECT_TRUE(FileExists("here.txt"));
        EXPECT_TRUE(FileExists("folder"));
        EXPECT_FALSE(FileExists("missing.txt"));
        // Treating a file as if it were a folder must give a plain no, not an exception.
        EXPECT_FALSE(FileExists("here.txt/below"));
        EXPECT_FALSE(FileExists(""));
    }
    EXPECT_TRUE(DataFile::entries().empty());
    EXPECT_EQ(pump_calls(), 0);

    DataFile::init_finished();
    EXPECT_TRUE(FileExists("here.txt"));  // not a load: no late-load rule

    // No mode has this number, so the call must report it and not guess an answer.
    g_dataFileMode = 3;
    EXPECT_EQ(error_of([] { FileExists("here.txt"); }), "Logic error: FileExists switch case unhandled");
}

// Before loading ends, both calls reach the pump whatever their arguments; afterwards even a
// repeat of the second one is dropped.
TEST_F(DataFileTest, PumpStopsOnceLoadingIsDone) {
    update_loading_screen(1.0f, false);
    update_loading_screen(0.0f, true);
    EXPECT_EQ(pump_calls(), 2);
    DataFile::init_finished();
    update_loading_screen(0.0f, true);
    EXPECT_EQ(pump_calls(), 2);
}

}  // namespace
