#!/usr/bin/python3
"""The frame report's reading of capture logs and the allocation check built on it: which scenes
allocate in more later frames than first uses explain."""
import os
import subprocess
import sys
import tempfile
import unittest

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(root, "tools"))
import frame_report  # noqa: E402


def log_text(scene_allocations):
    """A capture log: the scene names, then a frame per entry of each scene's allocation list."""
    lines = [f"[00:00:00:000] Frame timing scene {scene}: Scene{scene}" for scene in scene_allocations]
    frame = 0
    for scene, counts in scene_allocations.items():
        for count in counts:
            lines.append(f"[00:00:00:000] Frame {frame} timing: scene {scene} cpu 0.500 ms gl 0.010 ms "
                         f"allocations {count}")
            frame += 1
    return "\n".join(lines) + "\n"


class TooManyAllocating(unittest.TestCase):
    def test_cases(self):
        frame = frame_report.Frame
        cases = [
            ("no allocation", [0] * 200, False),
            ("every frame", [1] * 200, True),
            ("every other frame", [0, 3] * 100, True),
            ("a first use now and then", [0] * 195 + [40, 2, 1, 7, 1], False),
            ("one in twenty of a long scene", ([1] + [0] * 19) * 20, False),
            ("a few more in a long scene", ([1] + [0] * 19) * 20 + [1], True),
            ("six in a short scene", [1] * 6 + [0] * 20, True),
            ("five in a short scene", [1] * 5 + [0] * 20, False),
        ]
        for name, counts, failing in cases:
            with self.subTest(name):
                rows = [frame(n, 0.5, 0.0, count) for n, count in enumerate(counts)]
                self.assertEqual(frame_report.too_many_allocating(rows)[0], failing)
                self.assertEqual(frame_report.too_many_allocating(rows)[1], sum(1 for c in counts if c))


class CheckAllocations(unittest.TestCase):
    def check(self, scene_allocations, first_uses=None):
        """Runs the check on a log of these allocation counts, with a keys file of `first_uses`
        (lines of label, frame before and frame judged by) when given."""
        files = []
        try:
            with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as handle:
                files.append(handle.name)
                handle.write(log_text(scene_allocations))
            command = [sys.executable, os.path.join(root, "tests/capture/check_allocations.py")]
            if first_uses is not None:
                with tempfile.NamedTemporaryFile("w", suffix=".keys", delete=False) as keys:
                    files.append(keys.name)
                    keys.write("".join(f"{line}\n" for line in first_uses))
                command += ["--first-uses", keys.name]
            return subprocess.run(command + [files[0]], capture_output=True, text=True)
        finally:
            for name in files:
                os.unlink(name)

    def test_keys_that_show_something_new_may_allocate_in_their_frames(self):
        # A viewer's run: 40 keys, each loading a model in the frame after the key, 10 frames apart.
        counts = [0] * frame_report.FIRST_FRAMES + ([0, 10000] + [0] * 8) * 40
        keys = [f"model-{n} {frame_report.FIRST_FRAMES + 10 * n} {frame_report.FIRST_FRAMES + 10 * n + 4}"
                for n in range(40)]
        self.assertEqual(self.check({0: counts}).returncode, 1)
        result = self.check({0: counts}, keys)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("besides the 160 frames of first uses of keys (40 allocating)", result.stdout)

    def test_frames_outside_first_uses_keep_the_rule(self):
        later = 400
        keys = ["shadows 20 24", "lighting 40 44"]
        cases = [
            ("every frame", [0] * 10 + [21] * later, True),
            ("a key shown again", [0] * 10 + ([0] * 9 + [500]) * (later // 10), True),
            ("one late glyph", [0] * 10 + [0] * 300 + [3] + [0] * 99, False),
        ]
        for name, counts, failing in cases:
            with self.subTest(name):
                result = self.check({0: counts}, keys)
                self.assertEqual(result.returncode, 1 if failing else 0, result.stdout)

    def test_a_malformed_keys_file_fails(self):
        for line in ["model-1 12", "model-1 twelve 16", "model-1 16 12"]:
            with self.subTest(line):
                result = self.check({0: [0] * 100}, [line])
                self.assertEqual(result.returncode, 1)
                self.assertIn("expected <label> <frame before> <later frame>", result.stdout)

    def test_first_frames_may_allocate(self):
        first = [500] * frame_report.FIRST_FRAMES
        result = self.check({0: first + [0] * 100, 1: first + [0] * 50})
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_scene_allocating_every_frame_fails_and_is_named(self):
        result = self.check({0: [0] * 100, 1: [0] * 10 + [783] * 100})
        self.assertEqual(result.returncode, 1)
        self.assertIn("FAILED: scene Scene1 allocates on the heap in 100 of its 100 frames", result.stdout)
        self.assertNotIn("Scene0 allocates", result.stdout)

    def test_a_log_without_timings_fails(self):
        result = self.check({})
        self.assertEqual(result.returncode, 1)
        self.assertIn("no frame timings", result.stdout)


if __name__ == "__main__":
    unittest.main()
