/*
 * Builds a small scene tree inside a Device and checks how names, component types, order, activity
 * and positions answer as the tree changes. The fixture SceneTreeTest creates the shared tree in
 * its constructor and keeps raw pointers into it, so a test moves or switches objects and then
 * asks the device or the same objects again. Marker counts its own lifecycle calls, which shows
 * when a component was woken. World positions are compared with a tolerance, because turning by an
 * angle leaves float rounding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

using platform::Component;
using platform::Device;
using platform::SceneObject;
using platform::Vec2;

namespace {

// The two counters are public so that a test can tell a first creation from a later return to
// activity, which runs onEnable again but not onCreate.
class Marker : public Component {
public:
    Marker() = default;
    int creates = 0;
    int enables = 0;

protected:
    void onCreate() override { ++creates; }
    void onEnable() override { ++enables; }
};

// An interface some components have beside Component, as the match controller is.
class Scorer {
public:
    virtual ~Scorer() = default;
    virtual int score() const = 0;
};

// Scorer is no relative of Component, so getting from a Component pointer to a Scorer takes a cast
// that looks at the object's real type.
class ScoringMarker : public Marker, public Scorer {
public:
    int score() const override { return 7; }
};

// Neither a Marker nor a Scorer: lookups for those types have to pass over it.
class Plain : public Component {};

// Keeps the order of children(), so comparing the result checks sibling order as well as
// membership.
std::vector<std::string> childNames(const SceneObject& parent) {
    std::vector<std::string> names;
    for (const auto& c : parent.children()) names.push_back(c->name());
    return names;
}

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Board/Row/Square plus a second root, with one inactive branch.
class SceneTreeTest : public ::testing::Test {
protected:
    SceneTreeTest() {
        device.build([&] {
            board = &device.createRoot("Board");
            row = &board->addChild("Row");
            square = &row->addChild("Square");
            hidden = &board->addChild("Hidden");
            // Hidden is switched off before Buried is added, so Buried starts under an inactive
            // parent while its own active flag stays on.
            hidden->setActive(false);
            buried = &hidden->addChild("Buried");
            menu = &device.createRoot("Menu");
            menu->addChild("Square");  // same name as Board/Row/Square
            menu->addChild("Title");
        });
    }

    Device device;
    SceneObject* board = nullptr;
    SceneObject* row = nullptr;
    SceneObject* square = nullptr;
    SceneObject* hidden = nullptr;
    SceneObject* buried = nullptr;
    SceneObject* menu = nullptr;
};

}  // namespace

TEST_F(SceneTreeTest, PathsAndLookups) {
    EXPECT_EQ(square->path(), "Board/Row/Square");
    EXPECT_EQ(board->find("Row/Square"), square);
    EXPECT_EQ(board->find("Row/Nothing"), nullptr);
    // An empty path gives null, not the object the search starts from.
    EXPECT_EQ(board->find(""), nullptr);

    EXPECT_EQ(device.findPath("Board/Row/Square"), square);
    EXPECT_EQ(device.findPath("Menu/Square"), menu->childAt(0));
    EXPECT_EQ(device.findPath("Title"), menu->childAt(1)) << "a unique name needs no path";
    EXPECT_EQ(device.findPath("Buried"), buried) << "unique among all objects, inactive ones too";
    EXPECT_EQ(device.findPath("Square"), nullptr) << "an ambiguous name finds nothing";
    EXPECT_EQ(device.findPath("Row/Square"), nullptr) << "a path starts at a root";
    EXPECT_EQ(device.findPath("Nowhere"), nullptr);
}

TEST_F(SceneTreeTest, FindActiveSkipsInactiveObjectsAndFindAnywhereDoesNot) {
    EXPECT_FALSE(buried->activeInHierarchy());
    EXPECT_TRUE(buried->activeSelf());
    EXPECT_EQ(device.findActive("Buried"), nullptr);
    EXPECT_EQ(device.findActive("Hidden"), nullptr);
    EXPECT_EQ(device.findAnywhere("Buried"), buried);
    EXPECT_EQ(device.findActive("Square"), square) << "first in root order, depth first";

    // Takes Board/Row/Square out through its parent, so the next match in tree order is the Square
    // under Menu.
    row->setActive(false);
    EXPECT_EQ(device.findActive("Square"), menu->childAt(0));
    hidden->setActive(true);
    EXPECT_EQ(device.findActive("Buried"), buried);
}

TEST_F(SceneTreeTest, ComponentSearchesSkipInactiveObjectsUnlessAsked) {
    auto& onBuried = buried->addComponent<Marker>();
    auto& onSquare = square->addComponent<Marker>();
    EXPECT_EQ(device.findComponent<Marker>(), &onSquare);
    EXPECT_EQ(device.findComponents<Marker>(), std::vector<Marker*>{&onSquare});
    // Buried received its Marker first, yet Square's is listed first: the result follows the tree,
    // where Row comes before Hidden, not the order in which components were added.
    EXPECT_EQ(device.findComponents<Marker>(true), (std::vector<Marker*>{&onSquare, &onBuried}));
    EXPECT_EQ(hidden->getInChildren<Marker>(), nullptr);
    EXPECT_EQ(hidden->getInChildren<Marker>(true), &onBuried);
}

// Lookups by type remember per component class what it is; they must still answer as a
// cast would, for the class itself, a base, an interface beside Component and a stranger.
TEST_F(SceneTreeTest, LookupsByTypeFindBasesAndInterfacesFirstInOrder) {
    // The order of these three calls is part of the test: Plain must come before both Markers, and
    // the ScoringMarker before the plain Marker, for the "first match" expectations below to mean
    // anything.
    auto& plain = square->addComponent<Plain>();
    auto& scoring = square->addComponent<ScoringMarker>();
    auto& marker = square->addComponent<Marker>();
    // The second round repeats the same questions, so an answer given from memory is held against
    // the one worked out first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first lookups" : "remembered");
        EXPECT_EQ(square->get<Plain>(), &plain);
        EXPECT_EQ(square->get<Marker>(), &scoring) << "the first component that is a Marker";
        EXPECT_EQ(square->get<ScoringMarker>(), &scoring);
        // An assertion, not an expectation, because the next line dereferences the result.
        ASSERT_NE(square->get<Scorer>(), nullptr);
        EXPECT_EQ(square->get<Scorer>()->score(), 7);
        EXPECT_EQ(square->get<Component>(), &plain);
        // Row has no component of its own, and the Markers on its child Square do not count for
        // get.
        EXPECT_EQ(row->get<Marker>(), nullptr);
        std::vector<Marker*> markers;
        // Square has no children, so both results come from the object itself: the search includes
        // its starting point.
        square->collectInChildren<Marker>(markers);
        EXPECT_EQ(markers, (std::vector<Marker*>{&scoring, &marker}));
    }
}

TEST_F(SceneTreeTest, SiblingOrderFollowsTheMoves) {
    SceneObject& extra = board->addChild("Extra");
    EXPECT_EQ(childNames(*board), (std::vector<std::string>{"Row", "Hidden", "Extra"}));
    EXPECT_EQ(extra.siblingIndex(), 2);

    row->setAsLastSibling();
    EXPECT_EQ(childNames(*board), (std::vector<std::string>{"Hidden", "Extra", "Row"}));
    EXPECT_EQ(row->siblingIndex(), 2);
    extra.setAsFirstSibling();
    EXPECT_EQ(childNames(*board), (std::vector<std::string>{"Extra", "Hidden", "Row"}));
    // From Extra, Hidden, Row, moving Row to index 1 pushes Hidden back to index 2.
    row->setSiblingIndex(1);
    EXPECT_EQ(childNames(*board), (std::vector<std::string>{"Extra", "Row", "Hidden"}));
    // Indexes outside the range are clamped: -5 becomes 0, and 99 becomes 2, the last place among
    // three children.
    hidden->setSiblingIndex(-5);
    EXPECT_EQ(hidden->siblingIndex(), 0);
    hidden->setSiblingIndex(99);
    EXPECT_EQ(hidden->siblingIndex(), 2);
}

TEST_F(SceneTreeTest, RootsHaveASiblingOrderToo) {
    SceneObject& overlay = device.createRoot("Overlay");
    EXPECT_EQ(board->siblingIndex(), 0);
    EXPECT_EQ(overlay.siblingIndex(), 2);
    // The roots go from Board, Menu, Overlay to Menu, Overlay, Board.
    board->setAsLastSibling();
    EXPECT_EQ(board->siblingIndex(), 2);
    EXPECT_EQ(device.roots().back(), board);
    overlay.setAsFirstSibling();
    EXPECT_EQ(device.roots().front(), &overlay);
}

TEST_F(SceneTreeTest, ReparentingKeepsTheWorldPositionUnlessAskedNotTo) {
    board->setLocalPosition({100, 0});
    row->setLocalPosition({10, 10});
    menu->setLocalPosition({-50, 20});
    // With Menu turned and moved, keeping the world position takes a real conversion. Board and
    // Row put Square at (110,10), which in Menu's space is (-10,-160).
    menu->transform().rotation = 90;
    const Vec2 before = square->worldPosition();

    square->setParent(*menu);
    EXPECT_EQ(square->parent(), menu);
    EXPECT_EQ(square->path(), "Menu/Square");
    expectNear(square->worldPosition(), before);

    const Vec2 local = square->localPosition();
    // With false the local position is carried over untouched, so exact equality holds and Square
    // lands elsewhere in the world.
    square->setParent(*row, false);
    EXPECT_EQ(square->localPosition(), local);
}

TEST_F(SceneTreeTest, ReparentingRefusesCyclesAndMovesRootsUnderOthers) {
    // Square is a descendant of Board, so this move would cut the whole branch off from the roots.
    // The request is ignored and Board stays a root.
    board->setParent(*square);
    EXPECT_EQ(board->parent(), nullptr);
    board->setParent(*board);
    EXPECT_EQ(board->parent(), nullptr);

    menu->setParent(*row);
    EXPECT_EQ(menu->path(), "Board/Row/Menu");
    // A root that moves under another object also leaves the device's list of roots.
    EXPECT_EQ(device.roots(), std::vector<SceneObject*>{board});
}

TEST_F(SceneTreeTest, ReparentingChangesActivityAndWakesComponentsThatWaited) {
    auto& onSquare = square->addComponent<Marker>();
    auto& onBuried = buried->addComponent<Marker>();
    // Buried's component exists but has not been created yet: onCreate waits until the object is
    // first active in the hierarchy.
    EXPECT_EQ(onBuried.creates, 0);

    square->setParent(*hidden);
    EXPECT_FALSE(onSquare.isActiveAndEnabled());
    square->setParent(*row);
    EXPECT_TRUE(onSquare.isActiveAndEnabled());
    // One enable came from adding the component to an active object, the second from the return to
    // Row.
    EXPECT_EQ(onSquare.enables, 2);

    buried->setParent(*row);
    EXPECT_TRUE(buried->activeInHierarchy());
    EXPECT_EQ(onBuried.creates, 1);
    EXPECT_TRUE(onBuried.isActiveAndEnabled());
}

TEST(SceneTransformTest, WorldAndLocalPointsConvertThroughTurnedAndScaledParents) {
    Device device;
    SceneObject& root = device.createRoot("Root");
    root.setLocalPosition({10, 0});
    root.transform().rotation = 90;
    root.setLocalScale({2, 2, 1});
    SceneObject& child = root.addChild("Child");
    child.setLocalPosition({1, 0});
    // (1,0) doubled, turned a quarter counter-clockwise, then moved by (10,0).
    expectNear(child.worldPosition(), {10, 2});

    // A turn combined with uneven scale at two levels makes the order of scaling, turning and
    // moving matter, so a conversion that undoes them in the wrong order misses these points.
    child.transform().rotation = -30;
    child.setLocalScale({0.5f, 3, 1});
    SceneObject& grandchild = child.addChild("Grandchild");
    const Vec2 points[] = {{0, 0}, {12.5f, -7}, {-300, 42}};
    for (Vec2 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        grandchild.setWorldPosition(p);
        expectNear(grandchild.worldPosition(), p);
        expectNear(child.localToWorld(grandchild.localPosition()), p);
        expectNear(child.worldToLocal(child.localToWorld(p)), p);
    }
    // Root is still turned by 90 and scaled by 2. Its own turn and scale affect its children, not
    // its own position, so the value is stored as given.
    root.setWorldPosition({3, 4});
    EXPECT_EQ(root.localPosition(), (Vec2{3, 4})) << "a root's local space is the world";
}
