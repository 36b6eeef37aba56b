/*
 * Checks that the budget for unfolded bytes grows with the input it is told of, and that a charge
 * formats its label only when it is refused. The counting label part and its formatter make
 * formatting observable by bumping a counter that the test owns.
 */
#include "objects3d/gltf_loader/gltf_unfold_budget.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "objects3d/gltf_loader/gltf_refusal.h"

namespace {

// A label part that counts how often it is formatted.
struct CountedName {
    // A pointer, because the formatter receives the name as const and must still count; it has to
    // be set before any formatting.
    int* formatted = nullptr;
};

}  // namespace

template <>
struct fmt::formatter<CountedName> : fmt::formatter<std::string_view> {
    auto format(const CountedName& name, fmt::format_context& context) const {
        ++*name.formatted;
        return fmt::formatter<std::string_view>::format("counted", context);
    }
};

namespace {

TEST(GltfUnfoldBudgetTest, AllowsTheSharedAllowanceOfTheBytesRead) {
    GltfUnfoldBudget budget(1000);
    budget.AddInput(24);
    EXPECT_EQ(budget.Allowed(), UnfoldAllowance(1024));
    // 1000 + 24 = 1024 bytes at 64 each give 65,536, on top of a flat 64 MiB.
    EXPECT_EQ(budget.Allowed(), 64 * 1024 + (uint64_t{64} << 20));
}

TEST(GltfUnfoldBudgetTest, FormatsTheLabelOnlyOnRefusal) {
    int formatted = 0;
    GltfUnfoldBudget budget(0);
    // The second charge takes the remainder, so both add up to exactly the allowance even when it
    // is odd.
    const uint64_t half = budget.Allowed() / 2;
    budget.Charge(half, "GLTF accessor {}", CountedName{&formatted});
    budget.Charge(budget.Allowed() - half, "GLTF accessor {}", CountedName{&formatted});
    EXPECT_EQ(formatted, 0);
    try {
        budget.Charge(1, "GLTF accessor {}", CountedName{&formatted});
        FAIL() << "one byte past the budget was allowed";
    } catch (const GltfRefusal& refusal) {
        EXPECT_THAT(refusal.what(), testing::HasSubstr("GLTF accessor counted would unfold the file past"));
    }
    EXPECT_EQ(formatted, 1);
}

}  // namespace
