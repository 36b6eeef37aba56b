"""Checks that each picture the model viewer settled on after fast paging shows the model it should:
it must be nearer that model's reference picture (the model shown after a wait) than any other
reference, and close to it.

    check_paging.py <capture.avi> <frames file>

The frames file has a line per settled picture, in order: a label ("reference" for a reference),
the model it must show and its frame.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from check_scenes import Capture  # noqa: E402

# Mean difference per channel value (0-255) up to which a settled picture is its reference's model:
# the default lights orbit with the music's time, so the same model differs a little from a moment
# to another.
SAME_MODEL_MOST = 6.0


def main():
    capture_file, frames_file = sys.argv[1:3]
    capture = Capture(capture_file)
    with open(frames_file, encoding="utf-8") as handle:
        rows = [line.split() for line in handle if line.strip()]
    references = {}
    settled = []
    for label, model, frame in rows:
        if label == "reference":
            references[model] = int(frame)
        else:
            settled.append((label, model, int(frame)))
    failures = []
    if not settled or not references:
        failures.append("nothing to compare")
    capture.prefetch([int(frame) for _, _, frame in rows])
    for label, model, frame in settled:
        if frame >= capture.count:
            failures.append(f"{label}: frame {frame} is past the capture's {capture.count} frames")
            continue
        steps = {other: capture.step(frame, reference) for other, reference in references.items()}
        shown = ", ".join(f"model {other}: {step:.2f}" for other, step in steps.items())
        print(f"{label}: frame {frame}, model {model} expected; from the references: {shown}")
        nearest = min(steps, key=steps.get)
        if nearest != model:
            failures.append(f"{label}: frame {frame} looks like model {nearest}, not model {model}")
        elif steps[model] > SAME_MODEL_MOST:
            failures.append(f"{label}: frame {frame} differs from model {model}'s reference by {steps[model]:.2f}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
