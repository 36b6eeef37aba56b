#include "tessellator/tess_dict.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Regions whose upper edges are horizontal-ish lines from x = 10 (origin) to x = -10 (dest).
struct Lines {
    explicit Lines(const std::vector<float>& heights) {
        mesh = TessMesh::create();
        for (float y : heights) {
            TessHalfEdge* e = mesh->makeEdge();
            e->origin->sx = 10;
            e->origin->sy = y;
            e->dest()->sx = -10;
            e->dest()->sy = y + 0.5f;
            TessRegion r;
            r.upperEdge = e;
            regions.push_back(r);
        }
    }
    std::unique_ptr<TessMesh> mesh;
    std::vector<TessRegion> regions;
};

TEST(TessDict, KeepsRegionsSortedBottomToTopAndSearchesUpwards) {
    Lines lines({3, -2, 7, 0});
    TessVertex event;
    event.sx = 0;
    TessVertex* eventPointer = &event;
    TessDict dict(&eventPointer);
    for (TessRegion& r : lines.regions) {
        r.node = dict.insert(&r);
    }
    std::vector<float> order;
    for (TessDictNode* node = dict.first(); node != dict.head(); node = node->next) {
        order.push_back(node->key->upperEdge->origin->sy);
    }
    EXPECT_EQ(order, (std::vector<float>{-2, 0, 3, 7}));

    // A probe edge between 0 and 3 finds the region at 3.
    Lines probe({1});
    EXPECT_EQ(dict.search(&probe.regions[0])->key, &lines.regions[0]);
    Lines aboveAll({20});
    EXPECT_EQ(dict.search(&aboveAll.regions[0]), dict.head());

    dict.remove(lines.regions[0].node);
    EXPECT_EQ(dict.search(&probe.regions[0])->key, &lines.regions[2]);
}

TEST(TessDict, SmallDictionariesKeepNoIndexAndStaySmall) {
    // One node block stays a few kilobytes: a tessellator is made for every small polygon.
    EXPECT_LE(sizeof(TessDictNode) * TessDict::kNodesPerBlock, 16u * 1024u);
    std::vector<float> heights;
    for (int i = 0; i <= TessDict::kIndexFrom; ++i) {
        heights.push_back(static_cast<float>((i * 17) % 40));
    }
    Lines lines(heights);
    TessVertex event;
    TessVertex* eventPointer = &event;
    TessDict dict(&eventPointer);
    for (int i = 0; i < TessDict::kIndexFrom; ++i) {
        lines.regions[static_cast<std::size_t>(i)].node = dict.insert(&lines.regions[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(dict.indexed());
    Lines probe({20.5f});
    const TessDictNode* walked = dict.search(&probe.regions[0]);
    dict.insert(&lines.regions.back());
    EXPECT_TRUE(dict.indexed());
    EXPECT_EQ(dict.search(&probe.regions[0]), walked);  // the new region lies higher up
}

TEST(TessDict, EdgesStartingAtTheEventAreOrderedBySlope) {
    auto mesh = TessMesh::create();
    TessHalfEdge* steep = mesh->makeEdge();
    TessHalfEdge* flat = mesh->makeEdge();
    // Both upper edges run from a right end to the event at (0, 0).
    TessVertex* event = steep->dest();
    event->sx = 0;
    event->sy = 0;
    flat->dest()->sx = 0;
    flat->dest()->sy = 0;
    mesh->splice(steep->twin, flat->twin);
    steep->origin->sx = 1;
    steep->origin->sy = 5;
    flat->origin->sx = 5;
    flat->origin->sy = 1;
    TessRegion upper, lower;
    upper.upperEdge = steep;
    lower.upperEdge = flat;
    EXPECT_TRUE(tessEdgeBelow(event, &lower, &upper));
    EXPECT_FALSE(tessEdgeBelow(event, &upper, &lower));
}

}  // namespace

namespace {

// Many regions inserted in scrambled order and half removed again: the list stays sorted and
// every search agrees with a plain walk (the checked build compares the two on each search).
TEST(TessDict, ExpressLanesKeepSearchesRightOverThousandsOfRegions) {
    std::vector<float> heights;
    for (int i = 0; i < 1200; ++i) {
        heights.push_back(static_cast<float>((i * 7919) % 1200));
    }
    Lines lines(heights);
    TessVertex event;
    TessVertex* eventPointer = &event;
    TessDict dict(&eventPointer);
    for (TessRegion& r : lines.regions) {
        r.node = dict.insert(&r);
    }
    for (std::size_t i = 0; i < lines.regions.size(); i += 2) {
        dict.remove(lines.regions[i].node);
    }
    float previous = -1.0f;
    int count = 0;
    for (TessDictNode* node = dict.first(); node != dict.head(); node = node->next) {
        EXPECT_GT(node->key->upperEdge->origin->sy, previous);
        previous = node->key->upperEdge->origin->sy;
        ++count;
    }
    EXPECT_EQ(count, 600);
    for (float y = -0.5f; y < 1201.0f; y += 13.0f) {
        Lines probe({y});
        TessDictNode* found = dict.search(&probe.regions[0]);
        if (found != dict.head()) {
            EXPECT_GT(found->key->upperEdge->origin->sy, y);
            EXPECT_TRUE(found->previous == dict.head() || found->previous->key->upperEdge->origin->sy < y);
        }
    }
}

}  // namespace
