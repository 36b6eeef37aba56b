// The model viewer's keys, driven through the input block, and its light rules.
#include "scenes/scene_gltf/viewer_keys.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "util/input_state.h"

namespace {

// Sets the count of waiting presses to exactly 1 and does not add to it, so calling this twice for
// one key still means one press. Tests that need more write the count directly.
void press(KeyboardState& keyboard, std::size_t key) {
    keyboard.pressed[key] = 1;
}

// F6 and Page Down step forward, F5 and Page Up step back, among 25 models with indices 0 to 24.
TEST(ViewerModelKeys, CyclingWrapsBothWaysInPlainFileMode) {
    struct Case {
        std::size_t key;
        uint32_t from;
        uint32_t to;
    };
    // Forward from 24 gives 25, which wraps to 0; back from 0 wraps to 24.
    const Case cases[] = {
        {ViewerKey::F6, 0, 1}, {ViewerKey::PageDown, 24, 0}, {ViewerKey::F5, 0, 24}, {ViewerKey::PageUp, 3, 2},
    };
    for (const Case& c : cases) {
        KeyboardState keyboard;
        press(keyboard, c.key);
        EXPECT_EQ(takeModelKeys(keyboard, c.from, 25, true).current, c.to) << c.key;
        EXPECT_EQ(keyboard.pressed[c.key], 0) << "the press is taken";
    }
}

// When both step-back keys wait, one call handles F5 and leaves Page Up alone, so the model goes
// from 5 to 4 in the first call and from 4 to 3 in the second.
TEST(ViewerModelKeys, F5IsTakenBeforePageUpSoOnePressOfEachMovesOnce) {
    KeyboardState keyboard;
    press(keyboard, ViewerKey::F5);
    press(keyboard, ViewerKey::PageUp);
    EXPECT_EQ(takeModelKeys(keyboard, 5, 25, true).current, 4u);
    EXPECT_NE(keyboard.pressed[ViewerKey::PageUp], 0) << "left for the next frame";
    EXPECT_EQ(takeModelKeys(keyboard, 4, 25, true).current, 3u);
}

// Keys typed while a model loads all wait for the next frame: every press is a step, and the model
// the steps end on is the one shown.
TEST(ViewerModelKeys, EveryPressThatWaitedIsAStep) {
    struct Case {
        uint8_t next;      // Page Down presses
        uint8_t previous;  // Page Up presses
        uint32_t from;
        uint32_t to;
    };
    // The result is (from + next - previous) modulo 25, kept non-negative. From 1, three back and
    // none forward is -2, so 23; 51 forward is two full rounds and one step; 255 back, the most a
    // uint8_t holds, is ten rounds and five steps, so 20.
    const Case cases[] = {{2, 0, 0, 2}, {0, 3, 1, 23}, {3, 1, 23, 0}, {1, 1, 7, 7}, {51, 0, 0, 1}, {0, 255, 0, 20}};
    for (const Case& c : cases) {
        KeyboardState keyboard;
        keyboard.pressed[ViewerKey::PageDown] = c.next;
        keyboard.pressed[ViewerKey::PageUp] = c.previous;
        EXPECT_EQ(takeModelKeys(keyboard, c.from, 25, true).current, c.to)
            << int{c.next} << " down, " << int{c.previous} << " up from " << c.from;
    }
}

// A key's count is the number of times it acts: an even count leaves a switch as it was, an odd
// count flips it, and T moves on by the whole count.
TEST(ViewerViewKeys, EveryPressThatWaitedActs) {
    for (const uint8_t presses : {1, 2, 3, 4}) {
        KeyboardState keyboard;
        ViewerSwitches switches;
        for (const char key : {'F', 'K', 'Y', 'B', 'L', 'H', 'T'}) {
            keyboard.pressed[static_cast<std::size_t>(key)] = presses;
        }
        takeViewKeys(keyboard, switches, 8);
        const bool odd = presses % 2 != 0;
        EXPECT_EQ(switches.floor, !odd) << int{presses};
        EXPECT_EQ(switches.shadows, !odd) << int{presses};
        EXPECT_EQ(switches.skyBox, !odd) << int{presses};
        // The box is the one switch here that starts off, so its expected value is the reverse of
        // the others.
        EXPECT_EQ(switches.boundingBox, odd) << int{presses};
        EXPECT_EQ(switches.lighting, !odd) << int{presses};
        EXPECT_EQ(switches.help, !odd) << int{presses};
        // The starting mode, None, has the value 8. One press gives 9 % 9 = 0, BaseColor, and four
        // presses give 12 % 9 = 3.
        EXPECT_EQ(switches.textureDebug, static_cast<TextureDebugMode>((8 + presses) % 9)) << int{presses};
    }
}

TEST(ViewerModelKeys, FromThePackTheKeysDoNothing) {
    KeyboardState keyboard;
    for (const std::size_t key : {ViewerKey::F5, ViewerKey::F6, ViewerKey::PageUp, ViewerKey::PageDown}) {
        press(keyboard, key);
        EXPECT_EQ(takeModelKeys(keyboard, 0, 1, false).current, 0u);
    }
}

TEST(ViewerModelKeys, ReloadNeedsCtrl) {
    KeyboardState keyboard;
    press(keyboard, 'O');
    EXPECT_FALSE(takeModelKeys(keyboard, 0, 1, true).reload);
    // A plain O is used up although it reloads nothing. If it stayed waiting, holding Ctrl in a
    // later frame would start a reload nobody asked for.
    EXPECT_EQ(keyboard.pressed['O'], 0);
    keyboard.held[ViewerKey::Control] = 1;
    press(keyboard, 'O');
    EXPECT_TRUE(takeModelKeys(keyboard, 0, 1, true).reload);
}

// Digits 1 to 9 mean camera indices 0 to 8 and 0 means index 9. An index past the end becomes the
// last camera, so 9 with eight cameras gives 7.
TEST(ViewerViewKeys, DigitsChooseCamerasClampedToTheLast) {
    struct Case {
        char key;
        std::size_t cameras;
        int32_t camera;
    };
    const Case cases[] = {{'1', 10, 0}, {'2', 10, 1}, {'9', 10, 8}, {'0', 10, 9}, {'9', 8, 7}, {'0', 8, 7}, {'3', 1, 0}};
    for (const Case& c : cases) {
        KeyboardState keyboard;
        ViewerSwitches switches;
        press(keyboard, static_cast<std::size_t>(c.key));
        EXPECT_EQ(takeViewKeys(keyboard, switches, c.cameras).camera, c.camera) << c.key << " of " << c.cameras;
    }
    KeyboardState keyboard;
    ViewerSwitches switches;
    // No digit gives no value at all, which keeps "no choice" distinct from choosing camera 0.
    EXPECT_FALSE(takeViewKeys(keyboard, switches, 8).camera.has_value());
}

// The member pointer ties each letter to its switch. The first check fixes the default, the next
// that one press flips it, and the last that a second press restores it, so a press that was not
// taken would show up.
TEST(ViewerViewKeys, EachLetterTogglesItsSwitch) {
    struct Case {
        char key;
        bool ViewerSwitches::*member;
        bool initial;
    };
    const Case cases[] = {
        {'H', &ViewerSwitches::help, true},         {'Y', &ViewerSwitches::skyBox, true},
        {'K', &ViewerSwitches::shadows, true},      {'B', &ViewerSwitches::boundingBox, false},
        {'F', &ViewerSwitches::floor, true},        {'L', &ViewerSwitches::lighting, true},
    };
    for (const Case& c : cases) {
        KeyboardState keyboard;
        ViewerSwitches switches;
        EXPECT_EQ(switches.*c.member, c.initial) << c.key;
        press(keyboard, static_cast<std::size_t>(c.key));
        takeViewKeys(keyboard, switches, 8);
        EXPECT_EQ(switches.*c.member, !c.initial) << c.key;
        press(keyboard, static_cast<std::size_t>(c.key));
        takeViewKeys(keyboard, switches, 8);
        EXPECT_EQ(switches.*c.member, c.initial) << c.key;
    }
}

// With Ctrl held, Y asks for the environment reload in place of its usual toggle, so the sky box
// stays on.
TEST(ViewerViewKeys, CtrlYReloadsTheEnvironmentAndLeavesTheSkyBox) {
    KeyboardState keyboard;
    ViewerSwitches switches;
    keyboard.held[ViewerKey::Control] = 1;
    press(keyboard, 'Y');
    EXPECT_TRUE(takeViewKeys(keyboard, switches, 8).reloadEnvironment);
    EXPECT_TRUE(switches.skyBox);
}

TEST(ViewerViewKeys, TextureDebugModesCycleBackToNoneAndShiftTEndsThem) {
    KeyboardState keyboard;
    ViewerSwitches switches;
    EXPECT_EQ(switches.textureDebug, TextureDebugMode::None);
    press(keyboard, 'T');
    takeViewKeys(keyboard, switches, 8);
    EXPECT_EQ(switches.textureDebug, TextureDebugMode::BaseColor);
    // Three more presses make four since None, which reaches the mode with value 3, Roughness.
    for (int i = 0; i < 3; ++i) {
        press(keyboard, 'T');
        takeViewKeys(keyboard, switches, 8);
    }
    EXPECT_EQ(switches.textureDebug, TextureDebugMode::Roughness);
    // Shift with T goes straight to None from whatever mode is active, without stepping through
    // the rest.
    keyboard.held[ViewerKey::Shift] = 1;
    press(keyboard, 'T');
    takeViewKeys(keyboard, switches, 8);
    EXPECT_EQ(switches.textureDebug, TextureDebugMode::None);
    // Shift must be let go here. While it is held each T leads to None, and the nine presses below
    // would end there without any cycling.
    keyboard.held[ViewerKey::Shift] = 0;
    for (int i = 0; i < 9; ++i) {
        press(keyboard, 'T');
        takeViewKeys(keyboard, switches, 8);
    }
    EXPECT_EQ(switches.textureDebug, TextureDebugMode::None) << "nine presses come round again";
}

TEST(TextureDebugModeText, NamesAndTheFaultText) {
    EXPECT_EQ(fmt::format("{}", TextureDebugMode::BaseColor), "BaseColor");
    EXPECT_EQ(fmt::format("{}", TextureDebugMode::F0), "F0");
    EXPECT_EQ(fmt::format("[{}]", TextureDebugMode::None), "[None]");
    // The modes have the values 0 to 8, so 9 and -1 lie just outside at either end. Both give the
    // fixed error text.
    EXPECT_EQ(formatTextureDebugMode(static_cast<TextureDebugMode>(9)), "ERROR IN TextureDebugMode FORMAT");
    EXPECT_EQ(formatTextureDebugMode(static_cast<TextureDebugMode>(-1)), "ERROR IN TextureDebugMode FORMAT");
}

// Compares element by element; glm indexes the column first. The narrow tolerance suits double
// precision and would be too tight for float matrices.
void expectSameMatrix(const glm::dmat4& a, const glm::dmat4& b) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(a[column][row], b[column][row], 1e-12) << column << "," << row;
        }
    }
}

TEST(ModelTurn, NoKeyNoTurnAndEachKeyItsAxisAndSign) {
    KeyboardState keyboard;
    expectSameMatrix(modelTurn(keyboard, 0.1), glm::dmat4(1.0));
    keyboard.held[ViewerKey::Numpad0 + 4] = 1;
    // The turn is 5 radians per second times the frame time: 5 * 0.1 = 0.5 about z for numpad 4.
    expectSameMatrix(modelTurn(keyboard, 0.1), glm::rotate(glm::dmat4(1.0), 0.5, glm::dvec3(0, 0, 1)));
    // Numpad 4 is still held, and 6 turns the other way about the same axis, so the two cancel to
    // the identity.
    keyboard.held[ViewerKey::Numpad0 + 6] = 1;
    expectSameMatrix(modelTurn(keyboard, 0.1), glm::dmat4(1.0));
    // A fresh state releases 4 and 6, so only the turn about x remains: -5 * 0.2 = -1.
    keyboard = KeyboardState{};
    keyboard.held[ViewerKey::Numpad0 + 8] = 1;
    expectSameMatrix(modelTurn(keyboard, 0.2), glm::rotate(glm::dmat4(1.0), -1.0, glm::dvec3(1, 0, 0)));
}

TEST(ModelTurn, ShiftWinsOverCtrl) {
    KeyboardState keyboard;
    keyboard.held[ViewerKey::Numpad0 + 2] = 1;
    keyboard.held[ViewerKey::Shift] = 1;
    keyboard.held[ViewerKey::Control] = 1;
    // Shift cuts the rate to a third, 5 / 3 * 0.3 = 0.5, even with Ctrl held as well. Ctrl alone,
    // below, cuts it to a tenth: 0.5 * 0.3 = 0.15.
    expectSameMatrix(modelTurn(keyboard, 0.3), glm::rotate(glm::dmat4(1.0), 0.5, glm::dvec3(1, 0, 0)));
    keyboard.held[ViewerKey::Shift] = 0;
    expectSameMatrix(modelTurn(keyboard, 0.3), glm::rotate(glm::dmat4(1.0), 0.15, glm::dvec3(1, 0, 0)));
}

// The track value is rounded to a whole number of lights, with halves going up, so 2.4 gives 2 and
// 2.5 gives 3.
TEST(DefaultLights, TrackRoundsHalfUpAndOrbitsStayAtTheirRadius) {
    EXPECT_EQ(enabledLightCount(2.4f), 2);
    EXPECT_EQ(enabledLightCount(2.5f), 3);
    EXPECT_EQ(enabledLightCount(1.0f), 1);
    EXPECT_EQ(enabledLightCount(0.0f), 0);
    const glm::vec3 c{1.0f, 2.0f, 3.0f};
    // For a size of 10 the light keeps 5.5 from the centre in the x-z plane and 2.0625 above it,
    // whatever the time. The times themselves are arbitrary samples.
    for (const double s : {0.0, 1.7, 42.0}) {
        const glm::vec3 p = orbitingLightPosition(c, 10.0f, s);
        EXPECT_NEAR(std::hypot(p.x - c.x, p.z - c.z), 5.5f, 1e-4f) << s;
        EXPECT_NEAR(p.y, c.y + 2.0625001f, 1e-4f);
    }
    // At time 0 the first light stands on the +z side, 3 + 5.5 = 8.5, and the second on the -x
    // side at its own height, 2 + 4 = 6.
    const glm::vec3 start = orbitingLightPosition(c, 10.0f, 0.0);
    EXPECT_NEAR(start.x, 1.0f, 1e-5f);
    EXPECT_NEAR(start.z, 8.5f, 1e-5f);
    const glm::vec3 second = secondLightPosition(c, 10.0f, 0.0);
    EXPECT_NEAR(second.x, 1.0f - 5.5f, 1e-5f);
    EXPECT_NEAR(second.y, 6.0f, 1e-5f);
    EXPECT_NEAR(lastLightPosition(c, 10.0f, 0.0).z, 8.5f, 1e-5f);
}

}  // namespace
