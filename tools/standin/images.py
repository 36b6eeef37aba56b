"""Images for stand-ins: PNG and JPEG from numpy arrays, generated plates and text pictures.

    from standin import images
    images.write_png("data/x/plate.png", images.gradient(640, 360, (0.1, 0.1, 0.3), (0.6, 0.2, 0.5)))
    images.text_image("data/x/credits.png", 1024, 576, ["CREDITS", "", "code: ..."], background=(20, 24, 60),
                      colour="white", font="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

Arrays are H x W x 4 uint8 (RGBA), row 0 at the top. Every image is 8 bits per channel, RGB or
RGBA, as the engine's image loader accepts. Text is drawn by ffmpeg's font renderer.
"""

import os
import struct
import subprocess
import tempfile
import zlib

import numpy as np

from standin.files import write_file

DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def png_bytes(pixels):
    """Encodes an H x W x 4 uint8 array as an RGBA PNG."""
    height, width, _ = pixels.shape
    raw = b"".join(b"\x00" + pixels[row].tobytes() for row in range(height))

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_png(path, pixels):
    write_file(path, png_bytes(pixels))


def _ffmpeg(*arguments):
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", *arguments], check=True)


def write_jpeg(path, pixels):
    """Encodes an H x W x 4 uint8 array (alpha dropped) as a JPEG."""
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "image.png")
        write_file(png, png_bytes(pixels))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        _ffmpeg("-i", png, "-map_metadata", "-1", "-fflags", "+bitexact", "-flags", "+bitexact", "-q:v", "2",
                "-pix_fmt", "yuvj444p", path)


def gradient(width, height, top, bottom):
    """A vertical gradient between two RGB colours (0..1), opaque."""
    t = np.linspace(0.0, 1.0, height)[:, None, None]
    rgb = (1 - t) * np.asarray(top)[None, None, :] + t * np.asarray(bottom)[None, None, :]
    rgb = np.broadcast_to(rgb, (height, width, 3))
    alpha = np.ones((height, width, 1))
    return (np.concatenate([rgb, alpha], axis=2).clip(0, 1) * 255).astype(np.uint8)


def ring_plate(width, height, hue):
    """A dark plate with a glowing ring and a horizon line (a loading-screen picture): recognisable,
    and never black."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float32)
    u = (x - width / 2) / height
    v = (y - height * 0.42) / height
    radius = np.sqrt(u * u + v * v)
    ring = np.exp(-((radius - 0.22) ** 2) / 0.0009)
    glow = 0.35 * np.exp(-radius * 4.0)
    horizon = np.exp(-((y - height * 0.72) ** 2) / 6.0) * (1.0 - np.abs(u) * 1.4).clip(0, 1)
    light = (ring + glow + horizon).clip(0, 1)
    base = np.array(hue, dtype=np.float32)
    rgb = 0.08 + light[..., None] * base[None, None, :]
    alpha = np.ones_like(light)[..., None]
    return (np.concatenate([rgb.clip(0, 1), alpha], axis=2) * 255).astype(np.uint8)


def text_image(path, width, height, lines, background=(16, 16, 40), colour="white", font=DEFAULT_FONT,
               size=None, backdrop=None):
    """A PNG of centred text lines over a plain colour (or over the H x W x 4 array `backdrop`)."""
    size = size or height // (len(lines) + 4)
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "backdrop.png")
        if backdrop is None:
            plate = np.zeros((height, width, 4), dtype=np.uint8)
            plate[..., :3] = background
            plate[..., 3] = 255
            backdrop = plate
        write_file(source, png_bytes(backdrop))
        filters = []
        spacing = size * 1.4
        top = (height - spacing * len(lines)) / 2
        for number, line in enumerate(lines):
            if not line:
                continue
            text_file = os.path.join(folder, f"line{number}.txt")
            write_file(text_file, line)
            filters.append(f"drawtext=fontfile={font}:textfile={text_file}:fontcolor={colour}:fontsize={size}:"
                           f"x=(w-text_w)/2:y={top + number * spacing:.0f}")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        _ffmpeg("-i", source, "-vf", ",".join(filters) or "null", "-frames:v", "1", "-pix_fmt", "rgb24", path)
