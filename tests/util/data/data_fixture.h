// A fresh data layer in a private, empty current folder for every test, with a loading-screen pump
// that counts its calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

std::vector<uint8_t> bytes_of(std::string_view text);

// Writes a file below the current folder, creating its folders.
void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void write_file(const std::filesystem::path& path, std::string_view text);

std::vector<uint8_t> read_file(const std::filesystem::path& path);

class DataFileTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loading-screen pump calls since the test began.
    static int32_t pump_calls();

private:
    std::filesystem::path previousFolder_;
    std::filesystem::path folder_;
};
