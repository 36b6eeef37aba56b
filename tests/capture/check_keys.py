"""Checks that each key typed into a capture's window changed the picture: for each key, the frame
before it and a frame a few frames after it must differ clearly more than two frames the same
distance apart just before the key, when no key was typed.

    check_keys.py <capture.avi> <keys file>

The keys file has a line per key, in order: its label, the last frame written before the key was
typed and the frame it is judged by.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from check_scenes import STEP_RATIO, Capture  # noqa: E402

# A key's step on its own (mean difference per channel value, 0-255): less than a scene slot's,
# since a switch may change only the overlay text or a box's outline in a still picture.
KEY_LEAST = 0.1


def main():
    capture_file, keys_file = sys.argv[1:3]
    capture = Capture(capture_file)
    failures = []
    previous = 0
    with open(keys_file, encoding="utf-8") as handle:
        keys = [line.split() for line in handle if line.strip()]
    # Every frame the checks read, in one pass over the file.
    wanted, last = [], 0
    for _, before, after in keys:
        before, after = int(before), int(after)
        wanted += [max(before - (after - before), last), before, after]
        last = after
    capture.prefetch(number for number in wanted if number < capture.count)
    for label, before, after in keys:
        before, after = int(before), int(after)
        if after >= capture.count:
            failures.append(f"{label}: frame {after} is past the capture's {capture.count} frames")
            break
        earlier = max(before - (after - before), previous)
        switched = capture.step(before, after)
        unswitched = capture.step(earlier, before)
        print(f"{label}: frames {before} to {after}: step {switched:.2f}, {unswitched:.2f} from frame {earlier}")
        if switched < KEY_LEAST or switched < STEP_RATIO * unswitched:
            failures.append(f"{label}: the picture did not change")
        previous = after
    if not keys:
        failures.append("no keys were typed")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
