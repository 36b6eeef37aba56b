#!/usr/bin/python3
"""The frame report's reading of capture logs and the checks built on it: which scenes allocate in
more later frames than first uses explain or without naming what they made, and whether anything
is made at first use."""
import os
import subprocess
import sys
import tempfile
import unittest

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(root, "tools"))
import frame_report  # noqa: E402


def log_text(scene_allocations, second_slot=None, made=None):
    """A capture log: the scene names, then a frame per entry of each scene's allocation list, in the
    first slot; with `second_slot` (scene -> its allocation list) that scene draws in the second slot
    of the same frames as well. `made` (frame -> list of "kind: name", or "grew kind: name" for a list
    that took more room) adds what frames made."""
    scenes = list(scene_allocations) + list(second_slot or {})
    lines = [f"[00:00:00:000] Frame timing scene {scene}: Scene{scene}" for scene in scenes]
    frame = 0
    for scene, counts in scene_allocations.items():
        for count in counts:
            drawn = f" {scene}:{count}"
            total = count
            for other, other_counts in (second_slot or {}).items():
                drawn += f" {other}:{other_counts[frame]}"
                total += other_counts[frame]
            for item in (made or {}).get(frame, []):
                verb, _, rest = item.partition(" ")
                if verb == "grew":
                    lines.append(f"[00:00:00:000] Frame {frame} grew: scene {scene} {rest}")
                else:
                    lines.append(f"[00:00:00:000] Frame {frame} made at first use: scene {scene} {item}")
            lines.append(f"[00:00:00:000] Frame {frame} timing: scene {scene} cpu 0.500 ms gl 0.010 ms "
                         f"allocations {total} scenes{drawn}")
            frame += 1
    return "\n".join(lines) + "\n"


class TooManyAllocating(unittest.TestCase):
    def test_cases(self):
        frame = frame_report.Frame
        cases = [
            ("no allocation", [0] * 200, False),
            ("every frame", [1] * 200, True),
            ("every other frame", [0, 3] * 100, True),
            ("three first uses late in a scene", [0] * 195 + [40, 0, 7, 0, 1], False),
            ("four first uses", [0] * 195 + [40, 2, 1, 7, 0], True),
            ("every twentieth frame of a long scene", ([1] + [0] * 19) * 20, True),
            ("every twentieth frame of a short scene", ([0] * 19 + [1]) * 4, True),
        ]
        for name, counts, failing in cases:
            with self.subTest(name):
                rows = [frame(n, 0.5, 0.0, count) for n, count in enumerate(counts)]
                self.assertEqual(frame_report.too_many_allocating(rows)[0], failing)
                self.assertEqual(frame_report.too_many_allocating(rows)[1], sum(1 for c in counts if c))


def write_temporary(text, suffix=".log"):
    with tempfile.NamedTemporaryFile("w", suffix=suffix, delete=False) as handle:
        handle.write(text)
        return handle.name


class ReadLog(unittest.TestCase):
    def test_each_slot_charges_its_own_scene_and_what_it_made(self):
        text = "\n".join([
            "[00:00:00:000] Frame timing scene 0: Rings",
            "[00:00:00:000] Frame timing scene 1: Captions",
            "[00:00:00:000] Frame 0 timing: scene 0 cpu 9.000 ms gl 0.100 ms allocations 30 scenes 0:20 1:10",
            "[00:00:00:000] Frame 1 made at first use: scene 1 glyphs: caption.ttf size 72: \"xyz\"",
            "[00:00:00:000] Frame 1 prepared: scene 0 shader program: flat",
            "[00:00:00:000] Frame 1 timing: scene 0 cpu 1.000 ms gl 0.100 ms allocations 5 scenes 0:0 1:5",
            "[00:00:00:000] Frame 2 timing: scene 1 cpu 0.500 ms gl 0.100 ms allocations 0 scenes 1:0",
            "[00:00:00:000] Frame 3 timing: scene 0 cpu 0.700 ms gl 0.100 ms allocations 4",
            "",
        ])
        path = write_temporary(text)
        try:
            frames, names, made = {}, {}, []
            frame_report.read_log(path, frames, names, made)
        finally:
            os.unlink(path)
        self.assertEqual(names, {0: "Rings", 1: "Captions"})
        self.assertEqual([(row.number, row.allocations, row.first) for row in frames[0]],
                         [(0, 20, True), (1, 0, True), (3, 4, True)])
        self.assertEqual([(row.number, row.allocations, row.first) for row in frames[1]],
                         [(0, 10, False), (1, 5, False), (2, 0, True)])
        self.assertEqual([(item.kind, item.prepared) for item in frames[1][1].made], [("glyphs", False)])
        self.assertEqual([(item.kind, item.prepared) for item in frames[0][1].made], [("shader program", True)])
        self.assertEqual(len(made), 2)


class Report(unittest.TestCase):
    def test_names_the_first_frame_and_the_worst_after_it_with_what_each_made(self):
        text = "\n".join([
            "[00:00:00:000] Frame timing scene 0: Rings",
            "[00:00:00:000] Frame 0 made at first use: scene 0 shader program: SceneManager",
            "[00:00:00:000] Frame 0 timing: scene 0 cpu 11.000 ms gl 0.100 ms allocations 30 scenes 0:30",
            "[00:00:00:000] Frame 1 timing: scene 0 cpu 1.000 ms gl 0.100 ms allocations 0 scenes 0:0",
            "[00:00:00:000] Frame 2 made at first use: scene 0 glyphs: caption.ttf size 96: \"ab\"",
            "[00:00:00:000] Frame 2 timing: scene 0 cpu 4.000 ms gl 0.100 ms allocations 7 scenes 0:7",
            "",
        ])
        path = write_temporary(text)
        try:
            result = subprocess.run([sys.executable, os.path.join(root, "tools/frame_report.py"), f"3:{path}"],
                                    capture_output=True, text=True)
        finally:
            os.unlink(path)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("production 3 run 1: first: frame 0 (Rings) cpu 11.000 ms, 30 allocations, "
                      "made: 1 x shader program", result.stdout)
        self.assertIn("production 3 run 1: worst after it: frame 2 (Rings) cpu 4.000 ms, 7 allocations, "
                      "made: 1 x glyphs", result.stdout)


class CheckAllocations(unittest.TestCase):
    def check(self, scene_allocations, first_uses=None, second_slot=None, made=None):
        """Runs the check on a log of these allocation counts (log_text), with a keys file of
        `first_uses` (lines of label, frame before and frame judged by) when given."""
        files = []
        try:
            with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as handle:
                files.append(handle.name)
                handle.write(log_text(scene_allocations, second_slot, made))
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
        made = {frame_report.FIRST_FRAMES + 10 * n + 1: [f"texture: model-{n}"] for n in range(40)}
        self.assertEqual(self.check({0: counts}, made=made).returncode, 1)
        # Named or not: a key's first use may load what it shows.
        self.assertEqual(self.check({0: counts}, keys).returncode, 0)
        result = self.check({0: counts}, keys, made=made)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("besides the 160 frames of first uses of keys (40 allocating)", result.stdout)

    def test_a_scene_in_a_later_slot_is_charged_its_own_allocations(self):
        # The first slot's scene is clean; the second slot's scene allocates every tenth frame.
        later = 200
        result = self.check({0: [0] * later}, second_slot={1: ([0] * 9 + [12]) * (later // 10)})
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("FAILED: scene Scene1 allocates on the heap in 19 of its 190 frames", result.stdout)
        self.assertNotIn("Scene0 allocates", result.stdout)

    def test_first_uses_are_named_by_what_they_made(self):
        counts = [50] + [0] * 100 + [7] + [0] * 50 + [3] + [0] * 10
        made = {101: ["shader program: glow variant"], 152: ["glyphs: caption.ttf size 72: \"Q\""]}
        result = self.check({0: counts}, made=made)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("frame 101: 7 (1 x shader program); frame 152: 3 (1 x glyphs)", result.stdout)
        result = self.check({0: counts[:-5] + [1, 0, 2, 0, 0]}, made=made)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("frame 158: 1 (nothing named)", result.stdout)

    def test_frames_outside_first_uses_keep_the_rule(self):
        later = 400
        keys = ["shadows 20 24", "lighting 40 44"]
        glyph = {310: ["glyphs: caption.ttf size 72: \"Q\""]}
        cases = [
            ("every frame", [0] * 10 + [21] * later, True),
            ("a key shown again", [0] * 10 + ([0] * 9 + [500]) * (later // 10), True),
            ("one late glyph", [0] * 10 + [0] * 300 + [3] + [0] * 99, False),
            ("every twentieth frame", [0] * 10 + ([0] * 19 + [2]) * (later // 20), True),
        ]
        for name, counts, failing in cases:
            with self.subTest(name):
                result = self.check({0: counts}, keys, made=glyph)
                self.assertEqual(result.returncode, 1 if failing else 0, result.stdout)

    def test_a_malformed_keys_file_fails(self):
        for line in ["model-1 12", "model-1 twelve 16", "model-1 16 12"]:
            with self.subTest(line):
                result = self.check({0: [0] * 100}, [line])
                self.assertEqual(result.returncode, 1)
                self.assertIn("expected <label> <frame before> <later frame>", result.stdout)

    def test_first_frames_may_allocate(self):
        # The first three without naming anything, the others up to the tenth naming what they made.
        first = [500] * frame_report.FIRST_FRAMES
        made = {frame: ["grew list: boxes of the grid to 64"] for frame in range(3, frame_report.FIRST_FRAMES)}
        result = self.check({0: first + [0] * 100}, made=made)
        self.assertEqual(result.returncode, 0, result.stdout)
        result = self.check({0: first + [500] + [0] * 100}, made={**made, 10: ["texture: flame"]})
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_an_allocating_frame_after_the_third_names_what_it_made(self):
        cases = [
            ("the third frame, unnamed", 2, [], False),
            ("the fourth frame, unnamed", 3, [], True),
            ("a late frame, unnamed", 150, [], True),
            ("a late frame that built a program", 150, ["shader program: glow variant"], False),
            ("a late frame whose list grew", 150, ["grew list: world matrices of Rods to 128"], False),
        ]
        for name, frame, made, failing in cases:
            with self.subTest(name):
                counts = [0] * 200
                counts[frame] = 12
                result = self.check({0: counts}, made={frame: made})
                self.assertEqual(result.returncode, 1 if failing else 0, result.stdout)
                self.assertEqual(f"FAILED: scene Scene0 allocates on the heap in frame {frame} (12 allocations) "
                                 "with nothing named" in result.stdout, failing, result.stdout)

    def test_a_scene_allocating_every_frame_fails_and_is_named(self):
        result = self.check({0: [0] * 100, 1: [0] * frame_report.FIRST_FRAMES + [783] * 100})
        self.assertEqual(result.returncode, 1)
        self.assertIn("FAILED: scene Scene1 allocates on the heap in 100 of its 100 frames", result.stdout)
        self.assertNotIn("Scene0 allocates", result.stdout)

    def test_a_log_without_timings_fails(self):
        result = self.check({})
        self.assertEqual(result.returncode, 1)
        self.assertIn("no frame timings", result.stdout)


class CheckPrepared(unittest.TestCase):
    def check(self, made, extra=""):
        path = write_temporary(log_text({0: [0] * 20}, made=made) + extra)
        try:
            return subprocess.run([sys.executable, os.path.join(root, "tests/capture/check_prepared.py"), path],
                                  capture_output=True, text=True)
        finally:
            os.unlink(path)

    def test_anything_made_at_first_use_fails_and_is_named_the_first_frame_included(self):
        cases = [
            ("a program in the first frame", {0: ["shader program: SceneManager"]}, "frame 0", "shader program"),
            ("glyphs", {7: ["glyphs: GeosansLight.ttf (outline) size 110: \"abc\""]}, "frame 7", "glyphs"),
            ("a texture", {12: ["texture: dof colour"]}, "frame 12", "texture"),
            ("a frame buffer", {12: ["frame buffer: 1280 x 720, depth texture"]}, "frame 12", "frame buffer"),
        ]
        for name, made, frame, kind in cases:
            with self.subTest(name):
                result = self.check(made)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"FAILED: {frame}, scene Scene0: {kind} made at first use", result.stdout)

    def test_nothing_made_or_made_on_purpose_passes(self):
        self.assertEqual(self.check({}).returncode, 0)
        result = self.check({}, "[00:00:00:000] Frame 9 prepared: scene 0 shader program: model variant\n"
                                "[00:00:00:000] Prepared glyphs: caption.ttf size 72\n")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("0 made at first use in frames 0 to 19; prepared on purpose in frames: 1 x shader program; "
                      "0 lists grew", result.stdout)
        # A list that grew is the allocation check's to judge.
        grew = self.check({}, "[00:00:00:000] Frame 9 grew: scene 0 list: particles of a cloud to 64\n")
        self.assertEqual(grew.returncode, 0, grew.stdout)

    def test_a_log_without_timings_fails(self):
        path = write_temporary("[00:00:00:000] Prepared glyphs: caption.ttf size 72\n")
        try:
            result = subprocess.run([sys.executable, os.path.join(root, "tests/capture/check_prepared.py"), path],
                                    capture_output=True, text=True)
        finally:
            os.unlink(path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no frame timings", result.stdout)


if __name__ == "__main__":
    unittest.main()
