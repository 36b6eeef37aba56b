/*
 * Exercises the input blocks as plain values, without a window. MouseState::update() turns
 * positions into movement per frame, while KeyboardState::record() turns key events into a held
 * flag and a count of presses. The reader sets that count back to zero itself, so a key pressed
 * and released between two reads is still noticed.
 */
#include "util/input_state.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseState, UpdateTakesTheMovementSinceThePreviousFrame) {
    MouseState mouse;
    EXPECT_EQ(mouse.deltaX, 0);
    mouse.x = 10;
    mouse.y = -4;
    mouse.update(7);
    EXPECT_EQ(mouse.frame, 7);
    EXPECT_EQ(mouse.deltaX, 10);
    EXPECT_EQ(mouse.deltaY, -4);
    // The position has not changed since frame 7, so the old movement must give way to 0.
    mouse.update(8);
    EXPECT_EQ(mouse.deltaX, 0);
    EXPECT_EQ(mouse.deltaY, 0);
    mouse.x = 13;
    mouse.update(9);
    EXPECT_EQ(mouse.deltaX, 3);
}

TEST(InputBlocks, StartZeroed) {
    const KeyboardState keyboard;
    const MouseState mouse;
    for (size_t key = 0; key < 256; ++key) {
        ASSERT_EQ(keyboard.held[key], 0);
        ASSERT_EQ(keyboard.pressed[key], 0);
        ASSERT_EQ(mouse.held[key], 0);
    }
    EXPECT_FALSE(mouse.captured);
    EXPECT_EQ(mouse.wheel, 0);
}

TEST(KeyboardState, RecordsKeysGoingDownAndUp) {
    KeyboardState keyboard;
    keyboard.record('T', true);
    EXPECT_EQ(keyboard.held['T'], 1);
    EXPECT_EQ(keyboard.pressed['T'], 1);
    // Up: no longer held, but the press waits for its reader.
    keyboard.record('T', false);
    EXPECT_EQ(keyboard.held['T'], 0);
    EXPECT_EQ(keyboard.pressed['T'], 1);
    keyboard.pressed['T'] = 0;
    // A release adds no press, so the count just cleared stays at 0.
    keyboard.record('T', false);
    EXPECT_EQ(keyboard.pressed['T'], 0);
    // Codes outside the block are dropped without touching it.
    for (const int32_t key : {-1, 256, 100000}) {
        keyboard.record(key, true);
    }
    for (size_t key = 0; key < 256; ++key) {
        ASSERT_EQ(keyboard.held[key], 0) << key;
        ASSERT_EQ(keyboard.pressed[key], 0) << key;
    }
    // 255 is the last code inside the block.
    keyboard.record(255, true);
    EXPECT_EQ(keyboard.held[255], 1);
}

TEST(KeyboardState, CountsThePressesUntilTheyAreTaken) {
    KeyboardState keyboard;
    for (int press = 0; press < 3; ++press) {
        keyboard.record('F', true);
        keyboard.record('F', false);
    }
    EXPECT_EQ(keyboard.pressed['F'], 3);
    // No release comes in between, so repeated downs count one each until the limit.
    for (int press = 0; press < 300; ++press) {
        keyboard.record('G', true);
    }
    EXPECT_EQ(keyboard.pressed['G'], 255) << "the count stops at its largest";
}

}  // namespace
