/*
 * Feeds short FBX texts through load() and checks the element tree that comes back, or that none
 * does. The grammar table reduces each text to the type codes of its first top-level element
 * through typesOf, while the other tests follow the child, sibling and first_property links
 * themselves. Several table rows differ by a character or two, so the border between accepted and
 * refused text can be read off them.
 */
#include "fbxdoc/ascii_format.h"

#include <gtest/gtest.h>

#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;

// The types of the first top-level element's properties ("" when the text is refused).
std::string typesOf(const std::string& text, bool* loaded = nullptr) {
    const ScenePtr scene = load(text);
    if (loaded) {
        *loaded = scene != nullptr;
    }
    // A refusal gives the word "refused", so an empty result means that the text loaded and its
    // first element, if there is one, has no properties.
    if (!scene) {
        return "refused";
    }
    std::string types;
    const fbxdoc::Element* e = scene->getRootElement()->child;
    for (const fbxdoc::Property* p = e ? e->first_property : nullptr; p; p = p->next) {
        types += static_cast<char>(p->type);
    }
    return types;
}

struct GrammarCase {
    const char* text;
    const char* types;
};

TEST(AsciiGrammar, PropertyKindsAndRefusals) {
    // A blank field still makes a property, with a space as its type: ",5" gives " L". An exponent
    // may carry a minus but not a plus, and a starred array changes from 'l' to 'd' when a field
    // such as 1.0 has a decimal point.
    const GrammarCase cases[] = {
        {"A: 1,2,\n3\n", "LLL"},
        {"A: 1\n2\n", "refused"},
        {"A: 1.5e-3\n", "D"},
        {"A: 1e3\n", "D"},
        {"A: 1e+3\n", "refused"},
        {"A: +1\n", "refused"},
        {"A: -7\n", "L"},
        {"A: ,5\n", " L"},
        {"A: 1,,2\n", "L L"},
        {"A: \"x, y\", \"\"\n", "SS"},
        {"A: \"open", "S"},
        {"A: T, W, C, Y\n", "TWCY"},
        {"A: 1 ; comment\n", "refused"},
        {"A: 1,\n; comment line\n  2\n", "LL"},
        {"A:", "refused"},
        {"A :1\n", "refused"},
        {"A: *4 {\n a: 1,2,3,4\n}\n", "l"},
        {"A: *2 {\n a: 1.0,2\n}\n", "d"},
        {"A: %\n", "refused"},
        {"; comment first\nA: 1\n", "L"},
        {" A: 1\n", "refused"},
        {"A: 1\r2: 3\r", "L"},
        {"A: 1\r\nB: 2\r\n", "L"},
        {"A: {\n}  \n", "refused"},
        {"A: {\n  B: {\n  }  \n}\n", ""},
    };
    for (const GrammarCase& c : cases) {
        EXPECT_EQ(typesOf(c.text), c.types) << c.text;
    }
}

TEST(AsciiGrammar, StarredArraysCountNonBlankFields) {
    const ScenePtr scene = load(std::string("A: *9 {\n\ta: 1, ,2\n}\nB: *0 {\n\ta: \n}\n"));
    ASSERT_TRUE(scene);
    const fbxdoc::Element* a = scene->getRootElement()->child;
    // The declared 9 does not set the count: of the fields in "1, ,2", two are not blank.
    EXPECT_EQ(a->first_property->getCount(), 2u);
    EXPECT_FALSE(a->first_property->value.is_binary);
    EXPECT_TRUE(a->id.is_binary);
    EXPECT_EQ(a->sibling->first_property->getCount(), 0u);
}

TEST(AsciiGrammar, TreeShapeAndUnclosedBraces) {
    const std::string text =
        "; header comment\n"
        "Top: \"name\" {\n"
        "\tChild: 1 {\n"
        "\t\tLeaf: 2\n"
        "\t}\n"
        "\t; between children\n"
        "\tOther: 3\n"
        "}\n"
        "Open: {\n"
        "\tInside: 4\n";
    const ScenePtr scene = load(text);
    ASSERT_TRUE(scene);
    const fbxdoc::Element* top = scene->getRootElement()->child;
    EXPECT_EQ(str(top->id), "Top");
    EXPECT_EQ(str(top->first_property->value), "name");
    EXPECT_EQ(str(top->child->child->id), "Leaf");
    EXPECT_EQ(str(top->child->sibling->id), "Other");
    const fbxdoc::Element* open = top->sibling;
    ASSERT_TRUE(open);
    EXPECT_EQ(str(open->child->id), "Inside");
    EXPECT_EQ(open->child->first_property->value.toInt(), 4);
}

TEST(AsciiGrammar, DeepNestingIsRefused) {
    std::string deep;
    for (int i = 0; i < 200; ++i) {
        deep += "A: {\n";
    }
    // Unclosed braces alone do load, as "Open" in the test above shows, so the refusal comes from
    // the 200 levels.
    EXPECT_FALSE(load(deep));
}

}  // namespace
