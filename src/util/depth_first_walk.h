// One depth-first walk with a stack of its own instead of recursion, so that graphs nested
// thousands deep walk as shallow ones do. The caller's frames say where the walk is at each level
// of the path; the walk pushes and pops them and calls back:
//   enter(level)  the frame at `level` was just pushed: false drops it at once (no children, no leave)
//   next(level)   the frame of the next child of the frame at `level`, or none once its children are done
//   leave(level)  after the frame's subtree, before it is popped
// Frames are reached by level, never held across a callback: a callback may run another walk on top
// of the same stack (a world drawn inside itself), which ends where it began.
//
//   WalkDepthFirst(path, Frame{root}, enter, next, leave);   // the whole walk
//   DepthFirstWalk walk(path, enter, next, leave);            // or step by step, between other work
//   walk.Start(Frame{root});
//   while (walk.Step()) { ... }
#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

template <typename Frame, typename Enter, typename Next, typename Leave>
class DepthFirstWalk {
public:
    DepthFirstWalk(std::vector<Frame>& stack, Enter& enter, Next& next, Leave& leave)
        : _stack(stack), _base(stack.size()), _enter(enter), _next(next), _leave(leave) {}

    void Start(Frame start) { Push(std::move(start)); }

    // Whether frames of this walk are still on the stack.
    bool Running() const noexcept { return _stack.size() > _base; }

    // One step: the next child entered, or the top frame left. False once the walk is over.
    bool Step() {
        if (!Running()) return false;
        const std::size_t level = _stack.size() - 1;
        if (std::optional<Frame> child = _next(level)) {
            Push(std::move(*child));
        } else {
            _leave(level);
            _stack.pop_back();
        }
        return Running();
    }

private:
    void Push(Frame frame) {
        _stack.push_back(std::move(frame));
        if (!_enter(_stack.size() - 1)) _stack.pop_back();
    }

    std::vector<Frame>& _stack;
    std::size_t _base;  // the frames below belong to whoever walks underneath
    Enter& _enter;
    Next& _next;
    Leave& _leave;
};

template <typename Frame, typename Enter, typename Next, typename Leave>
void WalkDepthFirst(std::vector<Frame>& stack, Frame start, Enter&& enter, Next&& next, Leave&& leave) {
    DepthFirstWalk<Frame, std::remove_reference_t<Enter>, std::remove_reference_t<Next>, std::remove_reference_t<Leave>>
        walk(stack, enter, next, leave);
    walk.Start(std::move(start));
    while (walk.Step()) {
    }
}

// A leave step for walks that do all their work on entering.
inline constexpr auto kLeaveNothing = [](std::size_t) {};
